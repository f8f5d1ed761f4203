// Each step kind run on a panel against the in-process simulator, the run as the records store
// then holds it, and the ways a run ends early.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "link/modbus_frame.h"
#include "panels/framework/window/panel_window.h"
#include "run_bench.h"
#include "sim/module.h"
#include "sim/profiles.h"
#include "support/qt_print.h"

using runs::RunEnd;

namespace {

// Wraps the step array in a schema 1 plan named p, version 1, for one model (755678 unless given).
// The panel title 生产测试 p v1 in the stored header comes from that name and version.
QByteArray planOf(const QByteArray& steps, const QByteArray& model = "755678") {
    return "{\"schema\": 1, \"name\": \"p\", \"version\": \"1\", \"models\": [\"" + model +
           "\"], \"steps\": [" + steps + "]}";
}

// The power7 module sits at address 7 in every test here that uses it.
constexpr std::uint8_t kPower = 7;
constexpr std::uint16_t kV1 = 0x0000; // V1's register on the power7 module
// The second byte of a frame, where the calibration command's request carries this code.
constexpr std::uint8_t kVendor = 0xCE;

// Counts frames whose second byte is kVendor, skipping frames too short to have one. The
// comparison adds 1 or 0 to the count.
int vendorFrames(const QList<QByteArray>& frames) {
    int count = 0;
    for (const QByteArray& frame : frames) {
        count += frame.size() > 1 && static_cast<std::uint8_t>(frame.at(1)) == kVendor;
    }
    return count;
}

// Steps are found by their numbered name, for example "4 电压". It returns a pointer into run.steps,
// so run must outlive it, or nullptr when no step has that name.
const records::StepRecord* stepNamed(const records::RunRecord& run, const QString& name) {
    for (const records::StepRecord& step : run.steps) {
        if (step.name == name) {
            return &step;
        }
    }
    return nullptr;
}

} // namespace

