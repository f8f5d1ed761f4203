// A panel's session kept as a test run: what the store holds after a simulated session, and a
// store that cannot be written leaving the panel polling.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "panels/power/meter3p3w_panel.h"
#include "records/record_writer.h"
#include "records/sql_record_store.h"
#include "records_windows/panel_recording.h"
#include "sim/module.h"
#include "support/panel_bench.h"

using namespace records;

namespace {

// The simulated meter answers at address 1, and the stored run must record that address.
constexpr std::uint8_t kAddress = 1;
// The longest wait for the writer to finish or to report trouble.
constexpr int kWaitMs = 30'000;

class PanelRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The still module is added in SetUp, before any panel exists, so registers set before
        // openPanel are what the first poll reads.
        module = bench.addStillModule(kAddress, QStringLiteral("meter3p3w"));
        setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
    }
    // Builds the panel on the bench and counts each poll in ticks. It then ties the panel to the
    // writer with the bench, operator and serial from context. Call it after the registers are
    // set.
    void openPanel(RecordWriter& writer) {
        panel = new Meter3p3wPanel(bench.bench);
        QObject::connect(panel, &PanelWindow::polled, [this](const PollReadings&) { ++ticks; });
        recording = new PanelRecording(panel, &writer, context);
    }
    // panel is a QPointer, so it is null if the test already closed the panel, and closePanel is
    // not called on a deleted window.
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Full scale on every phase at 0°: 400 V, 50 A, 20 kW per phase and in total.
    void fullScale() {
        // Per the comment above, 10000 on a register is full scale, so 9980 reads as 9980 / 10000
        // × 400 = 399.2 V.
        setRegs(0, {10000, 10000, 10000, 10000, 10000, 10000});
        setRegs(6, {10000, 10000, 10000, 10000, 10000, 10000});
        setRegs(12, {10000, 0, 10000, 5000});
    }
    // Writes the values to consecutive registers starting at first.
    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            module->setReg(first++, v);
        }
    }
    // Waits until count more polls have come, allowing 5000 ms for each one.
    void runTicks(int count) {
        const int until = ticks + count;
        ASSERT_TRUE(bench.runUntil([&] { return ticks >= until; }, 5000 * count));
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QTemporaryDir dir;
    StoreSetup setup;
    // Must match what the stored header holds: bench, operator name and serial are compared
    // against it field by field.
    RunContext context{QStringLiteral("二号台"), QStringLiteral("张工"), QStringLiteral("SN-0042"),
                       QStringLiteral("25.03.14")};
    QPointer<PanelWindow> panel;
    PanelRecording* recording = nullptr;
    int ticks = 0;
};

