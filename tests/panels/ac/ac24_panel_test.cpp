// Ac24Panel against a simulated 24-channel module.
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "link/modbus_frame.h"
#include "panels/ac/ac24_panel.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "sim/profiles.h"
#include "support/paint_counter.h"
#include "support/panel_bench.h"

namespace {

// Slave address of the simulated 24-channel module; the vendor helper and kPoll both use it.
constexpr std::uint8_t kAc24Address = 5;
// The poll reads 24 registers, so a correct reply is 3 + 48 + 2 = 53 bytes. The long and short
// faults in this file give 54 and 52 bytes.
const QByteArray kPoll = modbus::readRegisters(kAc24Address, 0x0000, 24);

// Every fixture test starts polling at once, so the debug tests first call enterDebug and clear
// the frames that were recorded so far.
class Ac24PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kAc24Address, QStringLiteral("ac24"));
        panel = new Ac24Panel(bench.bench);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }

    // Runs until the next poll reply has been handled.
    void pollOnce() {
        // Counts earlier polls so the wait only ends on a new one, even when the same request
        // frame was already recorded.
        const int before = bench.framesReceived().count(kPoll);
        ASSERT_TRUE(
            bench.runUntil([&] { return bench.framesReceived().count(kPoll) > before; }, 2000));
        // Receiving the request does not mean the panel has handled the reply; the extra 50 ms
        // lets it decode and update the display.
        bench.run(50);
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        // Waits out any tick that is still exchanging when debug mode starts; clearFrames then
        // leaves only the debug commands for the assertions.
        bench.run(2000); // a tick in flight finishes
        bench.clearFrames();
    }
    // Builds the expected vendor-command frame for this module from a sub-code, a command byte and
    // two data bytes.
    QByteArray vendor(std::uint8_t sub, std::uint8_t command, std::uint8_t first,
                      std::uint8_t second) const {
        return modbus::vendor(kAc24Address, sub, command, first, second);
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<Ac24Panel> panel;
    // The two guard bytes that calibration frames carry as their last data bytes; the tests pass
    // them through without reading their values.
    const GuardPair guard = calibrationGuard();
};

// The 200 ms timer fires after 199 ms and by 219 ms, so exactly one poll has gone out in that
// window.
TEST_F(Ac24PanelTest, OpensPollingAtTheDesignInterval) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75379 12路/24路产品测试窗口"));
    EXPECT_EQ(panel->pollInterval(), 200);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text6")), QStringLiteral("200"));
    EXPECT_FALSE(child<QAbstractButton>(panel, QStringLiteral("Check1"))->isChecked());
    EXPECT_TRUE(child<QAbstractButton>(panel, QStringLiteral("Option2"))->isChecked());
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral("0:00:00"));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComCurren")), QStringLiteral("0"));
    // The trailing blank in "0 " is part of the initial text and is compared exactly.
    EXPECT_EQ(textOf(panel, QStringLiteral("ComVolt")), QStringLiteral("0 "));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Fraline")));
    for (const char* name : {"comi", "Comv", "comzbzj", "Command10", "Comfzjz", "Command7",
                             "FraOrder", "ComPhaseAngle"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    bench.run(199);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    bench.run(20);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kPoll});
}

// Worked values: 0x2710 = 10000 at range 250 gives 10000 × 250 / 10000 = 250. Register 1 is
// 0x8064; with the top bit dropped it is 100, and 100 × 250 / 10000 = 2.5. Channel 13 is 0x1388 =
// 5000 at range 5, which gives 2.5. Channels 1–12 therefore use Text1(0) and 13–24 use Text1(1).
TEST_F(Ac24PanelTest, ShowsEachGroupScaledByItsRange) {
    module->setReg(0x0000, 0x2710);
    module->setReg(0x0001, 0x8064); // sign bit set: shown as its magnitude
    module->setReg(0x000C, 0x1388);
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("250"));
    setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("5"));
    pollOnce();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("250"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(2)")), QStringLiteral("2.5"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(13)")), QStringLiteral("2.5"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(24)")), QStringLiteral("0"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
}