TEST(PlanRunner, PollKeepsItsLastTickAndChecksJudgeItAFailureThatContinuesStillFailsTheRun) {
    RunBench bench;
    sim::Module* module = bench.addStillModule(kPower, QStringLiteral("power7"));
    // rated is V1's register as the module starts. The 250 V checks below are read against it.
    const std::uint16_t rated = module->reg(kV1);
    // From the second tick on V1 reads 90 % of the rated voltage: the check sees 225 V.
    int ticks = 0;
    // Step 4 may fail and let the run go on. Step 5 expects the 90 % reading (225 V) that every
    // tick after the first gives.
    const runs::Plan plan = RunBench::plan(planOf(R"J(
        {"kind": "prompt", "name": "接源", "text": "调到 250 V"},
        {"kind": "poll", "name": "读数", "ticks": 3},
        {"kind": "check", "name": "电流", "limits": [{"reading": "Text3(8)", "nominal": 5, "tolerance": 0.025}]},
        {"kind": "check", "name": "电压", "onFail": "continue", "limits": [
            {"reading": "Text3(1)", "nominal": 250, "tolerance": 0.5}]},
        {"kind": "check", "name": "九成", "limits": [{"reading": "Text3(1)", "nominal": 225, "tolerance": 0.5}]})J"));
    PanelWindow* panel = bench.start(plan, kPower, QStringLiteral("SN-0001"));
    // After the first tick V1 becomes rated × 9 / 10 in integer steps, so the last of the three
    // ticks reads 225 V.
    QObject::connect(panel, &PanelWindow::polled, panel, [&] {
        if (++ticks == 1) {
            module->setReg(kV1, static_cast<std::uint16_t>(rated * 9 / 10));
        }
    });
    // Step 4 fails yet step 5 still runs. The run still ends Failed because one step failed.
    ASSERT_EQ(bench.finish(), RunEnd::Failed);
    EXPECT_EQ(bench.stepOutcomes(),
              (QStringList{"1 合格", "2 合格", "3 合格", "4 不合格", "5 合格"}));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_TRUE(bench.prompter.prompts().front().text.startsWith(QStringLiteral("调到 250 V")));

    const records::RunRecord run = bench.stored();
    EXPECT_EQ(run.header.verdict, records::RunVerdict::Fail);
    EXPECT_EQ(run.header.serial, QStringLiteral("SN-0001"));
    EXPECT_EQ(run.header.model, QStringLiteral("755678"));
    EXPECT_EQ(run.header.panel, QStringLiteral("生产测试 p v1"));
    // A poll of three ticks keeps one snapshot, the last tick's.
    ASSERT_EQ(run.snapshots.size(), 1u);
    // One check record per limit: steps 3, 4 and 5 have one limit each.
    ASSERT_EQ(run.checks.size(), 3u);
    const records::CheckRecord& voltage = run.checks[1];
    EXPECT_EQ(voltage.control, QStringLiteral("Text3(1)"));
    EXPECT_EQ(voltage.caption, QStringLiteral("V1 (V)"));
    EXPECT_EQ(voltage.expected, 250);
    EXPECT_EQ(voltage.tolerance, 0.5);
    EXPECT_EQ(voltage.shown, QStringLiteral("225"));
    EXPECT_FALSE(voltage.passed);
    EXPECT_TRUE(run.checks[2].passed);
    const records::StepRecord* failed = stepNamed(run, QStringLiteral("4 电压"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->outcome, QStringLiteral("不合格"));
    // A failed check's detail is the reading's caption followed by the value shown.
    EXPECT_EQ(failed->detail, QStringLiteral("V1 (V) = 225"));
    // Steps, snapshot and checks in the order they happened.
    EXPECT_LT(run.snapshots[0].seq, run.checks[0].seq);
    EXPECT_LT(stepNamed(run, QStringLiteral("2 读数"))->seq, run.checks[0].seq);
}

TEST(PlanRunner, ASteadyPollWaitsUntilItsReadingsStayWithinTheBandOrGivesUpAfterItsTicks) {
    for (const bool settles : {true, false}) {
        SCOPED_TRACE(settles ? "settles" : "keeps moving");
        RunBench bench;
        sim::Module* module = bench.addStillModule(kPower, QStringLiteral("power7"));
        const std::uint16_t rated = module->reg(kV1);
        // The poll stops early once both readings have stayed within 0.5 for 3 ticks running. It
        // fails if that has not happened by tick 8.
        const runs::Plan plan = RunBench::plan(planOf(R"J(
            {"kind": "poll", "ticks": 8, "steadyWithin": 0.5, "steadyTicks": 3, "readings": ["Text3(1)", "Text3(8)"]})J"));
        PanelWindow* panel = bench.start(plan, kPower);
        int ticks = 0;
        // Odd ticks set V1 to rated - 100 and even ticks set it back to rated. When settles, only
        // ticks 1 to 3 change it, so from tick 3 on it holds rated - 100. When it keeps moving,
        // the swing never stops and the band is missed.
        QObject::connect(panel, &PanelWindow::polled, panel, [&] {
            ++ticks;
            if (!settles || ticks < 4) {
                module->setReg(kV1, static_cast<std::uint16_t>(rated - 100 * (ticks % 2)));
            }
        });
        ASSERT_EQ(bench.finish(), settles ? RunEnd::Passed : RunEnd::Failed);
        const records::RunRecord run = bench.stored();
        ASSERT_EQ(run.steps.size(), 1u);
        if (settles) {
            EXPECT_TRUE(run.steps[0].detail.contains(QStringLiteral("次读数起稳定")))
                << run.steps[0].detail.toStdString();
            EXPECT_LE(ticks, 8);
        } else {
            EXPECT_EQ(run.steps[0].detail, QStringLiteral("8 次读数内未稳定在 ±0.5 之内"));
        }
        // Either way the step keeps one snapshot.
        EXPECT_EQ(run.snapshots.size(), 1u);
    }
}

TEST(PlanRunner, ACommandGoesThroughThePanelsOwnPathItsQuestionAnsweredOnlyWhereThePlanSaysSo) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "not confirmed");
        RunBench bench;
        bench.addStillModule(kPower, QStringLiteral("power7"));
        // The command step presses comzbzj and gives the plan's answer to the panel's question. A
        // one-tick poll follows.
        const runs::Plan plan = RunBench::plan(planOf(
            QByteArray(
                R"J({"kind": "command", "name": "校正", "control": "comzbzj", "confirm": )J") +
            (confirm ? "true" : "false") + R"J(}, {"kind": "poll", "ticks": 1})J"));
        PanelWindow* panel = bench.start(plan, kPower);
        bool debugWhenPressed = false;
        // Records whether the panel had stopped reading (debug mode) when the command finished.
        QObject::connect(panel, &PanelWindow::commandDone, panel,
                         [&] { debugWhenPressed = !panel->isReading(); });
        // If the question is answered no, nothing is sent, so the step fails and the run ends
        // Failed.
        ASSERT_EQ(bench.finish(), confirm ? RunEnd::Passed : RunEnd::Failed);
        // The panel's question never reached the operator: the plan answered it.
        EXPECT_TRUE(bench.prompter.prompts().isEmpty());
        const records::RunRecord run = bench.stored();
        ASSERT_FALSE(run.steps.empty());
        const records::StepRecord& command = run.steps.front();
        if (confirm) {
            // Exactly one calibration frame went out.
            EXPECT_EQ(vendorFrames(bench.framesReceived()), 1);
            EXPECT_TRUE(debugWhenPressed);
            EXPECT_TRUE(panel->isReading()); // the poll step read again
            ASSERT_EQ(run.commands.size(), 1u);
            EXPECT_EQ(run.commands[0].caption, QStringLiteral("额定值校正1-7"));
            EXPECT_EQ(run.commands[0].outcome, QStringLiteral("成功"));
            EXPECT_EQ(static_cast<std::uint8_t>(run.commands[0].request.at(1)), kVendor);
            // The detail ends with the answer the plan gave: 是 when confirmed, 否 otherwise.
            EXPECT_TRUE(command.detail.endsWith(QStringLiteral("→ 是")))
                << command.detail.toStdString();
        } else {
            EXPECT_EQ(vendorFrames(bench.framesReceived()), 0);
            EXPECT_TRUE(run.commands.empty());
            EXPECT_EQ(command.outcome, QStringLiteral("未发送"));
            EXPECT_TRUE(command.detail.endsWith(QStringLiteral("→ 否")))
                << command.detail.toStdString();
            EXPECT_EQ(run.steps.size(), 1u); // the failed step stopped the run
        }
    }
}

