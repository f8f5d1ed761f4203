/*
 * Runs a plan against a simulated module the way production does. The module's panel is opened
 * through openModulePanel, and a PlanRunner writes its records through a RecordWriter into a
 * SQLite file inside the fixture's own temporary folder. The calls go in order: plan or planFile,
 * then start, then finish, then stored or stepOutcomes. stored and stepOutcomes dereference the
 * runner, so they need start first. The runner's signals fill m_end, m_endedIds and m_ends, which
 * finish and stepOutcomes then read.
 */
#include "run_bench.h"

#include <QFile>

#include "panels/framework/window/panel_window.h"
#include "records/sql_record_store.h"
#include "runs/module_panel.h"
#include "runs/plan_check.h"
#include "shell/model_table.h"
#include "sim/module.h"

// The store path must be set before the writer is made, because the writer is given the setup when
// it is constructed.
RunBench::RunBench() {
    m_setup.local.path = m_dir.filePath(QStringLiteral("records.sqlite"));
    m_writer = std::make_unique<records::RecordWriter>(m_setup);
}

// The runner, which holds the panel, goes before the panel is closed. m_panel is a QPointer, so a
// panel already closed elsewhere reads as null and is skipped.
RunBench::~RunBench() {
    m_runner.reset();
    if (m_panel) {
        closePanel(m_panel);
    }
}

// Failures are non-fatal EXPECTs, so the test goes on. A parse failure yields a default Plan,
// while a plan that parses but does not fit is still returned as parsed.
runs::Plan RunBench::plan(const QByteArray& json) {
    runs::PlanParse parse = runs::parsePlan(json);
    EXPECT_TRUE(parse.plan.has_value()) << parse.error.toStdString();
    if (!parse.plan) {
        return {};
    }
    const QString misfit = runs::checkPlanOnPanels(*parse.plan, &panelForModel);
    EXPECT_TRUE(misfit.isEmpty()) << misfit.toStdString();
    return *parse.plan;
}

// If the file does not open, readAll yields no bytes, and plan() then reports that as a parse
// failure as well.
runs::Plan RunBench::planFile(const QString& name) {
    QFile file(QStringLiteral(QX_PLANS_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return plan(file.readAll());
}

// The module must already be on the bus at `address`. Its model code and the profile's voltage and
// current ranges describe the unit under test, as a scan would have found them. The run header is
// made with the station name "bench".
PanelWindow* RunBench::start(const runs::Plan& plan, std::uint8_t address, const QString& serial) {
    const sim::Module* module = bus.module(address);
    EXPECT_NE(module, nullptr);
    if (!module) {
        return nullptr;
    }
    runs::ModuleUnderTest under;
    under.found.address = address;
    under.found.model = module->modelCode();
    under.found.voltageRange = module->profile().voltageRange;
    under.found.currentRange = module->profile().currentRange;
    under.serial = serial;
    QString error;
    m_panel = runs::openModulePanel(bench, under, &panelForModel, &error);
    EXPECT_NE(m_panel, nullptr) << error.toStdString();
    m_runner = std::make_unique<runs::PlanRunner>(
        plan, m_panel, m_writer.get(), runs::runHeader(plan, under, QStringLiteral("bench"), {}));
    // The runner is the connection context, so both lambdas stop firing once m_runner is reset.
    QObject::connect(m_runner.get(), &runs::PlanRunner::finished, m_runner.get(),
                     [this](runs::RunEnd end) { m_end = end; });
    QObject::connect(m_runner.get(), &runs::PlanRunner::stepEnded, m_runner.get(),
                     [this](int id, const runs::StepEnd& end) {
                         // Ids and ends are pushed together, so index i of m_endedIds and index i
                         // of m_ends describe the same step ending.
                         m_endedIds.push_back(id);
                         m_ends.push_back(end);
                     });
    m_runner->start();
    return m_panel;
}

std::optional<runs::RunEnd> RunBench::finish(qint64 limitMs) {
    // Polls every 5 until a `finished` signal has set m_end or the limit passes. It returns
    // nullopt if the run did not end in time.
    runUntil([this] { return m_end.has_value(); }, limitMs, 5);
    return m_end;
}

records::RunRecord RunBench::stored() {
    // Waits up to 30000 for the writer to reach the local file. It then reads the run back through
    // a separate store on the same path, so what is returned is what was written and not the
    // runner's memory.
    EXPECT_TRUE(m_writer->waitWritten(30'000, records::RecordWriter::Reach::Local));
    records::SqlRecordStore store(m_setup.local);
    const auto run = store.run(m_runner->runId());
    EXPECT_TRUE(run.has_value()) << store.lastError().toStdString();
    // A run the store does not hold comes back as an empty RunRecord, after the EXPECT has already
    // failed the test.
    return run.value_or(records::RunRecord{});
}

QStringList RunBench::stepOutcomes() const {
    QStringList list;
    const std::vector<const runs::Step*> steps = m_runner->plan().flat();
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        // A step id is its index in plan().flat(), so an ended id of 2 in a nested plan reads as
        // "2.1 " followed by that step's outcome.
        list << steps[static_cast<std::size_t>(m_endedIds[i])]->path + u' ' + m_ends[i].outcome;
    }
    return list;
}