// Each fault kind gets its own bench and panel, so one case's counters and queued faults cannot
// carry into the next.
TEST(Ac24PanelFailures, AWrongReplyIsCountedAndLeavesTheDisplay) {
    // 54 bytes, 52 bytes, nothing, a bad CRC, an exception.
    for (sim::FaultKind fault :
         {sim::FaultKind::Long, sim::FaultKind::Short, sim::FaultKind::Silence,
          sim::FaultKind::BadCrc, sim::FaultKind::Exception}) {
        PanelBench bench;
        sim::Module* module = bench.addStillModule(kAc24Address, QStringLiteral("ac24"));
        QPointer<Ac24Panel> panel = new Ac24Panel(bench.bench);
        module->setReg(0x0000, 1234);
        // The first poll, at 200 ms, succeeds and puts 1234 on screen as the baseline.
        bench.run(250);
        ASSERT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("1234"));
        // The register changes before the bad reply, so a display that updated from a bad reply
        // would show 4321.
        module->setReg(0x0000, 4321);
        bench.bus.queueFault(fault);
        ASSERT_TRUE(bench.runUntil(
            [&] { return textOf(panel, QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
        EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("1234"));
        // LabTX is still 1 after the failed poll: only the first, good exchange is counted there.
        EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
        EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
        PanelBench::closePanel(panel);
    }
}

TEST_F(Ac24PanelTest, TheEchoBoxShowsTheLastFailureAndIsClearedEachTick) {
    // The long reply fails this poll and writes the error text. The next, good poll must empty the
    // box again.
    bench.bus.queueFault(sim::FaultKind::Long); // 54 bytes
    pollOnce();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    pollOnce();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QString());
}

TEST_F(Ac24PanelTest, APollRepaintsTheBoxesThatChangedNotWhatLiesBehindThem) {
    // Maximizes the panel first so that Text3(7) is actually on screen.
    panel->resize(1366, 768); // a laptop's screen: the commands at the foot, the boxes above
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    pollOnce();
    QCoreApplication::processEvents();

    PaintCounter counter;
    auto* changed = child<QLineEdit>(panel, QStringLiteral("Text3(7)"));
    auto* unchanged = child<QLineEdit>(panel, QStringLiteral("Text3(8)"));
    // Collects every ancestor of the changed box up to and including the first enclosing
    // QGroupBox. A repaint of any of them would mean the update spread beyond the box itself.
    std::vector<QWidget*> frames; // what lies behind the boxes, up to their frame
    for (QWidget* w = changed->parentWidget(); w; w = w->parentWidget()) {
        frames.push_back(w);
        counter.watch(w);
        if (qobject_cast<QGroupBox*>(w)) {
            break;
        }
    }
    counter.watch(changed);
    counter.watch(unchanged);
    // A box that is not visible is never painted, so without this check the paint count below
    // could pass for the wrong reason.
    ASSERT_FALSE(changed->visibleRegion().isEmpty()) << "the box is in view";
    // Register 6 is channel 7, shown in Text3(7). Text3(8), channel 8, keeps its value and must
    // not repaint.
    module->setReg(6, 1234);
    pollOnce();
    QCoreApplication::processEvents();

    EXPECT_GE(counter.paints(changed), 1);
    EXPECT_EQ(counter.paints(unchanged), 0);
    for (QWidget* w : frames) {
        EXPECT_EQ(counter.paints(w), 0) << w->objectName().toStdString();
    }
}

TEST_F(Ac24PanelTest, DebugModeStopsThePollAndTheClockAndEnablesTheCommands) {
    // Gives the run clock time to reach one second before debug mode begins.
    bench.run(1500);
    enterDebug();
    bench.run(5000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    for (const char* name :
         {"comi", "Comv", "comzbzj", "Command10", "Comfzjz", "Command7", "FraOrder"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    // The clock still reads one second after 7 s of bench time, so entering debug mode stops it.
    // Its format now differs from the opening "0:00:00".
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 0: 0: 1"));
    click(panel, QStringLiteral("Option2"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    // Back in normal mode the poll timer restarts, and one poll lands within 210 ms.
    bench.run(210);
    EXPECT_EQ(bench.framesReceived().count(kPoll), 1);
}

TEST_F(Ac24PanelTest, ATickInFlightFinishesAfterDebugModeIsEntered) {
    // The reply comes after the exchange's time limit, so the tick is still running at 210 ms when
    // debug mode is requested.
    bench.bus.queueFault(sim::FaultKind::Late); // the reply comes after the time limit
    bench.run(210);
    ASSERT_TRUE(panel->tickRunning());
    click(panel, QStringLiteral("Option1"));
    bench.run(1100);
    // Debug mode does not abort the running tick: it times out on its own and counts one error,
    // and no new poll follows.
    EXPECT_FALSE(panel->tickRunning());
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    bench.run(5000);
    EXPECT_EQ(bench.framesReceived().count(kPoll), 1);
}

TEST_F(Ac24PanelTest, ChannelButtonsFillTheCommandBoxAndSingleChannelSendsIt) {
    enterDebug();
    // The channel buttons only write a number into checkoutsendtxt; ComI12 writes 24 and ComV3
    // writes 3. Nothing is sent until Comfzjz is clicked.
    click(panel, QStringLiteral("ComI12"));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("24"));
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{vendor(0x1A, 24, guard.first, guard.second)});
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 5 1A  =>24 05 CE 1A 18")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("5"));
    click(panel, QStringLiteral("ComV3"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 3, guard.first, guard.second));
    // Each Comfzjz reply here adds 5 to Labfhzj, so the count goes 5, then 10.
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("10")) << "accumulates";
}

TEST_F(Ac24PanelTest, ChannelsBeyond24SendNothingAndSayWhyOnTheStatusLine) {
    enterDebug();
    // The second value does not fit in 64 bits. It gets the same status-line refusal as 25, with
    // no prompt, no frame and no echo.
    for (const char* typed : {"25", "12345678901234567890"}) {
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        click(panel, QStringLiteral("Comfzjz"));
        bench.run(100);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_TRUE(bench.prompter.prompts().isEmpty()) << typed;
        EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QString()) << typed;
        EXPECT_EQ(textOf(panel, QStringLiteral("LabStatus")),
                  QStringLiteral("通道号“%1”超出1到24，命令未发送").arg(QLatin1String(typed)));
    }
}

TEST_F(Ac24PanelTest, ChannelTextsThatAreNoChannelAreRefusedWithAMessage) {
    enterDebug();
    // Zero, negative numbers, non-numbers, fractions and an empty box each raise exactly one
    // prompt. This differs from the status-line message used for numbers above 24.
    for (const char* typed : {"0", "-3", "abc", "1.5", ""}) {
        bench.prompter.clear();
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        click(panel, QStringLiteral("Comfzjz"));
        bench.run(100);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_EQ(bench.prompter.prompts().size(), 1) << typed;
    }
}

TEST_F(Ac24PanelTest, ZeroCalibrationEchoesAndDumpsWithTheBlankAfterEachByte) {
    enterDebug();
    click(panel, QStringLiteral("comi"));
    // The request half of the echo is written when the button is clicked, before the exchange
    // runs.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral(" 5 0A 30 =>"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{vendor(0x0A, 0x30, guard.first, guard.second)});
    const QString echo = textOf(panel, QStringLiteral("Text4"));
    EXPECT_TRUE(echo.startsWith(QStringLiteral(" 5 0A 30 =>05 CE 0A 30 00 ")));
    // Each reply byte is dumped as two hex digits and a blank, so 38 bytes add 38 × 3 = 114
    // characters after the request part.
    EXPECT_EQ(echo.size(), QStringLiteral(" 5 0A 30 =>").size() + 38 * 3);
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("38"));
    click(panel, QStringLiteral("Comv"));
    bench.run(100);
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 5 CE 0A 31 =>05 CE 0A 31")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("38")) << "set, not added";
}

TEST_F(Ac24PanelTest, RatedValueCommandsAskFirst) {
    enterDebug();
    // Cancel on the confirmation prompt must stop the command before any frame is written.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts()[0].text,
              QStringLiteral("你确定要校准额定值吗？按ENTER确认"));
    EXPECT_EQ(bench.prompter.prompts()[0].title, QStringLiteral("产品校准"));
    EXPECT_EQ(bench.prompter.prompts()[0].buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(bench.prompter.prompts()[0].icon, Prompter::Icon::Warning);

    click(panel, QStringLiteral("comzbzj")); // the scripted prompter answers OK
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 0x32, guard.first, guard.second));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 5 1A 32 => 05 CE 1A 32")));
    click(panel, QStringLiteral("Command10"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 0x33, guard.first, guard.second));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 26 1A 33 => 05 CE 1A 33")));
    // 76 is the byte count after the comzbzj and Command10 replies together.
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("76"));
}

