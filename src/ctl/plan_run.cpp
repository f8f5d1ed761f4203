/*
 * Runs a test plan from a file either on the one module at --address or on every module a range
 * scan finds whose model the plan covers, testing them one at a time. start loads and checks the
 * plan, opens the records writer and installs a SIGINT handler, then either scans to fill m_toTest
 * or identifies the single module. testNext opens a panel for the front module and starts a
 * PlanRunner on it; onModuleEnded keeps its record and timing and calls testNext again until the
 * queue is empty. end stops the interrupt polling, waits for the records, prints the JSON summary
 * if asked and emits finished.
 */
#include "ctl/plan_run.h"

#include <QJsonObject>
#include <QTimer>
#include <atomic>
#include <csignal>

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/exchange_report.h"
#include "ctl/module_identification.h"
#include "discovery/address_scan.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/standard_requests.h"
#include "panels/framework/window/panel_window.h"
#include "records/store_settings.h"
#include "runs/plan_check.h"
#include "runs/plan_runner.h"
#include "shell/model_table.h"

namespace {

// How long end waits for the records to reach the local store before it reports them unwritten and
// turns the status into a module failure.
constexpr int kWrittenWaitMs = 30'000;
// The interrupt flag is polled this often, so a Ctrl-C takes effect within about this many
// milliseconds on the event loop's thread.
constexpr int kInterruptLookMs = 100;

// Written only by the signal handler and read by the polling timer; an atomic lets the handler set
// it without racing the main thread.
std::atomic<bool> interrupted{false};

void onInterrupt(int) {
    interrupted = true;
}

QString isoTime(const QDateTime& time) {
    // Converting to the time's own offset makes the ISO text carry a numeric offset such as
    // +02:00; an invalid time gives an empty string.
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs)
                          : QString();
}

// Flattens one run record for printRuns; expected and tolerance appear only when the check has
// them, and snapshots are given only as a count.
QJsonObject runJson(const records::RunRecord& run) {
    const records::RunHeader& h = run.header;
    QJsonArray steps;
    for (const records::StepRecord& s : run.steps) {
        steps.append(QJsonObject{{QStringLiteral("seq"), s.seq},
                                 {QStringLiteral("time"), isoTime(s.time)},
                                 {QStringLiteral("step"), s.name},
                                 {QStringLiteral("outcome"), s.outcome},
                                 {QStringLiteral("detail"), s.detail},
                                 {QStringLiteral("passed"), s.passed}});
    }
    QJsonArray checks;
    for (const records::CheckRecord& c : run.checks) {
        QJsonObject check{
            {QStringLiteral("seq"), c.seq},         {QStringLiteral("control"), c.control},
            {QStringLiteral("caption"), c.caption}, {QStringLiteral("point"), c.point},
            {QStringLiteral("shown"), c.shown},     {QStringLiteral("passed"), c.passed}};
        if (c.expected) {
            check.insert(QStringLiteral("expected"), *c.expected);
        }
        if (c.tolerance) {
            check.insert(QStringLiteral("tolerance"), *c.tolerance);
        }
        checks.append(check);
    }
    QJsonArray commands;
    for (const records::CommandRecord& c : run.commands) {
        commands.append(
            QJsonObject{{QStringLiteral("seq"), c.seq},
                        {QStringLiteral("caption"), c.caption},
                        {QStringLiteral("request"), QString::fromLatin1(c.request.toHex(' '))},
                        {QStringLiteral("reply"), QString::fromLatin1(c.reply.toHex(' '))},
                        {QStringLiteral("outcome"), c.outcome},
                        {QStringLiteral("succeeded"), c.succeeded}});
    }
    return {{QStringLiteral("id"), h.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("address"), h.address},
            {QStringLiteral("model"), h.model},
            {QStringLiteral("serial"), h.serial},
            {QStringLiteral("plan"), h.panel},
            {QStringLiteral("started"), isoTime(h.started)},
            {QStringLiteral("ended"), isoTime(h.ended)},
            {QStringLiteral("verdict"), records::verdictKey(h.verdict)},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("checks"), checks},
            {QStringLiteral("commands"), commands},
            {QStringLiteral("snapshots"), static_cast<int>(run.snapshots.size())}};
}

// Only a pass is written in lower case, so failed and aborted runs stand out in the progress
// lines.
QString endText(runs::RunEnd end) {
    switch (end) {
    case runs::RunEnd::Passed:
        return QStringLiteral("passed");
    case runs::RunEnd::Failed:
        return QStringLiteral("FAILED");
    case runs::RunEnd::Aborted:
        return QStringLiteral("ABORTED");
    }
    return {};
}

} // namespace

