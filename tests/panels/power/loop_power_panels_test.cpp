// The multi-loop three-phase power panels against their simulated modules: the two reads of
// Power3pLoopPanel with their own reply cells, the channel pairs of Power3pLoop4Panel, and the
// phase calibration at 60° of the twelve phase channels, manual and automatic.
#include <QCheckBox>

#include "panels/power/power3p_loop4_panel.h"
#include "panels/power/power3p_loop_panel.h"
#include "power_panel_fixture.h"

namespace {

// Helpers that both loop panel fixtures share on top of PowerPanelTest.
template <typename P> class LoopPanelTest : public PowerPanelTest<P> {
protected:
    using PowerPanelTest<P>::PowerPanelTest;

    // The expected phase frame: function 0x2A, channel byte 0x40 + channel (channel 5 gives 0x45),
    // the phase code, then guard.second from the fixture.
    QByteArray phaseFrame(int channel, std::uint8_t code) const {
        return this->vendor(0x2A, static_cast<std::uint8_t>(0x40 + channel), code,
                            this->guard.second);
    }
    // Checking Check_Phase selects manual mode; unchecked, the phase button runs automatically.
    void setManual(bool manual) {
        this->panel->template control<QCheckBox>(QStringLiteral("Check_Phase"))->setChecked(manual);
    }
    // Runs the phase button's automatic run to its end.
    void runAutomatically() {
        setManual(false);
        click(this->panel, QStringLiteral("ComPhaseAngle"));
        this->bench.run(30000);
    }
};

class Power3pLoopPanelTest : public LoopPanelTest<Power3pLoopPanel> {
protected:
    Power3pLoopPanelTest() : LoopPanelTest("power3p-loop", 65) {}
    // The second read of each tick, 36 registers from 0x0041; tests wait for it to know that a
    // whole tick has run.
    const QByteArray kPhaseRead = modbus::readRegisters(kAddress, 0x0041, 36);
    // Fills Text3(61) to Text3(72), the power-factor boxes of channels 1 to 12 that the 60° check
    // reads.
    void setFactors(const QString& shown) {
        for (int k = 1; k <= 12; ++k) {
            setText(panel, QStringLiteral("Text3(%1)").arg(60 + k), shown);
        }
    }
};

class Power3pLoop4PanelTest : public LoopPanelTest<Power3pLoop4Panel> {
protected:
    Power3pLoop4PanelTest() : LoopPanelTest("power3p-loop4", 73) {}
};

// Box indexes equal the register for the first read and the register minus 16 for the second,
// which starts at 0x0041 = 65: register 65 lands in box 49 and register 77 in box 61.
TEST_F(Power3pLoopPanelTest, EachReadKeepsItsOwnCellsSoTheEnergiesStayTheLoopsOwn) {
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-75677/75637   2路/4回路三相功率产品测试窗口"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("100"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    setRegs(0, {0x0003, 5000, 10000}); // switch input, frequency, VA
    setRegs(17, {0xEC78});             // P1总 backwards, three times full scale
    setRegs(33, {0x0000, 7200});       // kWH1
    setRegs(65, {5000});               // PA1
    setRegs(77, {5000});               // COSA1
    setRegs(98, {0x1234, 0x5678});     // registers the panel does not show
    pollOnce();
    ASSERT_TRUE(bench.runUntil([&] { return bench.framesReceived().contains(kPhaseRead); }, 3000));
    bench.run(100);
    // Worked: 0xEC78 is -5000 as a signed register and shows -750.0000; 7200 counts at 100 V and 5
    // A show 1.0000; 5000 of 10000 shows +0.5000 as a power factor and +250.0000 as power, half of
    // 100 V × 5 A.
    const std::pair<int, const char*> expected[] = {
        {0, "3"},       {1, "50"},         {2, "100"},      {17, "-750.0000"},
        {33, "1.0000"}, {49, "+250.0000"}, {61, "+0.5000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    // A short first reply fails its test; the energies come again from the last good first
    // read, never from the bytes the second read brought.
    setRegs(33, {0x0000, 0x0000});
    bench.clearFrames();
    // The short reply fails the first read once, which LabErr counts.
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
    ASSERT_TRUE(bench.runUntil([&] { return bench.framesReceived().contains(kPhaseRead); }, 3000))
        << "the second read still runs";
    bench.run(100);
    EXPECT_EQ(box(33), QStringLiteral("1.0000"));
}

// For each typed factor, all twelve channels get the same code in channel order: +0.5000 gives 24
// and +0.5090 gives 238. Each run ends with the finish text in Text4 and comi enabled again.
TEST_F(Power3pLoopPanelTest, AutomaticRunSendsEveryChannelItsCodeInOrder) {
    enterDebug();
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("1"));
    for (const auto& [shown, code] : {std::pair{"+0.5000", 24}, std::pair{"+0.5090", 238}}) {
        bench.clearFrames();
        setFactors(QLatin1String(shown));
        runAutomatically();
        QList<QByteArray> expected;
        for (int k = 1; k <= 12; ++k) {
            expected << phaseFrame(k, static_cast<std::uint8_t>(code));
        }
        EXPECT_EQ(bench.framesReceived(), expected) << shown;
        EXPECT_TRUE(text(QStringLiteral("Text4")).endsWith(QStringLiteral("校准结束"))) << shown;
    }
    EXPECT_TRUE(promptTexts().isEmpty()) << "a run where every channel passed says nothing";
    EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
}

// Channel 3 reads +0.7071 instead of +0.5000, so in manual and automatic mode alike nothing is
// sent and only the 60° prompt appears.
TEST_F(Power3pLoopPanelTest, TheSelectedChannelMustReadSixtyDegreesInBothModes) {
    enterDebug();
    setFactors(QStringLiteral("+0.5000"));
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("3"));
    setText(panel, QStringLiteral("Text3(63)"), QStringLiteral("+0.7071"));
    for (bool manual : {true, false}) {
        bench.prompter.clear();
        setManual(manual);
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(1500);
        EXPECT_TRUE(bench.framesReceived().isEmpty());
        EXPECT_EQ(promptTexts(),
                  QStringList{QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！")});
    }
    // Channels past twelve have no power-factor box behind them.
    bench.prompter.clear();
    // Channel 13 is outside 1 to 12 and is rejected with the range prompt before any frame.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("13"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(500);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("通道号须为1到12之间的整数！")});
}

// While running, the button shows its stop caption and comi is disabled; a second click ends the
// run after channels 1 and 3 (channel 2 has no code for -0.5000), and one report prompt follows.
TEST_F(Power3pLoopPanelTest, ASecondClickStopsTheRunAndTheReportSaysWhatWasDone) {
    enterDebug();
    setFactors(QStringLiteral("+0.5000"));
    setText(panel, QStringLiteral("Text3(62)"), QStringLiteral("-0.5000")); // no code for it
    setManual(false);
    click(panel, QStringLiteral("ComPhaseAngle"));
    EXPECT_EQ(text(QStringLiteral("ComPhaseAngle")), QStringLiteral("停止相位调试"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi"))) << "other commands wait for the run";
    bench.run(2500); // channel 1 sent, channel 2 skipped, channel 3 sent
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(3000);
    EXPECT_EQ(bench.framesReceived().size(), 2);
    EXPECT_EQ(text(QStringLiteral("ComPhaseAngle")), QStringLiteral("相位调试(60度)"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
    ASSERT_EQ(promptTexts().size(), 1);
    EXPECT_TRUE(promptTexts().first().startsWith(QStringLiteral("相位自动(60度)校准: ")));
}

// Raw values read as parts of 10000 of the typed range: 5000 gives 2.5 against 5 A, 10000 gives
// 100 V, 2000 gives 20. Registers 23, 24 and 28 land one box up, while from register 47 on boxes
// sit three lower, so 4998 shows 49.98 in box 45.
TEST_F(Power3pLoop4PanelTest, DecodesTheChannelPairsAndTheLoops) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75787 4回路三相组合功率采集器测试窗口"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("100"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    setRegs(0, {5000, 10000});      // I1 (also the switch box, unscaled), V1
    setRegs(23, {2000});            // V12
    setRegs(24, {0xEC78});          // P1总
    setRegs(28, {0x0000, 7200});    // kWH1
    setRegs(47, {0xFFFF});          // PC4
    setRegs(48, {4998, 100, 0, 0}); // F, Q总1
    setRegs(53, {0x2710});          // COS总1
    pollOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "5000"},    {1, "2.5"},      {2, "100"},    {24, "20"},       {25, "-750.0000"},
        {29, "1.0000"}, {44, "-0.0500"}, {45, "49.98"}, {46, "+15.0000"}, {50, "+1.0000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
}

// Half of the 36 V range is 18: channel 2 at 17.9 is skipped, channel 3 at 18.1 is sent and
// channel 12 at 0 is skipped, so code 24 goes to channels 1 and 3 to 11.
TEST_F(Power3pLoop4PanelTest, AutomaticRunSkipsChannelsBelowHalfTheVoltageRange) {
    enterDebug();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("36"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    for (int c = 1; c <= 12; ++c) {
        setText(panel, QStringLiteral("Text3(%1)").arg(2 * c), QStringLiteral("36"));
        setText(panel, QStringLiteral("Text3(%1)").arg(32 + c), QStringLiteral("+90.0000"));
    }
    setText(panel, QStringLiteral("Text3(4)"), QStringLiteral("17.9")); // channel 2
    setText(panel, QStringLiteral("Text3(6)"), QStringLiteral("18.1")); // channel 3
    setText(panel, QStringLiteral("Text3(24)"), QStringLiteral("0"));   // channel 12
    runAutomatically();
    QList<QByteArray> expected;
    for (int k = 1; k <= 11; ++k) {
        if (k != 2) {
            expected << phaseFrame(k, 24);
        }
    }
    EXPECT_EQ(bench.framesReceived(), expected);
    // With channel 12 unsent, the finish text is not written, and the single report names the
    // skipped channels.
    EXPECT_FALSE(text(QStringLiteral("Text4")).contains(QStringLiteral("校准结束")))
        << "channel 12 was not sent";
    ASSERT_EQ(promptTexts().size(), 1);
    EXPECT_TRUE(promptTexts().first().contains(QStringLiteral("2"))) << "the report names them";
}

// Manual mode sends the code typed in Txt_Phase, 30 for channel 5, with no factor check.
TEST_F(Power3pLoop4PanelTest, ManualModeSendsTheTypedCodeWithoutATest) {
    enterDebug();
    setManual(true);
    setText(panel, QStringLiteral("Txt_Phase"), QStringLiteral("30"));
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("5"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(700);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{phaseFrame(5, 30)});

    // Without ranges there is no full-scale power to divide by.
    bench.clearFrames();
    // A zero current range makes the automatic run stop with one prompt before any frame.
    setText(panel, QStringLiteral("Text2"), QStringLiteral("0"));
    runAutomatically();
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(promptTexts().size(), 1);
    // Clicking both relay buttons and running for 2500 still puts nothing on the line.
    for (const char* relay : {"Command8", "Command11"}) {
        click(panel, QLatin1String(relay));
    }
    bench.run(2500);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "this module's relay buttons do nothing";
}

} // namespace