TEST_F(Ac24PanelTest, NoReplyLeavesTheRequestEchoAlone) {
    enterDebug();
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("7"));
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Comfzjz"));
    // Silence lets the whole wait expire; the request echo, with the typed 7, stays and the byte
    // count stays 0.
    bench.run(14000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral(" 5 1A  =>7"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("0"));
}

TEST_F(Ac24PanelTest, AShortCalibrationReplyIsDumpedAsFarAsItGoes) {
    enterDebug();
    // Short cuts the 38-byte calibration reply to 37 bytes. Those 37 bytes are still counted and
    // dumped, at three characters each.
    bench.bus.queueFault(sim::FaultKind::Short); // 37 of 38 bytes
    click(panel, QStringLiteral("comi"));
    bench.run(14000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("37"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")).size(),
              QStringLiteral(" 5 0A 30 =>").size() + 37 * 3);
}

TEST_F(Ac24PanelTest, InitialPhaseSendsTheTypedValueAndRefusesWhatIsNoByte) {
    enterDebug();
    click(panel, QStringLiteral("Command7"));
    bench.run(100);
    // With Txt_Phase left as the panel opened it, Command7 sends 20 as the first data byte.
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 0x37, 20, guard.second));
    // The first six reply bytes, 18 characters, are checked exactly; the rest of the echo is
    // compared with itself.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral("05 CE 1A 37 00 00 ") +
                  textOf(panel, QStringLiteral("Text4")).mid(18));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    bench.clearFrames();
    // 256 and -1 fall outside a byte, and "2x" and the empty text are not numbers. Each raises one
    // prompt and sends nothing.
    for (const char* typed : {"256", "-1", "2x", ""}) {
        bench.prompter.clear();
        setText(panel, QStringLiteral("Txt_Phase"), QLatin1String(typed));
        click(panel, QStringLiteral("Command7"));
        bench.run(100);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_EQ(bench.prompter.prompts().size(), 1) << typed;
    }
}