TEST(PlanRunner, AWriteGoesOutThroughThePanelAndPassesOnlyOnTheModulesEcho) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "echoed");
        RunBench bench;
        sim::Module* module = bench.addStillModule(kPower, QStringLiteral("power7"));
        // The caption joins the step name with the register in hex: 83 is 0x0053.
        const runs::Plan plan = RunBench::plan(
            planOf(R"J({"kind": "write", "name": "写量程", "register": 83, "values": [300]})J"));
        if (refused) {
            // A fault rate of 1.0 with only Exception faults makes the module refuse every
            // request.
            sim::FaultPlan faults;
            faults.rate = 1.0;
            faults.randomKinds = {sim::FaultKind::Exception};
            bench.bus.setFaultPlan(faults);
        }
        bench.start(plan, kPower);
        ASSERT_EQ(bench.finish(), refused ? RunEnd::Failed : RunEnd::Passed);
        const records::RunRecord run = bench.stored();
        ASSERT_EQ(run.commands.size(), 1u);
        // The request is the standard single-register write to address 7, register 83, value 300.
        EXPECT_EQ(run.commands[0].request, modbus::writeRegister(kPower, 83, 300));
        EXPECT_EQ(run.commands[0].caption, QStringLiteral("写量程 (0x0053)"));
        if (refused) {
            EXPECT_TRUE(run.commands[0].outcome.startsWith(QStringLiteral("异常")))
                << run.commands[0].outcome.toStdString();
            EXPECT_FALSE(run.steps[0].passed);
        } else {
            // The echo means the module now holds 300.
            EXPECT_EQ(module->reg(83), 300);
            EXPECT_EQ(run.commands[0].outcome, QStringLiteral("成功"));
        }
    }
}

