#pragma once

#include <QPointer>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "records/record_writer.h"
#include "runs/plan.h"
#include "runs/plan_runner.h"
#include "support/panel_bench.h"

class PanelWindow;

// A production run on the in-process bus: the module's panel opened as the runner opens it, the
// records in a SQLite file of a temporary folder, the operator scripted.
class RunBench : public PanelBench {
public:
    RunBench();
    ~RunBench();

    // The plan of that JSON text; fails the test when it does not parse or fit its panels.
    static runs::Plan plan(const QByteArray& json);
    static runs::Plan planFile(const QString& name); // from the repository's plans/

    // Opens the panel of the module at `address` (added before) and starts `plan` on it.
    PanelWindow* start(const runs::Plan& plan, std::uint8_t address, const QString& serial = {});
    // Moves time until the run has ended; its end, or nothing when it did not end in time.
    std::optional<runs::RunEnd> finish(qint64 limitMs = 120'000);
    // The run as the store holds it, once everything handed to it is written.
    records::RunRecord stored();

    PanelWindow* panel() const { return m_panel; }
    runs::PlanRunner* runner() const { return m_runner.get(); }
    // The steps' outcomes as "path outcome", in the order they ended.
    QStringList stepOutcomes() const;

private:
    QTemporaryDir m_dir;
    records::StoreSetup m_setup;
    std::unique_ptr<records::RecordWriter> m_writer;
    QPointer<PanelWindow> m_panel;
    std::unique_ptr<runs::PlanRunner> m_runner;
    std::optional<runs::RunEnd> m_end;
    std::vector<runs::StepEnd> m_ends;
    std::vector<int> m_endedIds;
};