PlanRun::PlanRun(const CtlOptions& options, Link& link, QObject* parent)
    : CtlRun(options, link, parent), m_bench{&link, &m_state}, m_interrupts(new QTimer(this)) {
    connect(m_interrupts, &QTimer::timeout, this, [this] {
        // exchange(false) clears the flag as it reads it, so one Ctrl-C aborts one runner; a
        // Ctrl-C while no runner exists, as during a scan, is cleared and has no effect.
        if (interrupted.exchange(false) && m_runner) {
            printError(QStringLiteral("Interrupted: the module's run is aborted."));
            m_runner->abort();
        }
    });
}

PlanRun::~PlanRun() {
    // The runner is deleted before the panel it drives, and SIGINT gets its default back so a
    // later Ctrl-C ends the process.
    delete m_runner;
    // The panel talks through the link and reads the state; it goes before either.
    delete m_panel.data();
    std::signal(SIGINT, SIG_DFL);
}

void PlanRun::start() {
    // A plan that fails to load or to match the panels ends the run with a usage status before any
    // records store is opened or the line is used.
    runs::PlanParse parse = runs::loadPlan(options().plan);
    QString error = parse.error;
    if (parse.plan) {
        error = runs::checkPlanOnPanels(*parse.plan, &panelForModel);
    }
    if (!error.isEmpty()) {
        printError(error);
        end(kExitUsage);
        return;
    }
    m_plan = std::move(parse.plan);
    records::StoreSetup setup;
    // No --records: the store the bench's settings name; otherwise only a local store at the given
    // path.
    if (options().records.isEmpty()) {
        setup = records::setupForStart(records::StoreSettings::load());
    } else {
        setup.local.path = options().records;
    }
    m_records = std::make_unique<records::RecordWriter>(setup);
    connect(m_records.get(), &records::RecordWriter::trouble, this, &printError);
    // Installed only after the plan passed its checks, so a Ctrl-C before then keeps its default
    // effect.
    std::signal(SIGINT, &onInterrupt);
    m_interrupts->start(kInterruptLookMs);

    const ScanOptions& bank = options().scan;
    if (options().scanRange) {
        m_scan = new AddressScan(link().exchange(), this);
        // A found module whose model the plan does not cover is only counted in m_skipped; scanned
        // modules get no serial label.
        connect(m_scan, &AddressScan::moduleFound, this, [this](const FoundModule& module) {
            if (!m_plan->covers(module.model)) {
                ++m_skipped;
                return;
            }
            m_toTest.push_back({module, options().scan.battery, options().scan.upperBank, {}});
        });
        connect(m_scan, &AddressScan::finished, this, &PlanRun::onScanned);
        // A line failure during the scan ends the run as a module failure, leaving anything
        // already queued untested.
        connect(m_scan, &AddressScan::lineFailed, this, [this] { end(kExitModuleFailure); });
        m_scan->start(bank);
        return;
    }
    identifyModuleAt(
        link(), this, options(), [this](const FoundModule& module) { onIdentified(module); },
        [this](int status) { end(status); });
}

void PlanRun::onIdentified(const FoundModule& module) {
    // A single named module of an uncovered model is a usage error, whereas a scan only skips such
    // modules.
    if (!m_plan->covers(module.model)) {
        printError(QStringLiteral("Address %1 holds model %2, which plan %3 does not cover.")
                       .arg(module.address)
                       .arg(module.model, m_plan->label()));
        end(kExitUsage);
        return;
    }
    // Only the module named by --address takes the --serial label.
    m_toTest.push_back(
        {module, options().scan.battery, options().scan.upperBank, options().serial});
    testNext();
}

void PlanRun::onScanned() {
    // After a scan, an empty queue is a module failure, whether no module answered or none had a
    // covered model.
    if (m_toTest.empty()) {
        printError(QStringLiteral("No module of the range has a model plan %1 covers.")
                       .arg(m_plan->label()));
        end(kExitModuleFailure);
        return;
    }
    testNext();
}

