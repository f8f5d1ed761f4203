// Production runs from qxctl as a line runs them: real processes on a qxsim pseudo-terminal
// that paces its bytes at the line's speed, the operator's answers on standard input.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include "ctl_process.h"
#include "sim_process.h"
#include "support/qt_print.h"

namespace {

QString plan(const char* name) {
    return QStringLiteral(QX_PLANS_DIR "/") + QLatin1String(name);
}

const QByteArray kOperatorSaysOk = "ok\nok\nok\nok\n";

QStringList stepsOf(const QJsonObject& run) {
    QStringList steps;
    for (const QJsonValue& step : run.value(QStringLiteral("steps")).toArray()) {
        steps << step.toObject().value(QStringLiteral("step")).toString() + u' ' +
                     step.toObject().value(QStringLiteral("outcome")).toString();
    }
    return steps;
}

} // namespace

// Each run on a simulator of its own, so that one test's modules start as the plan expects.
CtlRunResult runOnBench(const QStringList& arguments, const QByteArray& input,
                        const QString& records) {
    SimProcess sim(
        {"--paced", "--module", "5:ac24", "--module", "7:power7", "--module", "36:thermocouple"});
    EXPECT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();
    const CtlRunResult run = runQxctl(
        arguments + QStringList{"--port", sim.device(), "--records", records, "--json"}, input);
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
    return run;
}

TEST(PlanRunProcess, TheExamplePlansPassAndTheFailingOneFailsAtItsCheckOverARealLine) {
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("records.sqlite"));
    const struct {
        const char* plan;
        int address;
    } passing[] = {{"ac24.json", 5}, {"power7.json", 7}, {"thermocouple.json", 36}};
    for (const auto& example : passing) {
        SCOPED_TRACE(example.plan);
        const CtlRunResult run =
            runOnBench({"run", plan(example.plan), "--address", QString::number(example.address),
                        "--serial", "SN-E2E"},
                       kOperatorSaysOk, records);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonArray runs = run.json().value(QStringLiteral("runs")).toArray();
        ASSERT_EQ(runs.size(), 1);
        const QJsonObject only = runs.at(0).toObject();
        EXPECT_EQ(only.value(QStringLiteral("verdict")).toString(), QStringLiteral("pass"));
        EXPECT_EQ(only.value(QStringLiteral("serial")).toString(), QStringLiteral("SN-E2E"));
        EXPECT_EQ(only.value(QStringLiteral("address")).toInt(), example.address);
    }

    const CtlRunResult failing =
        runOnBench({"run", plan("power7_fails.json"), "--address", "7"}, kOperatorSaysOk, records);
    ASSERT_EQ(failing.status, 1) << failing.err.toStdString();
    const QJsonObject run = failing.json().value(QStringLiteral("runs")).toArray().at(0).toObject();
    EXPECT_EQ(run.value(QStringLiteral("verdict")).toString(), QStringLiteral("fail"));
    EXPECT_EQ(stepsOf(run), (QStringList{"1 接标准源 合格", "2 读数 合格", "3 220 V 电压 不合格"}));
    EXPECT_TRUE(run.value(QStringLiteral("commands")).toArray().isEmpty());
}

TEST(PlanRunProcess, TheOperatorAbortsAtAPromptAndAScanTestsEveryCoveredModule) {
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("records.sqlite"));
    // The operator answers cancel at the first prompt: aborted, recorded as aborted (not a reject).
    const CtlRunResult aborted =
        runOnBench({"run", plan("power7.json"), "--address", "7"}, "cancel\n", records);
    ASSERT_EQ(aborted.status, 1) << aborted.err.toStdString();
    const QJsonObject cancelled =
        aborted.json().value(QStringLiteral("runs")).toArray().at(0).toObject();
    EXPECT_EQ(cancelled.value(QStringLiteral("verdict")).toString(), QStringLiteral("aborted"));
    EXPECT_EQ(stepsOf(cancelled), QStringList{"1 接标准源 中止"});

    const CtlRunResult scan =
        runOnBench({"run", plan("thermocouple.json"), "--scan", "30-40"}, kOperatorSaysOk, records);
    ASSERT_EQ(scan.status, 0) << scan.err.toStdString();
    const QJsonObject found = scan.json();
    EXPECT_EQ(found.value(QStringLiteral("runs")).toArray().size(), 1);
    EXPECT_EQ(found.value(QStringLiteral("skipped")).toInt(), 0);
}

TEST(PlanRunProcess, ABadPlanIsRefusedWithExitStatusTwoBeforeAnythingIsSent) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"J({"schema": 1, "name": "b", "version": "1", "models": ["755678"],
        "steps": [{"kind": "poll", "ticks": 1}, {"kind": "check", "name": "电压",
        "limits": [{"reading": "Text3(1)", "nominal": "250", "tolerance": 1}]}]})J");
    file.close();
    const CtlRunResult run = runQxctl({"run", bad, "--demo", "--address", "7"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("qxctl: step 2 \"电压\", limit 1: \"nominal\" wants a number"));
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(runQxctl({"run", bad, "--demo"}).status, 2); // neither --address nor --scan
}

// One line, one run after another, as a station tests module after module: a run that ends while
// its panel's poll is on the line lets the reply through before it closes, so the next run's
// first request is not answered with the rest of it; and a queue read before the serial stack's
// own look at it is no broken line.
TEST(PlanRunProcess, RunAfterRunOnOneLineEachPasses) {
    QTemporaryDir dir;
    SimProcess sim({"--paced", "--module", "7:power7"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const CtlRunResult run =
            runQxctl({"run", plan("power7.json"), "--address", "7", "--port", sim.device(),
                      "--records", dir.filePath(QStringLiteral("records.sqlite")), "--json"},
                     kOperatorSaysOk);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
    }
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}