TEST_F(PanelRecordingTest, ASessionIsKeptWithItsReadingsVerdictsAndCommands) {
    RecordWriter writer(setup);
    fullScale();
    setRegs(1, {9980}); // phase B voltage 399.2 V, outside its tolerance
    openPanel(writer);
    // The run id exists as soon as the recording is attached, before any reading is kept.
    const QUuid id = recording->run();
    click(panel, QStringLiteral("CheAutodata"));
    // Two ticks with phase B out of tolerance, so the failing verdict and the 399.2 snapshot are
    // recorded.
    runTicks(2);
    fullScale(); // the source settles
    runTicks(2);
    // The check has to be stopped before debug mode (Option1) is chosen and the reset command is
    // sent.
    click(panel, QStringLiteral("CheAutodata")); // debug mode wants the check stopped
    click(panel, QStringLiteral("Option1"));
    bench.run(3500);
    click(panel, QStringLiteral("Command8")); // 复位
    bench.run(1500);
    // Closing the panel ends the run. waitWritten then blocks until the writer has stored
    // everything.
    PanelBench::closePanel(panel);
    ASSERT_TRUE(writer.waitWritten(kWaitMs));

    // The store is reopened on the same file, so the test reads what was written and not what is
    // held in memory.
    SqlRecordStore store(setup.local);
    const std::optional<RunRecord> run = store.run(id);
    ASSERT_TRUE(run.has_value()) << store.lastError().toStdString();
    const RunHeader& h = run->header;
    EXPECT_EQ(h.bench, context.bench);
    EXPECT_EQ(h.operatorName, context.operatorName);
    EXPECT_EQ(h.serial, context.serial);
    EXPECT_EQ(h.address, kAddress);
    EXPECT_EQ(h.model, bench.state.CurrentModel);
    EXPECT_EQ(h.panel, Meter3p3wPanel::kTitle);
    EXPECT_TRUE(h.ranges.contains(QStringLiteral("400"))) << h.ranges.toStdString();
    EXPECT_TRUE(h.ended.isValid());
    // The run's verdict follows phase B's last verdict, not its first failure.
    EXPECT_EQ(h.verdict, RunVerdict::Pass) << "phase B passed at its point once settled";

    // Snapshots only when the readings change: the first, and the settled ones kept at close.
    ASSERT_EQ(run->snapshots.size(), 2u);
    auto textOf = [](const SnapshotRecord& s, const QString& control) {
        for (const ReadingRecord& r : s.readings) {
            if (r.control == control) {
                return r.text;
            }
        }
        return QString();
    };
    EXPECT_EQ(textOf(run->snapshots[0], QStringLiteral("Text3(1)")), QStringLiteral("399.2超标"));
    EXPECT_EQ(textOf(run->snapshots[1], QStringLiteral("Text3(1)")), QStringLiteral("400"));
    // The first reading of the first snapshot is a phase at full scale, kept as the number 400.
    EXPECT_EQ(run->snapshots[0].readings.front().number, 400.0);

    // Verdicts when they first come or change: phase B failed, then passed.
    std::vector<CheckRecord> phaseB;
    // Only phase B's verdicts are collected: the failure under the unsettled source, then the pass
    // after fullScale.
    for (const CheckRecord& c : run->checks) {
        if (c.control == QStringLiteral("Text3(1)")) {
            phaseB.push_back(c);
        }
    }
    ASSERT_EQ(phaseB.size(), 2u);
    EXPECT_FALSE(phaseB[0].passed);
    EXPECT_EQ(phaseB[0].point, QStringLiteral("电压 100%"));
    EXPECT_EQ(phaseB[0].expected, 400.0);
    ASSERT_TRUE(phaseB[0].tolerance.has_value());
    EXPECT_GT(*phaseB[0].tolerance, 0.0);
    EXPECT_EQ(phaseB[0].shown, QStringLiteral("399.2"));
    EXPECT_TRUE(phaseB[1].passed);
    EXPECT_GT(run->checks.size(), 10u) << "every checked box's first verdict";

    ASSERT_EQ(run->commands.size(), 1u);
    EXPECT_EQ(run->commands[0].caption, QStringLiteral("复位"));
    // framed builds the expected request bytes from the hex text, and the request is compared with
    // them byte for byte.
    EXPECT_EQ(run->commands[0].request, framed("FE 00 01 10 00 82 00 01 02 00 00"));
    EXPECT_FALSE(run->commands[0].reply.isEmpty());
    EXPECT_EQ(run->commands[0].outcome, QStringLiteral("成功"));
}

TEST_F(PanelRecordingTest, AStoreThatCannotBeWrittenIsSaidAndThePanelGoesOnPolling) {
    // A folder where the file should be: nothing can open it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("records.sqlite")));
    // Retries every 100 ms, so trouble is reported well within kWaitMs.
    setup.retryMs = 100;
    RecordWriter writer(setup);
    QSignalSpy trouble(&writer, &RecordWriter::trouble);
    openPanel(writer);
    runTicks(3);
    // The trouble signal may already have come during runTicks, so the count is checked before
    // waiting.
    ASSERT_TRUE(trouble.count() > 0 || trouble.wait(kWaitMs));
    // The trouble message names the file that could not be written.
    EXPECT_TRUE(trouble.first().at(0).toString().contains(setup.local.path));
    const int before = ticks;
    runTicks(5);
    // Five more polls still arrive after the failure, so the store's trouble does not stop
    // polling.
    EXPECT_GE(ticks, before + 5);
    // The failure is only signalled. It never raises a prompt to the operator.
    EXPECT_TRUE(bench.prompter.prompts().isEmpty()) << "the panel asked nothing";
}

} // namespace