TEST(PlanRunner, RepeatUntilPassRunsItsBodyAgainUntilTheCheckPassesOrTheTriesRunOut) {
    for (const bool mends : {true, false}) {
        SCOPED_TRACE(mends ? "passes on the second try" : "never passes");
        RunBench bench;
        sim::Module* module = bench.addStillModule(kPower, QStringLiteral("power7"));
        const std::uint16_t rated = module->reg(kV1);
        // At 96 % of rated, V1 reads about 240 V, outside 250 ± 0.5, so the first check fails.
        module->setReg(kV1, static_cast<std::uint16_t>(rated * 96 / 100));
        const runs::Plan plan = RunBench::plan(planOf(R"J(
            {"kind": "repeat-until-pass", "name": "校正", "tries": 2, "steps": [
                {"kind": "command", "control": "comzbzj", "confirm": true},
                {"kind": "poll", "ticks": 1},
                {"kind": "check", "name": "电压", "limits": [{"reading": "Text3(1)", "nominal": 250, "tolerance": 0.5}]}]},
            {"kind": "prompt", "text": "完成"})J"));
        bench.start(plan, kPower);
        // The first calibration "mends" the module: its voltage reads right from then on.
        QObject::connect(bench.runner(), &runs::PlanRunner::stepEnded, bench.runner(),
                         [&](int id, const runs::StepEnd& end) {
                             if (mends && id == 3 && !end.passed) {
                                 module->setReg(kV1, rated);
                             }
                         });
        ASSERT_EQ(bench.finish(), mends ? RunEnd::Passed : RunEnd::Failed);
        if (mends) {
            EXPECT_EQ(bench.stepOutcomes(),
                      (QStringList{"1.1 合格", "1.2 合格", "1.3 不合格", "1.1 合格", "1.2 合格",
                                   "1.3 合格", "1 合格", "2 合格"}));
        } else {
            EXPECT_EQ(bench.stepOutcomes(),
                      (QStringList{"1.1 合格", "1.2 合格", "1.3 不合格", "1.1 合格", "1.2 合格",
                                   "1.3 不合格", "1 不合格"}));
        }
        // Both tries press the calibration command, so two frames go out whether or not the second
        // try passes.
        EXPECT_EQ(vendorFrames(bench.framesReceived()), 2);
        const records::RunRecord run = bench.stored();
        EXPECT_EQ(run.commands.size(), 2u);
        // One check per try.
        EXPECT_EQ(run.checks.size(), 2u);
        const records::StepRecord* outer = stepNamed(run, QStringLiteral("1 校正"));
        ASSERT_NE(outer, nullptr);
        // The outer step's detail names the try that passed, or says that both tries failed.
        EXPECT_EQ(outer->detail,
                  mends ? QStringLiteral("第 2 次") : QStringLiteral("2 次均不合格"));
        EXPECT_EQ(run.header.verdict,
                  mends ? records::RunVerdict::Pass : records::RunVerdict::Fail);
    }
}

TEST(PlanRunner, AnAutomaticCheckTakesThePanelsOwnVerdictsAndLeavesItsBoxAsItFoundIt) {
    RunBench bench;
    bench.addStillModule(8, QStringLiteral("ac6"));
    // The model code is taken from the ac6 profile, so the plan's model list matches the module at
    // address 8.
    const QByteArray model = sim::findProfile(QStringLiteral("ac6"))->modelCode.toLatin1();
    const runs::Plan plan =
        RunBench::plan(planOf(R"J({"kind": "check", "name": "自动", "auto": true})J", model));
    PanelWindow* panel = bench.start(plan, 8);
    auto* autoCheck = panel->findChild<QCheckBox*>(QStringLiteral("CheAutodata"));
    ASSERT_NE(autoCheck, nullptr);
    // The auto step ticks the panel's own check box, just as the technician would.
    EXPECT_TRUE(autoCheck->isChecked()); // ticked by the step, as the technician would
    const std::optional<RunEnd> end = bench.finish();
    ASSERT_TRUE(end.has_value());
    // When the run finishes, the box is unticked again.
    EXPECT_FALSE(autoCheck->isChecked());

    const records::RunRecord run = bench.stored();
    ASSERT_FALSE(run.checks.empty());
    ASSERT_EQ(run.snapshots.size(), 1u);
    bool allPassed = true;
    for (const records::CheckRecord& check : run.checks) {
        // Every automatic check's point starts with "U ".
        EXPECT_TRUE(check.point.startsWith(QStringLiteral("U "))) << check.point.toStdString();
        allPassed = allPassed && check.passed;
        // The verdict recorded is the one the panel put in its readings.
        bool found = false;
        for (const records::ReadingRecord& reading : run.snapshots[0].readings) {
            if (reading.control == check.control) {
                found = true;
                EXPECT_EQ(reading.passed, std::optional<bool>(check.passed));
            }
        }
        EXPECT_TRUE(found) << check.control.toStdString();
    }
    // The run ends Passed only if every automatic check passed.
    EXPECT_EQ(*end, allPassed ? RunEnd::Passed : RunEnd::Failed);
}

TEST(PlanRunner, AnAbortedRunIsRecordedAsAbortedNeverAsPassed) {
    enum class How { PromptCancelled, OperatorStops, PanelClosed };
    for (const How how : {How::PromptCancelled, How::OperatorStops, How::PanelClosed}) {
        SCOPED_TRACE(static_cast<int>(how));
        RunBench bench;
        bench.addStillModule(kPower, QStringLiteral("power7"));
        const runs::Plan plan = RunBench::plan(planOf(R"J(
            {"kind": "prompt", "text": "一"},
            {"kind": "poll", "name": "长读", "ticks": 1000},
            {"kind": "prompt", "text": "二"},
            {"kind": "poll", "ticks": 1})J"));
        if (how == How::PromptCancelled) {
            // The first prompt is answered Cancel, so the run ends at step 1.
            bench.prompter.answerNext(Prompter::Answer::Cancel);
        }
        PanelWindow* panel = bench.start(plan, kPower);
        if (how != How::PromptCancelled) {
            // 3000 ms falls inside the 1000-tick poll, so the abort or the close happens during
            // step 2.
            bench.run(3000); // inside the long poll
            how == How::OperatorStops ? bench.runner()->abort() : RunBench::closePanel(panel);
        }
        ASSERT_EQ(bench.finish(), RunEnd::Aborted);
        const records::RunRecord run = bench.stored();
        EXPECT_EQ(run.header.verdict, records::RunVerdict::Aborted);
        EXPECT_TRUE(run.header.ended.isValid());
        ASSERT_FALSE(run.steps.empty());
        const records::StepRecord& last = run.steps.back();
        EXPECT_EQ(last.outcome, QStringLiteral("中止"));
        EXPECT_FALSE(last.passed);
        switch (how) {
        case How::PromptCancelled:
            // An unnamed step is named by its number and kind.
            EXPECT_EQ(last.name, QStringLiteral("1 prompt"));
            EXPECT_EQ(last.detail, QStringLiteral("操作员中止"));
            break;
        case How::OperatorStops:
            EXPECT_EQ(last.name, QStringLiteral("2 长读"));
            EXPECT_EQ(last.detail, QStringLiteral("操作员中止"));
            break;
        case How::PanelClosed:
            EXPECT_EQ(last.name, QStringLiteral("2 长读"));
            EXPECT_EQ(last.detail, QStringLiteral("测试面板已关闭"));
            break;
        }
        // No way of ending the run reaches the second prompt.
        EXPECT_EQ(bench.prompter.prompts().size(), 1); // the second prompt never came
    }
}

TEST(PlanRunner, TheFailingExamplePlanFailsAtItsVoltageCheckAndSendsNoCalibration) {
    RunBench bench;
    bench.addModule(kPower, QStringLiteral("power7"));
    bench.start(RunBench::planFile(QStringLiteral("power7_fails.json")), kPower);
    ASSERT_EQ(bench.finish(), RunEnd::Failed);
    // Step 3 fails and stops the run before any calibration frame is sent.
    EXPECT_EQ(bench.stepOutcomes(), (QStringList{"1 合格", "2 合格", "3 不合格"}));
    EXPECT_EQ(vendorFrames(bench.framesReceived()), 0);
    const records::RunRecord run = bench.stored();
    EXPECT_EQ(run.header.verdict, records::RunVerdict::Fail);
    EXPECT_EQ(run.steps.size(), 3u);
    ASSERT_EQ(run.checks.size(), 2u);
    EXPECT_EQ(run.checks[0].expected, 220);
    EXPECT_FALSE(run.checks[0].passed);
    // The reading shown starts with 25, far from the 220 the check expects.
    EXPECT_TRUE(run.checks[0].shown.startsWith(QStringLiteral("25")))
        << run.checks[0].shown.toStdString();
    EXPECT_TRUE(run.checks[1].passed);
    EXPECT_TRUE(run.commands.empty());
}

TEST(PlanRunner, TheExamplePlansPassOnTheDemoBusModules) {
    // Each example plan runs against the demo profile at its own address.
    const struct {
        const char* plan;
        std::uint8_t address;
        const char* profile;
    } examples[] = {{"ac24.json", 5, "ac24"},
                    {"power7.json", 7, "power7"},
                    {"thermocouple.json", 36, "thermocouple"}};
    for (const auto& example : examples) {
        SCOPED_TRACE(example.plan);
        RunBench bench;
        bench.addModule(example.address, QString::fromLatin1(example.profile));
        bench.start(RunBench::planFile(QString::fromLatin1(example.plan)), example.address);
        // On failure, the step outcomes are printed to show where the run went wrong.
        ASSERT_EQ(bench.finish(), RunEnd::Passed) << bench.stepOutcomes().join(u',').toStdString();
        EXPECT_EQ(bench.stored().header.verdict, records::RunVerdict::Pass);
    }
}