TEST_F(Ac24PanelTest, ClearButtonsEmptyTheEchoAndTheByteCount) {
    enterDebug();
    click(panel, QStringLiteral("comi"));
    bench.run(100);
    // Command6 zeroes the byte count and Command2 empties the echo, each separately.
    click(panel, QStringLiteral("Command6"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("0"));
    click(panel, QStringLiteral("Command2"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QString());
}

TEST_F(Ac24PanelTest, ClosedWhileAnExchangeWaitsNeitherCrashesNorGetsTheLateReply) {
    bench.bus.queueFault(sim::FaultKind::Late);
    bench.run(210);
    ASSERT_TRUE(panel->tickRunning());
    // Closing deletes the panel at once while the late reply is still pending; the QPointer
    // turning null proves it.
    PanelBench::closePanel(panel);
    EXPECT_TRUE(panel.isNull());
    bench.run(5000);
    EXPECT_EQ(bench.framesReceived().count(kPoll), 1);
    // After the close the exchange ends and is free, and no more polls go out.
    EXPECT_FALSE(bench.exchange().busy());
}

TEST_F(Ac24PanelTest, ClosedWhileACalibrationWaits) {
    enterDebug();
    bench.bus.queueFault(sim::FaultKind::Late);
    click(panel, QStringLiteral("comi"));
    // The panel closes 10 ms into a calibration whose reply arrives late; the 15 s run outlasts
    // its wait.
    bench.run(10);
    PanelBench::closePanel(panel);
    bench.run(15000);
    EXPECT_FALSE(bench.exchange().busy());
}

TEST_F(Ac24PanelTest, TheCatalogOpensIt) {
    const PanelEntry* entry = findPanel(QStringLiteral("Ac24Panel"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title, Ac24Panel::kTitle);
    // The catalog factory must return an Ac24Panel that deletes itself when closed; closePanel
    // depends on that.
    QPointer<QWidget> other = entry->make(bench.bench);
    EXPECT_NE(qobject_cast<Ac24Panel*>(other), nullptr);
    EXPECT_TRUE(other->testAttribute(Qt::WA_DeleteOnClose));
    PanelBench::closePanel(other);
}

} // namespace

namespace {

TEST(Ac24PanelOnTheDemoBus, ShowsLiveValuesCountsAndDumps) {
    PanelBench bench;
    const std::vector<sim::DemoModule> demo = sim::demoModules();
    for (const sim::DemoModule& m : demo) {
        // Every demo module is put on the bus, so the ac24 panel must pick out its own module by
        // the selected address.
        bench.addModule(m.address, m.profile);
    }
    const auto ac24 = std::find_if(demo.begin(), demo.end(),
                                   [](const sim::DemoModule& m) { return m.profile == "ac24"; });
    ASSERT_NE(ac24, demo.end());
    bench.selectModule(ac24->address);
    ASSERT_EQ(panelForModel(bench.state.CurrentModel), QStringLiteral("Ac24Panel"));
    QPointer<QWidget> panel = findPanel(QStringLiteral("Ac24Panel"))->make(bench.bench);
    // At 200 ms a poll, 1010 ms covers the polls at 200, 400, 600, 800 and 1000, hence LabTX 5.
    bench.run(1010);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("5"));
    const QString first = textOf(panel, QStringLiteral("Text3(1)"));
    EXPECT_FALSE(first.isEmpty());
    bench.run(5000);
    EXPECT_NE(textOf(panel, QStringLiteral("Text3(1)")), first) << "the values move";
    click(panel, QStringLiteral("Option1"));
    bench.run(1000);
    click(panel, QStringLiteral("comi"));
    bench.run(100);
    // The demo module answers the zero calibration with the full 38 bytes.
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("38"));
    PanelBench::closePanel(panel);
}

} // namespace
