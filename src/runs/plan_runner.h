#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"
#include "records/run_record.h"
#include "runs/plan.h"

class Clock;
class PanelWindow;

namespace records {
class RecordWriter;
}

namespace runs {

class PlanAnswers;

enum class RunEnd { Passed, Failed, Aborted };

// One step as it ended.
struct StepEnd {
    bool passed = false;
    bool aborted = false;
    QString outcome; // 合格, 不合格, 中止, 未发送
    QString detail;
};

// Walks one module through a plan on its open panel, as the technician would: the operator's
// prompts through the prompt service, the panel's own ticks, its command buttons (its guard, its
// question, its outcome), register writes through the panel's command path. Every step, the
// readings a step kept, each verdict and each command go into the run `header` opens in the
// records, which is closed with the run's verdict; an aborted run is closed as failed, with the
// step it stopped at recorded as aborted. A plan is run only after parsePlan() and
// checkPlanOnPanels() have taken it.
class PlanRunner : public QObject {
    Q_OBJECT
public:
    PlanRunner(const Plan& plan, PanelWindow* panel, records::RecordWriter* records,
               records::RunHeader header, QObject* parent = nullptr);
    ~PlanRunner() override;

    void start();
    // The operator stops the run: the step under way ends as aborted.
    void abort();
    bool running() const { return m_running; }
    QUuid runId() const { return m_run; }
    // The run as handed to the records, event for event and numbered as the store numbers them.
    const records::RunRecord& record() const { return m_record; }
    const Plan& plan() const { return m_plan; }

signals:
    void stepStarted(int id);
    void stepEnded(int id, const runs::StepEnd& end);
    // A reading judged by a check step.
    void judged(const records::CheckRecord& check);
    void finished(runs::RunEnd end);

private:
    using StepDone = std::function<void(const StepEnd&)>;
    // How a list of steps ended: whether one failed, whether the run was aborted.
    struct Flow {
        bool failed = false;
        bool aborted = false;
    };
    using FlowDone = std::function<void(Flow)>;

    void runSteps(const std::vector<Step>& steps, std::size_t index, Flow flow, FlowDone done);
    void runStep(const Step& step, StepDone done);
    void prompt(const Step& step);
    void poll(const Step& step);
    void check(const Step& step);
    void autoCheck(const Step& step);
    void command(const Step& step);
    void write(const Step& step);
    void repeat(const Step& step, int attempt);

    // The step under way ends; every wait of it is dropped.
    void endStep(StepEnd end);
    void pass(const QString& detail = {});
    void fail(const QString& detail, const QString& outcome = {});
    void finish(Flow flow);

    void enterReadingMode();
    // Counts whole ticks from now (a tick already under way is not one); `tick` runs on each.
    void awaitTicks(std::function<void(const PollReadings&)> tick);
    void keep(const PollReadings& readings);
    void watch(int ms, const QString& reason);
    void pressWhenEnabled(const Step& step, int triesLeft);
    void press(const Step& step);
    void settleCommand(const Step& step);
    void recordCommand(const CommandOutcome& outcome, const QString& caption = {});
    void recordCheck(records::CheckRecord check);
    void recordStep(records::StepRecord step);
    void recordSnapshot(records::SnapshotRecord snapshot);
    // The event's place in the run, and its time if it has none.
    template <typename Event> void stamp(Event& event);

    Plan m_plan;
    QPointer<PanelWindow> m_panel;
    records::RecordWriter* m_records;
    Clock* m_clock;
    records::RunRecord m_record;
    QUuid m_run;
    int m_seq = 0;
    bool m_running = false;
    bool m_abortRequested = false; // between two steps

    // The step under way.
    const Step* m_step = nullptr;
    StepDone m_stepDone;
    int m_generation = 0; // waits of an ended step are stale
    std::vector<QMetaObject::Connection> m_connections;
    int m_watchdog = -1;
    std::unique_ptr<PlanAnswers> m_answers;
    std::vector<CommandOutcome> m_outcomes;
    bool m_tickedAutoCheck = false;
    int m_ticks = 0;
    std::map<QString, std::deque<double>> m_recent; // steady polls: each reading's last values

    std::optional<PollReadings> m_kept; // the last poll's readings, judged by check steps
};

} // namespace runs

Q_DECLARE_METATYPE(runs::StepEnd)