void PlanRun::testNext() {
    if (m_toTest.empty()) {
        // Any module whose run did not pass, an aborted one included, turns the exit status into a
        // module failure.
        end(m_failed > 0 ? kExitModuleFailure : kExitSuccess);
        return;
    }
    const runs::ModuleUnderTest module = m_toTest.front();
    m_toTest.pop_front();
    QString error;
    // When no panel opens, the error is printed and the whole run ends with a usage status;
    // modules still queued are not tested.
    m_panel = runs::openModulePanel(m_bench, module, &panelForModel, &error);
    if (!m_panel) {
        printError(error);
        end(kExitUsage);
        return;
    }
    printError(QStringLiteral("Address %1, model %2: %3")
                   .arg(module.found.address)
                   .arg(module.found.model, m_plan->label()));
    const records::StoreSettings store = records::StoreSettings::load();
    m_runner = new runs::PlanRunner(*m_plan, m_panel, m_records.get(),
                                    runs::runHeader(*m_plan, module, store.bench(),
                                                    options().operatorName.isEmpty()
                                                        ? qEnvironmentVariable("USER")
                                                        : options().operatorName),
                                    this);
    // Step ids from the runner index this flattened list; each lambda holds its own copy, so the
    // list lives as long as the connections.
    const std::vector<const runs::Step*> steps = m_plan->flat();
    connect(
        m_runner, &runs::PlanRunner::stepEnded, this, [steps](int id, const runs::StepEnd& end) {
            const runs::Step& step = *steps[static_cast<std::size_t>(id)];
            printError(QStringLiteral("  %1 %2: %3%4")
                           .arg(step.path, step.title(), end.outcome,
                                end.detail.isEmpty() ? QString()
                                                     : QStringLiteral(" (%1)").arg(end.detail)));
        });
    connect(m_runner, &runs::PlanRunner::stepStarted, this, [this, steps](int id) {
        // Only top-level steps, whose path has no dot, are timed, so nested steps are not counted
        // twice: "2" is timed, "2.1" is not.
        if (!steps[static_cast<std::size_t>(id)]->path.contains(u'.')) {
            m_stepClock.start();
        }
    });
    connect(m_runner, &runs::PlanRunner::stepEnded, this, [this, steps](int id) {
        if (!steps[static_cast<std::size_t>(id)]->path.contains(u'.')) {
            m_stepsMs += m_stepClock.elapsed();
        }
    });
    connect(m_runner, &runs::PlanRunner::finished, this, &PlanRun::onModuleEnded);
    m_stepsMs = 0;
    m_runClock.start();
    m_runner->start();
}

void PlanRun::onModuleEnded(runs::RunEnd end) {
    // The record is taken before the runner is scheduled for deletion; deleteLater is needed
    // because this slot runs inside the runner's own finished signal.
    m_runs.push_back(m_runner->record());
    m_timings.push_back({m_runClock.elapsed(), m_stepsMs});
    // If the panel is already gone, address 0 is printed.
    printError(QStringLiteral("Address %1: %2 in %3 ms, its steps %4 ms")
                   .arg(m_panel ? m_panel->address() : 0)
                   .arg(endText(end))
                   .arg(m_timings.back().runMs)
                   .arg(m_timings.back().stepsMs));
    if (end != runs::RunEnd::Passed) {
        ++m_failed;
    }
    m_runner->deleteLater();
    m_runner = nullptr;
    if (m_panel) {
        m_panel->close();
    }
    if (end == runs::RunEnd::Aborted) {
        m_toTest.clear(); // the operator stopped the bench, not only this module
    }
    testNext();
}

void PlanRun::printRuns() {
    QJsonArray runs;
    // m_runs and m_timings are appended together in onModuleEnded, so the same index belongs to
    // the same module.
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        QJsonObject run = runJson(m_runs[i]);
        run.insert(QStringLiteral("duration_ms"), m_timings[i].runMs);
        run.insert(QStringLiteral("steps_ms"), m_timings[i].stepsMs);
        runs.append(run);
    }
    // "skipped" counts only scanned modules whose model the plan does not cover.
    printJson({{QStringLiteral("plan"), m_plan->name},
               {QStringLiteral("version"), m_plan->version},
               {QStringLiteral("runs"), runs},
               {QStringLiteral("skipped"), m_skipped}});
}

void PlanRun::end(int status) {
    m_interrupts->stop();
    if (m_records) {
        // Waits only until the records reach the local store; missing the limit overrides whatever
        // status came in with a module failure.
        if (!m_records->waitWritten(kWrittenWaitMs, records::RecordWriter::Reach::Local)) {
            printError(QStringLiteral("The records store did not take every event in time."));
            status = kExitModuleFailure;
        }
        // The summary is printed only once a records writer exists, which happens only after the
        // plan loaded and passed its checks.
        if (options().json && m_plan) {
            printRuns();
        }
    }
    emit finished(status);
}
