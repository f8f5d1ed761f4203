/*
 * Runs one plan, step by step, against an open panel and writes every event into a records run.
 * start() opens the run, and runSteps chains steps through callbacks. Each step ends through a
 * single endStep, which drops its connections, watchdog, installed prompter and any
 * automatic-check tick, then schedules the next step from the event loop. m_generation is bumped
 * at each step start and end, so timers and callbacks left over from an ended step see a changed
 * number and do nothing. finish() closes the run with Aborted, Fail or Pass, in that order of
 * precedence.
 */
#include "runs/plan_runner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <algorithm>
#include <cmath>

#include "link/clock.h"
#include "link/standard_requests.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "records/record_writer.h"
#include "runs/plan_answers.h"
#include "runs/run_texts.h"
#include "workbench/prompter.h"
#include "workbench/status_line.h"

namespace runs {

namespace {

// A panel that shows no tick for this long beyond its interval is not polling at all.
constexpr int kSilentPanelMs = 30'000;
// The longest calibration sequences run for some ten seconds per exchange, a few in a row.
constexpr int kCommandLimitMs = 120'000;
// How often a pressed command is looked at until it has ended, and how long a control may stay
// disabled (a command or tick by hand of the panel under way) before the step gives up.
constexpr int kSettleMs = 20;
// Retried every kSettleMs, so a control may stay disabled for about 500 × 20 = 10,000 ms before
// the step fails.
constexpr int kEnableTries = 500;
// Bytes both the request and the echo of a write begin with: address, function, register, value
// or count.
constexpr int kEchoedHead = 6;

records::SnapshotRecord snapshotOf(const PollReadings& readings) {
    records::SnapshotRecord snapshot;
    snapshot.time = readings.time;
    for (const FieldReading& field : readings.fields) {
        records::ReadingRecord reading;
        reading.control = field.control;
        reading.caption = field.caption;
        reading.unit = field.unit;
        reading.text = field.text;
        reading.number = field.value();
        reading.accepted = field.accepted;
        reading.passed = field.passed;
        snapshot.readings.push_back(reading);
    }
    return snapshot;
}

StepEnd abortedEnd(const QString& why) {
    StepEnd end;
    end.aborted = true;
    end.outcome = run_text::kAborted;
    end.detail = why;
    return end;
}

// Falls back to the bare control name when the readings have no such field.
QString captionOf(const PollReadings& readings, const QString& control) {
    const FieldReading* field = readings.field(control);
    return field ? field->heading() : control;
}

} // namespace

PlanRunner::PlanRunner(const Plan& plan, PanelWindow* panel, records::RecordWriter* records,
                       records::RunHeader header, QObject* parent)
    : QObject(parent), m_plan(plan), m_panel(panel), m_records(records),
      m_clock(panel->clock()), m_record{std::move(header), {}, {}, {}, {}} {
    // Closing the panel ends the step under way as aborted. Between steps it only sets the abort
    // flag, which the next runStep turns into an aborted end.
    connect(panel, &QObject::destroyed, this, [this] {
        if (m_step) {
            endStep(abortedEnd(run_text::kPanelClosed));
        } else if (m_running) {
            m_abortRequested = true;
        }
    });
}

PlanRunner::~PlanRunner() {
    // A run cut short by its owner is never left open, nor passed.
    if (m_running) {
        // The plan's prompter is removed first so the previous prompter is back before the run is
        // closed as aborted.
        m_answers.reset();
        m_records->closeRun(m_run, records::RunVerdict::Aborted);
    }
}

void PlanRunner::start() {
    records::RunHeader& header = m_record.header;
    header.started = QDateTime::currentDateTime();
    header.verdict = records::RunVerdict::Open;
    // The id the records give the run is kept in the header, so record() carries it.
    m_run = m_records->openRun(header);
    header.id = m_run;
    m_running = true;
    runSteps(m_plan.steps, 0, {}, [this](Flow flow) { finish(flow); });
}

void PlanRunner::abort() {
    if (m_step) {
        endStep(abortedEnd(run_text::kOperatorAborted));
    } else if (m_running) {
        m_abortRequested = true;
    }
}

// Runs steps[index..] one at a time, each continuing from the previous step's end callback. An
// abort ends the whole list at once. A failure marks the flow failed and stops the list unless the
// step has continueOnFail. For example, [a fails with continue, b passes] ends with failed set,
// giving a Fail verdict. The captured references point into m_plan, which the runner owns.
void PlanRunner::runSteps(const std::vector<Step>& steps, std::size_t index, Flow flow,
                          FlowDone done) {
    if (index >= steps.size()) {
        done(flow);
        return;
    }
    const Step& step = steps[index];
    runStep(step,
            [this, &steps, index, flow, done = std::move(done), &step](const StepEnd& end) mutable {
                if (end.aborted) {
                    done(Flow{true, true});
                    return;
                }
                if (!end.passed) {
                    flow.failed = true;
                    if (!step.continueOnFail) {
                        done(flow);
                        return;
                    }
                }
                runSteps(steps, index + 1, flow, std::move(done));
            });
}

// The generation bump makes any wait still pending from the previous step stale. An abort
// requested between steps, or a closed panel, ends this step as aborted before it does anything.
void PlanRunner::runStep(const Step& step, StepDone done) {
    m_step = &step;
    m_stepDone = std::move(done);
    ++m_generation;
    emit stepStarted(step.id);
    if (m_abortRequested || !m_panel) {
        endStep(abortedEnd(m_panel ? run_text::kOperatorAborted : run_text::kPanelClosed));
        return;
    }
    switch (step.kind) {
    case StepKind::Prompt:
        prompt(step);
        break;
    case StepKind::Poll:
        poll(step);
        break;
    case StepKind::Check:
        step.autoCheck ? autoCheck(step) : check(step);
        break;
    case StepKind::Command:
        pressWhenEnabled(step, kEnableTries);
        break;
    case StepKind::Write:
        write(step);
        break;
    case StepKind::RepeatUntilPass:
        repeat(step, 1);
        break;
    }
}

// Ending twice is harmless: a second end, such as a watchdog firing after a pass, finds no step
// and returns. The generation bump, disconnections and watchdog cancel make every wait of this
// step stale.
void PlanRunner::endStep(StepEnd end) {
    if (!m_step) {
        return;
    }
    const Step* step = m_step;
    m_step = nullptr;
    ++m_generation;
    for (const QMetaObject::Connection& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    if (m_watchdog >= 0) {
        m_clock->cancel(m_watchdog);
        m_watchdog = -1;
    }
    m_answers.reset();
    // Unticks the automatic check box only if this runner ticked it and it is still checked,
    // leaving the panel as the technician had it.
    if (m_tickedAutoCheck && m_panel) {
        if (auto* box = m_panel->control<QCheckBox>(panel_text::kAutoCheckBox);
            box && box->isChecked()) {
            box->click();
        }
    }
    m_tickedAutoCheck = false;
    records::StepRecord record;
    record.name = QStringLiteral("%1 %2").arg(step->path, step->title());
    record.outcome = end.outcome;
    record.detail = end.detail;
    record.passed = end.passed;
    recordStep(record);
    emit stepEnded(step->id, end);
    // The next step starts from the event loop, never inside the signal that ended this one.
    m_clock->after(0, this, [done = std::move(m_stepDone), end] { done(end); });
}

void PlanRunner::pass(const QString& detail) {
    StepEnd end;
    end.passed = true;
    end.outcome = run_text::kPassed;
    end.detail = detail;
    endStep(end);
}

void PlanRunner::fail(const QString& detail, const QString& outcome) {
    StepEnd end;
    end.outcome = outcome.isEmpty() ? run_text::kFailed : outcome;
    end.detail = detail;
    endStep(end);
}

// An abort requested after the last step still makes the run aborted. Aborted outranks failed,
// which outranks passed.
void PlanRunner::finish(Flow flow) {
    m_running = false;
    flow.aborted = flow.aborted || m_abortRequested;
    m_record.header.ended = QDateTime::currentDateTime();
    m_record.header.verdict = flow.aborted  ? records::RunVerdict::Aborted
                              : flow.failed ? records::RunVerdict::Fail
                                            : records::RunVerdict::Pass;
    m_records->closeRun(m_run, m_record.header.verdict);
    emit finished(flow.aborted ? RunEnd::Aborted : flow.failed ? RunEnd::Failed : RunEnd::Passed);
}

// ---- prompt

void PlanRunner::prompt(const Step& step) {
    // The question box returns only once answered, and the step may have been aborted meanwhile.
    // The generation compare detects that and drops the stale answer.
    const int generation = m_generation;
    const Prompter::Answer answer = Prompter::instance().question(
        step.text + run_text::kPromptHint,
        QStringLiteral("%1 — %2").arg(run_text::kPromptTitle, step.title()),
        Prompter::Buttons::OkCancel, Prompter::Icon::Information);
    if (generation != m_generation) {
        return; // aborted while the box was up
    }
    if (answer == Prompter::Answer::Ok) {
        pass();
    } else {
        // Cancelling an operator prompt aborts the run rather than failing the step.
        endStep(abortedEnd(run_text::kOperatorAborted));
    }
}

// ---- poll and check

void PlanRunner::enterReadingMode() {
    // Uses the first mode marked as reading. If the panel is already reading, or has no such mode,
    // nothing changes.
    if (m_panel->isReading()) {
        return;
    }
    for (const PanelMode& mode : m_panel->definition().modes) {
        if (mode.reading) {
            m_panel->selectMode(mode.option);
            return;
        }
    }
}

// Keeps at most one watchdog: re-arming cancels the previous timer. A firing timer fails the step
// only if the step that armed it is still under way.
void PlanRunner::watch(int ms, const QString& reason) {
    if (m_watchdog >= 0) {
        m_clock->cancel(m_watchdog);
    }
    const int generation = m_generation;
    m_watchdog = m_clock->after(ms, this, [this, generation, reason] {
        m_watchdog = -1;
        if (generation == m_generation) {
            fail(reason);
        }
    });
}

// The silence limit is the poll interval plus 30 s, so an interval of 1000 ms gives 31,000 ms and
// a message of 31 s. Each counted tick re-arms it.
void PlanRunner::awaitTicks(std::function<void(const PollReadings&)> tick) {
    const int silentMs = m_panel->pollInterval() + kSilentPanelMs;
    const QString silent = run_text::kPanelSilent.arg(silentMs / 1000);
    // The tick under way began before the step: what it shows may predate the step's cause.
    auto skip = std::make_shared<bool>(m_panel->tickRunning());
    m_connections.push_back(connect(
        m_panel, &PanelWindow::polled, this,
        [this, skip, silentMs, silent, tick = std::move(tick)](const PollReadings& readings) {
            if (*skip) {
                *skip = false;
                return;
            }
            watch(silentMs, silent);
            tick(readings);
        }));
    watch(silentMs, silent);
}

// The readings are kept for later check steps and recorded as a snapshot.
void PlanRunner::keep(const PollReadings& readings) {
    m_kept = readings;
    recordSnapshot(snapshotOf(readings));
}

void PlanRunner::poll(const Step& step) {
    enterReadingMode();
    m_ticks = 0;
    m_recent.clear();
    // Without a band, the step waits for `ticks` ticks and passes only if that last tick's
    // readings were all accepted.
    awaitTicks([this, &step](const PollReadings& readings) {
        ++m_ticks;
        // Each named reading keeps a window of its last steadyTicks values. An unaccepted tick or
        // a missing value empties that reading's window. The step passes once every window is full
        // and spans no more than the band. For example, with 3 ticks and band 0.5, values 10.0,
        // 10.2 and 10.4 span 0.4 and pass on tick 3, reported as steady from tick 3 − 3 + 1 = 1.
        // With no named readings, the first accepted tick passes.
        if (step.steadyBand) {
            bool steady = readings.allAccepted();
            for (const QString& name : step.readings) {
                const FieldReading* field = readings.field(name);
                std::deque<double>& recent = m_recent[name];
                if (!readings.allAccepted() || !field || !field->value()) {
                    recent.clear();
                    steady = false;
                    continue;
                }
                recent.push_back(*field->value());
                while (static_cast<int>(recent.size()) > step.steadyTicks) {
                    recent.pop_front();
                }
                const auto [low, high] = std::minmax_element(recent.begin(), recent.end());
                steady = steady && static_cast<int>(recent.size()) == step.steadyTicks &&
                         *high - *low <= *step.steadyBand;
            }
            if (steady) {
                keep(readings);
                pass(run_text::kSteady.arg(m_ticks - step.steadyTicks + 1));
            } else if (m_ticks >= step.ticks) {
                keep(readings);
                fail(run_text::kNotSteady.arg(step.ticks).arg(*step.steadyBand));
            }
            return;
        }
        if (m_ticks < step.ticks) {
            return;
        }
        keep(readings);
        readings.allAccepted() ? pass(run_text::kTicks.arg(m_ticks)) : fail(run_text::kIncomplete);
    });
}

// One sequence is shared by checks, steps, snapshots and commands, so events are numbered in the
// order they happened. A time already set, such as a reading's, is kept.
template <typename Event> void PlanRunner::stamp(Event& event) {
    event.seq = ++m_seq;
    if (!event.time.isValid()) {
        event.time = QDateTime::currentDateTime();
    }
}

void PlanRunner::recordCheck(records::CheckRecord check) {
    stamp(check);
    m_records->appendCheck(m_run, check);
    m_record.checks.push_back(check);
    emit judged(check);
}

void PlanRunner::recordStep(records::StepRecord step) {
    stamp(step);
    m_records->appendStep(m_run, step);
    m_record.steps.push_back(step);
}

void PlanRunner::recordSnapshot(records::SnapshotRecord snapshot) {
    stamp(snapshot);
    m_records->appendSnapshot(m_run, snapshot);
    m_record.snapshots.push_back(snapshot);
}

// Judges the readings kept by the last poll or automatic check. With none kept, every limit fails
// as having no reading. Every limit is recorded even after one fails, and all failures are joined
// in the detail.
void PlanRunner::check(const Step& step) {
    QStringList failed;
    for (const Limit& limit : step.limits) {
        const FieldReading* field = m_kept ? m_kept->field(limit.reading) : nullptr;
        const std::optional<double> value = field ? field->value() : std::nullopt;
        // The limits themselves pass; the margin absorbs the decimal text's rounding.
        const double margin = 1e-9 * std::max(1.0, std::abs(limit.nominal));
        const bool passed = field && field->accepted && value &&
                            std::abs(*value - limit.nominal) <= limit.tolerance + margin;
        records::CheckRecord judged;
        judged.time = m_kept ? m_kept->time : QDateTime();
        judged.control = limit.reading;
        judged.caption = m_kept ? captionOf(*m_kept, limit.reading) : limit.reading;
        judged.expected = limit.nominal;
        judged.shown = field ? field->text : QString();
        judged.tolerance = limit.tolerance;
        judged.passed = passed;
        recordCheck(judged);
        if (!passed) {
            failed << (field ? QStringLiteral("%1 = %2").arg(field->heading(), field->text)
                             : run_text::kNoReading.arg(limit.reading));
        }
    }
    failed.isEmpty() ? pass() : fail(failed.join(QStringLiteral("; ")));
}

void PlanRunner::autoCheck(const Step& step) {
    enterReadingMode();
    // Ticks the box only if it is unchecked and remembers the tick, so endStep can untick it. The
    // verdict comes from the first whole tick after that.
    auto* box = m_panel->control<QCheckBox>(panel_text::kAutoCheckBox);
    if (!box || !box->isEnabled()) {
        fail(run_text::kControlDisabled.arg(panel_text::kAutoCheckBox));
        return;
    }
    if (!box->isChecked()) {
        box->click();
        m_tickedAutoCheck = true;
    }
    awaitTicks([this, &step](const PollReadings& readings) {
        keep(readings);
        const QString point =
            run_text::kAutoPoint.arg(m_panel->textOf(QStringLiteral("ComVolt")),
                                     m_panel->textOf(QStringLiteral("ComCurren")));
        QStringList failed;
        int judged = 0;
        for (const FieldReading& field : readings.fields) {
            // Only fields carrying a verdict are judged: all such fields when the step names none,
            // otherwise only the named ones.
            const bool named = step.readings.isEmpty() || step.readings.contains(field.control);
            if (!named || !field.passed) {
                continue;
            }
            ++judged;
            records::CheckRecord check;
            check.time = readings.time;
            check.control = field.control;
            check.caption = field.heading();
            check.point = point;
            check.shown = field.text;
            check.passed = *field.passed;
            recordCheck(check);
            if (!*field.passed) {
                failed << QStringLiteral("%1 = %2").arg(field.heading(), field.text);
            }
        }
        // A named reading without a verdict fails the step, and so does a tick where nothing at
        // all was judged when no reading was named.
        for (const QString& name : step.readings) {
            const FieldReading* field = readings.field(name);
            if (!field || !field->passed) {
                failed << run_text::kNotJudged.arg(captionOf(readings, name));
            }
        }
        if (judged == 0 && step.readings.isEmpty()) {
            failed << run_text::kNotJudged.arg(panel_text::kAutoCheckBox);
        }
        failed.isEmpty() ? pass(point) : fail(failed.join(QStringLiteral("; ")));
    });
}

// ---- command and write

void PlanRunner::pressWhenEnabled(const Step& step, int triesLeft) {
    auto* button = m_panel->control<QAbstractButton>(step.control);
    if (!button) {
        fail(run_text::kControlDisabled.arg(step.control), run_text::kNotSent);
        return;
    }
    // When the button is disabled and no command is running, the first mode whose enables list
    // names the control is selected, unless it is already current.
    if (!button->isEnabled() && !m_panel->commandUnderWay()) {
        // Selected first as the technician would: the mode that enables the control.
        for (const PanelMode& mode : m_panel->definition().modes) {
            if (mode.enables.contains(step.control) && m_panel->currentMode() != mode.option) {
                m_panel->selectMode(mode.option);
                break;
            }
        }
    }
    // Presses only when enabled and idle. Otherwise it retries every kSettleMs until triesLeft
    // runs out, then fails as not sent.
    if (button->isEnabled() && !m_panel->commandUnderWay()) {
        press(step);
        return;
    }
    if (triesLeft <= 0) {
        fail(run_text::kControlDisabled.arg(step.control), run_text::kNotSent);
        return;
    }
    const int generation = m_generation;
    m_clock->after(kSettleMs, this, [this, generation, &step, triesLeft] {
        if (generation == m_generation && m_panel) {
            pressWhenEnabled(step, triesLeft - 1);
        }
    });
}

void PlanRunner::press(const Step& step) {
    m_outcomes.clear();
    // Outcomes are collected before the click because commandDone may fire while click() is still
    // running.
    m_connections.push_back(
        connect(m_panel, &PanelWindow::commandDone, this, [this](const CommandOutcome& outcome) {
            m_outcomes.push_back(outcome);
            recordCommand(outcome);
        }));
    watch(kCommandLimitMs, run_text::kCommandSilent.arg(kCommandLimitMs / 1000));
    // The answering prompter is installed before the click, so any question the command asks is
    // answered by the plan.
    m_answers = std::make_unique<PlanAnswers>(step.confirm);
    const int generation = m_generation;
    m_panel->control<QAbstractButton>(step.control)->click();
    // The click may already have ended the step, for example by closing the panel, so settling
    // follows only if the generation is unchanged.
    if (generation == m_generation) {
        settleCommand(step);
    }
}

// Rechecks every kSettleMs until no command is under way and no held request is filed or being
// served. A command passes only if it produced at least one outcome and every outcome succeeded.
// With no outcome at all it fails as not sent.
void PlanRunner::settleCommand(const Step& step) {
    const HeldRequests* held = m_panel->heldRequests();
    if (m_panel->commandUnderWay() || held->anyFiled() || held->serving()) {
        const int generation = m_generation;
        m_clock->after(kSettleMs, this, [this, generation, &step] {
            if (generation == m_generation && m_panel) {
                settleCommand(step);
            }
        });
        return;
    }
    QStringList detail;
    bool succeeded = !m_outcomes.empty();
    for (const CommandOutcome& outcome : m_outcomes) {
        detail << outcome.line();
        succeeded = succeeded && outcome.succeeded();
    }
    detail << m_answers->said();
    if (m_outcomes.empty() && m_answers->said().isEmpty()) {
        detail << m_panel->statusLine()->text(); // why the click did nothing
    }
    // Empty lines are removed before joining, so an empty status line adds no separator.
    detail.removeAll(QString());
    const QString text = detail.join(QStringLiteral("; "));
    if (m_outcomes.empty()) {
        fail(text, run_text::kNotSent);
    } else {
        succeeded ? pass(text) : fail(text);
    }
}

void PlanRunner::recordCommand(const CommandOutcome& outcome, const QString& caption) {
    records::CommandRecord command;
    command.time = outcome.time;
    command.caption = caption.isEmpty() ? outcome.caption : caption;
    command.request = outcome.request;
    command.reply = outcome.reply;
    command.outcome = outcome.result();
    command.succeeded = outcome.succeeded();
    stamp(command);
    m_records->appendCommand(m_run, command);
    m_record.commands.push_back(command);
}

// Each value is cast to 16 bits. One value builds a single-register write, and more build a
// multi-register write.
void PlanRunner::write(const Step& step) {
    const std::uint8_t address = m_panel->address();
    QList<std::uint16_t> values;
    for (int value : step.values) {
        values << static_cast<std::uint16_t>(value);
    }
    const auto reg = static_cast<std::uint16_t>(step.reg);
    const ExchangeRequest request =
        echoedWrite(values.size() == 1 ? modbus::writeRegister(address, reg, values.first())
                                       : modbus::writeRegisters(address, reg, values),
                    step.timeoutMs);
    // The register is shown as four upper-case hex digits, for example 4096 as 0x1000.
    const QString caption =
        QStringLiteral("%1 (0x%2)")
            .arg(step.title(),
                 QStringLiteral("%1").arg(step.reg, 4, 16, QLatin1Char('0')).toUpper());
    const int generation = m_generation;
    // The reply may arrive after the runner is destroyed or the step has ended. The QPointer and
    // generation guard both cases.
    QPointer<PlanRunner> self(this);
    m_panel->submit(request, [self, generation, request, caption](const ExchangeResult& result) {
        if (!self || generation != self->m_generation) {
            return;
        }
        const CommandOutcome outcome = CommandOutcome::of(caption, request, result);
        self->recordCommand(outcome);
        // The write passes only if the exchange is ok and the reply's first six bytes equal the
        // request's. A reply that succeeded but does not match fails as no echo.
        const bool echoed =
            result.ok() && result.reply.left(kEchoedHead) == request.frame.left(kEchoedHead);
        if (echoed) {
            self->pass(outcome.line());
        } else {
            self->fail(outcome.succeeded() ? run_text::kNoEcho : outcome.line());
        }
    });
}

// ---- repeat-until-pass

void PlanRunner::repeat(const Step& step, int attempt) {
    // The body's steps are steps of their own; this one stays the step under way around them.
    const Step* outer = m_step;
    // With m_step cleared, each body step runs and ends as its own step. An abort arriving between
    // body steps sets the abort flag, and the body then ends aborted.
    StepDone outerDone = std::move(m_stepDone);
    m_step = nullptr;
    // After the body ends, the outer step is restored and its generation bumped before deciding.
    // With 3 tries, a body that fails three times ends with the attempts message. A pass on
    // attempt 2 passes, reporting attempt 2.
    runSteps(step.body, 0, {}, [this, &step, attempt, outer, outerDone](Flow flow) mutable {
        m_step = outer;
        m_stepDone = std::move(outerDone);
        ++m_generation;
        if (flow.aborted) {
            endStep(abortedEnd(m_panel ? run_text::kOperatorAborted : run_text::kPanelClosed));
        } else if (!flow.failed) {
            pass(run_text::kAttempt.arg(attempt));
        } else if (attempt < step.tries) {
            repeat(step, attempt + 1);
        } else {
            fail(run_text::kAttempts.arg(step.tries));
        }
    });
}

} // namespace runs
