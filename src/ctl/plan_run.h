#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QUuid>
#include <deque>
#include <memory>
#include <optional>

#include "ctl/ctl_run.h"
#include "records/record_writer.h"
#include "runs/module_panel.h"
#include "runs/plan.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

class AddressScan;
class PanelWindow;
class QTimer;
struct ExchangeResult;

namespace runs {
class PlanRunner;
enum class RunEnd;
} // namespace runs

// qxctl run: checks the plan whole before anything is sent, finds the module at --address (or
// every module of the --scan range whose model the plan covers), and walks each through the
// plan on its panel, never shown, asking the operator on the terminal. Each module's run goes
// into the records; --json prints the runs as handed to them. Ctrl-C aborts the module under test,
// recorded as aborted.
class PlanRun : public CtlRun {
    Q_OBJECT
public:
    PlanRun(const CtlOptions& options, Link& link, QObject* parent = nullptr);
    ~PlanRun() override;
    void start() override;

private:
    void onIdentified(const FoundModule& module);
    void onScanned();
    void testNext();
    void onModuleEnded(runs::RunEnd end);
    void end(int status);
    void printRuns();

    AppState m_state;
    Workbench m_bench;
    std::optional<runs::Plan> m_plan;
    std::unique_ptr<records::RecordWriter> m_records;
    AddressScan* m_scan = nullptr;
    std::deque<runs::ModuleUnderTest> m_toTest;
    QPointer<PanelWindow> m_panel;
    runs::PlanRunner* m_runner = nullptr;
    QTimer* m_interrupts;
    std::vector<records::RunRecord> m_runs; // as handed to the records
    // Per module: the whole run, and the time its top-level steps took themselves (the rest is
    // what running the plan adds between them).
    struct Timing {
        qint64 runMs = 0;
        qint64 stepsMs = 0;
    };
    std::vector<Timing> m_timings;
    QElapsedTimer m_runClock;
    QElapsedTimer m_stepClock;
    qint64 m_stepsMs = 0;
    int m_failed = 0;
    int m_skipped = 0; // found, but of a model the plan does not cover
};
