// Power7Panel against a simulated seven-channel power module.
#include "panels/power/power7_panel.h"
#include "panels/power/sixty_degree_phase.h"
#include "power_panel_fixture.h"

namespace {

// Runs Power7Panel on the fixture, which polls 64 registers from address 1 every 100 ms. It covers
// decoding, failed replies, the range write and its checks, the energy clear, and single and
// automatic phase calibration at 60°. Box k shows register k−1. Voltages and currents drop bit 15
// and scale by the Text1 or Text2 range over 10000. Powers and power factors read bit 15 as a
// two's-complement sign, and energies are 32-bit counts scaled by both ranges over 3,600,000.
// Calibration tests first read power factors in with a poll, then enter debug mode so no poll
// frame mixes with the frames checked.
class Power7PanelTest : public PowerPanelTest<Power7Panel> {
protected:
    Power7PanelTest() : PowerPanelTest("power7", 64) {}

    // Channel k's power factor register (k from 1).
    void setFactor(int channel, std::uint16_t raw) {
        // Power factors start at register 22, so channel 1 lands at 22 and channel 7 at 28, as in
        // the decode test.
        module->setReg(static_cast<std::uint16_t>(21 + channel), raw);
    }
    // The command byte is 0x40 plus the channel, so channel 3 gives 0x43, the byte that follows 01
    // CE 2A in the Text4 echo.
    QByteArray phaseFrame(int channel, std::uint8_t code) const {
        return vendor(0x2A, static_cast<std::uint8_t>(0x40 + channel), code, guard.second);
    }
    // Counts only write frames, found by the function byte after the address, so polls sent in
    // read mode do not count.
    int writes() const {
        int n = 0;
        for (const QByteArray& frame : bench.framesReceived()) {
            n += frame.at(1) == modbus::kWriteRegisters ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Power7PanelTest, OpensWithTheModuleRangesAndPollsEveryHundredMilliseconds) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75567 7路单相功率产品测试窗口"));
    EXPECT_EQ(panel->pollInterval(), 100);
    // The ranges open as 250 and 5; the decode scaling in the tests below relies on these values.
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("5"));
    // Calibration controls stay disabled until debug mode, while the energy clear, automatic run
    // and range write buttons can be used at once.
    for (const char* name : {"comi", "Comv", "Comfzjz", "comzbzj", "Command7", "ComPhaseAngle",
                             "Command10", "FraOrder"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    for (const char* name : {"Command4", "Command5", "Command8"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    // One poll interval fits in 110 ms, so exactly one poll frame is seen.
    bench.run(110);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{poll()});
}

TEST_F(Power7PanelTest, DecodesVoltagesPowersAndEnergiesWithTheirSigns) {
    setRegs(0, {10000, 0x8064});   // V1 full scale; V2 with its sign bit set
    setRegs(7, {5000});            // I1
    setRegs(14, {0x9C40});         // frequency: all 16 bits count
    setRegs(15, {5000});           // P1
    setRegs(21, {0xEC78});         // P7, backwards
    setRegs(22, {5000});           // PF1
    setRegs(28, {0xEC78});         // PF7
    setRegs(35, {0xFFFF});         // Q7
    setRegs(36, {0x8001, 0x0000}); // +kWh1: bit 31 is no part of the count
    setRegs(62, {0x0000, 3600});   // -kWh7
    pollOnce();
    // Worked numbers with ranges 250 and 5: 0x8064 drops bit 15 to 100, and 100 / 10000 × 250 =
    // 2.5. P1 is 5000 / 10000 × 250 × 5 = +625. Q7 0xFFFF is -1, giving -1 / 10000 × 1250 =
    // -0.125. +kWh1 becomes 0x00010000 = 65536, and 65536 × 1250 / 3,600,000 = 22.7556. -kWh7 is
    // 3600 × 1250 / 3,600,000 = 1.25.
    const std::pair<int, const char*> expected[] = {
        {1, "250"},        {2, "2.5"},        {8, "2.5"},      {15, "400"},
        {16, "+625.0000"}, {22, "-625.0000"}, {23, "+0.5000"}, {29, "-0.5000"},
        {36, "-0.1250"},   {37, "22.7556"},   {50, "1.2500"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    // LabTX reads 1 after the single poll handled.
    EXPECT_EQ(text(QStringLiteral("LabTX")), QStringLiteral("1"));
}

TEST_F(Power7PanelTest, AShortReplyKeepsTheValuesAndRedrawsTheEnergiesOfTheLastReply) {
    // First a good reply: 4000 shows as 100 and energy 3600 as 1.2500.
    setRegs(0, {4000});
    setRegs(36, {0, 3600});
    pollOnce();
    ASSERT_EQ(box(37), QStringLiteral("1.2500"));
    // New register values that the short reply never delivers.
    setRegs(0, {8000});
    setRegs(36, {0, 7200});
    setText(panel, QStringLiteral("Text2"), QStringLiteral("10")); // energies follow the ranges
    // A full reply to 64 registers is 133 bytes (address, function, byte count, 128 data bytes and
    // 2 CRC bytes), so 132 is one byte short.
    bench.bus.queueFault(sim::FaultKind::Short);                   // 132 bytes
    // A short reply fails once its time is up.
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("LabTX")), QStringLiteral("1"));
    // Box 1 keeps 4000 / 10000 × 250 = 100 from the good reply. Box 37 redraws the kept raw 3600
    // with the new ranges: 3600 × 250 × 10 / 3,600,000 = 2.5.
    EXPECT_EQ(box(1), QStringLiteral("100"));
    EXPECT_EQ(box(37), QStringLiteral("2.5000"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

// With the first poll silenced no full reply has come yet, so box 37 stays empty rather than
// showing a computed energy.
TEST_F(Power7PanelTest, NoEnergiesAreShownBeforeAReplyArrivedInFull) {
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(1200);
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(box(37), QString());
}

TEST_F(Power7PanelTest, RangeWriteSendsBothRangesAndReportsTheOutcome) {
    bench.clearFrames();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("250"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    // Set to zero so that 250 in the bench state can only come from the write.
    bench.state.VoltageRange = 0;
    click(panel, QStringLiteral("Command8"));
    bench.run(500);
    // Register 0x0053 and two registers: 0x00FA = 250 and 0x0005 = 5. The test uses contains
    // because polls also go out in read mode.
    EXPECT_TRUE(bench.framesReceived().contains(framed("01 10 00 53 00 02 04 00 FA 00 05")));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("模块配置成功!")});
    EXPECT_EQ(bench.prompter.prompts().at(0).title, QStringLiteral("成功!"));
    EXPECT_EQ(bench.state.VoltageRange, 250);
    EXPECT_EQ(bench.state.CurrentRange, 5);

    // A module that does not answer: the ranges typed are kept all the same.
    enterDebug();
    bench.prompter.clear();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("500"));
    // The silence falls on the range write itself, since debug mode stops the polls.
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Command8"));
    bench.run(500);
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("模块配置失败!")});
    EXPECT_EQ(bench.prompter.prompts().at(0).icon, Prompter::Icon::Critical);
    // The bench state holds the typed 500 even though the write got no answer.
    EXPECT_EQ(bench.state.VoltageRange, 500);
}

TEST_F(Power7PanelTest, RangesThatDoNotFitAreRefusedBeforeAnythingChanges) {
    // 65536 and above get their own message. 40000 fits 16 bits but not 0 to 32767, and it shares
    // the second message with negatives, fractions and text.
    const std::pair<const char*, const char*> cases[] = {
        {"65536", "数据超范围，应小于65536!"},       {"70000", "数据超范围，应小于65536!"},
        {"40000", "量程值须为0到32767之间的整数！"}, {"-5", "量程值须为0到32767之间的整数！"},
        {"2.5", "量程值须为0到32767之间的整数！"},   {"abc", "量程值须为0到32767之间的整数！"},
    };
    for (const auto& [typed, message] : cases) {
        bench.prompter.clear();
        bench.clearFrames();
        // Preset to 7 so any change would show that a write went through.
        bench.state.VoltageRange = 7;
        setText(panel, QStringLiteral("Text1"), QString::fromUtf8(typed));
        click(panel, QStringLiteral("Command8"));
        bench.run(300);
        EXPECT_EQ(writes(), 0) << typed;
        EXPECT_EQ(promptTexts(), QStringList{QString::fromUtf8(message)}) << typed;
        EXPECT_EQ(bench.state.VoltageRange, 7) << typed;
    }
}

TEST_F(Power7PanelTest, EnergyClearShowsTheReplyAndPutsThePollBackAsItWas) {
    setRegs(36, {0, 3600});
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    bench.run(100);
    // The energy clear writes 0 to register 0x00E0.
    const QByteArray clear = framed("01 10 00 E0 00 01 02 00 00");
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{clear});
    // The expected reply is the standard write-multiple reply: the first six request bytes plus
    // CRC, 8 bytes in all, which is what Labfhzj shows.
    const QByteArray reply = modbus::closed(clear.left(6));
    EXPECT_EQ(text(QStringLiteral("Text4")), QString::fromLatin1(reply.toHex().toUpper()));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    // Register 37, the low half of +kWh1 that was set to 3600, reads 0 after the clear.
    EXPECT_EQ(module->reg(37), 0);
    bench.run(2000);
    EXPECT_EQ(polls(), 0) << "debug mode stays without polling";

    // Option2 returns to read mode, and after the next clear, polls resume at the 100 ms rate:
    // five or more in 1000 ms.
    click(panel, QStringLiteral("Option2"));
    click(panel, QStringLiteral("Command4"));
    bench.run(1000);
    EXPECT_GE(polls(), 5) << "read mode polls again";
}

TEST_F(Power7PanelTest, SingleChannelPhaseCalibrationAtSixtyDegrees) {
    // Only channel 3 is calibrated here. Its 4910 is close enough to 60° to compute a code.
    setFactor(3, 4910);
    setFactor(4, 0xEC78); // -0.5000
    setFactor(5, 5052);   // a code below zero
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComI5")); // "C3"
    ASSERT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("3"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(500);
    // Code 62 comes from channel 3's factor of 0.4910, and the frame ends with the second guard
    // byte.
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{phaseFrame(3, 62)});
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("01 CE 2A 43 ")));
    // Eight reply bytes, each shown as two hex digits and a space, make 24 characters.
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), 8 * 3);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));

    // Ticked "相位手动": the typed value goes out as it is; the reading must still be at 60°.
    child<QAbstractButton>(panel, QStringLiteral("Check_Phase"))->setChecked(true);
    setText(panel, QStringLiteral("Txt_Phase"), QStringLiteral("30"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(500);
    // With Check_Phase ticked, the typed 30 replaces the computed code.
    EXPECT_EQ(bench.lastFrame(), phaseFrame(3, 30));
}

TEST_F(Power7PanelTest, PhaseCalibrationRefusesWhatItCannotSend) {
    setFactor(3, 4910);
    setFactor(4, 0xEC78);
    setFactor(5, 5052);
    pollOnce();
    enterDebug();
    const QString notAtSixty = QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！");
    struct Case {
        const char* channel;
        bool manual;
        const char* typed;
        QString message;
    };
    // Channel 4 at -0.5 fails the 60° check by its sign, and channel 5's 5052 gets the
    // out-of-range message. Channels outside 1 to 7 and manual codes outside 0 to 255 are refused
    // before any frame is sent.
    const Case cases[] = {
        {"4", false, "24", notAtSixty},
        {"5", false, "24", QStringLiteral("相位偏差超出可校准范围,未发送相位校准命令！")},
        {"22", false, "24", QStringLiteral("通道号须为1到7之间的整数！")},
        {"0", false, "24", QStringLiteral("通道号须为1到7之间的整数！")},
        {"x", false, "24", QStringLiteral("通道号须为1到7之间的整数！")},
        {"3", true, "300", QStringLiteral("相位值须为0到255之间的整数！")},
        {"3", true, "-1", QStringLiteral("相位值须为0到255之间的整数！")},
    };
    for (const Case& c : cases) {
        bench.prompter.clear();
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(c.channel));
        child<QAbstractButton>(panel, QStringLiteral("Check_Phase"))->setChecked(c.manual);
        setText(panel, QStringLiteral("Txt_Phase"), QLatin1String(c.typed));
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(500);
        // No frame at all goes out, since debug mode also stops polls.
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << c.channel;
        EXPECT_EQ(promptTexts(), QStringList{c.message}) << c.channel;
    }
}

TEST_F(Power7PanelTest, AutomaticRunCalibratesEveryChannelAtSixtyAndReportsTheRest) {
    // Channels 1 to 6 sit near 0.5; channel 7 is -0.5, which the run skips.
    const std::uint16_t factors[] = {5000, 4990, 5010, 4980, 5020, 5000, 0xEC78};
    for (int k = 1; k <= 7; ++k) {
        setFactor(k, factors[k - 1]);
    }
    pollOnce();
    enterDebug();
    for (int k = 0; k < 4; ++k) {
        // Four answered exchanges come first. The fifth, channel 5's frame, is silenced, and
        // channel 6 is answered normally again.
        bench.bus.queueFault(sim::FaultKind::None);
    }
    bench.bus.queueFault(sim::FaultKind::Silence); // channel 5 does not answer
    click(panel, QStringLiteral("Command5"));
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("停止相位自动"));
    bench.run(20000);
    QList<QByteArray> sent;
    for (int k = 1; k <= 6; ++k) {
        // The expected codes come from the same sixty_degree::code the panel uses, applied to
        // factor / 10000.
        sent << phaseFrame(k, *sixty_degree::code(factors[k - 1] / 10000.0));
    }
    EXPECT_EQ(bench.framesReceived(), sent);
    EXPECT_EQ(promptTexts(),
              QStringList{QStringLiteral("相位自动(60度)校准: 通过: 1 2 3 4 6; 失败: 5; 跳过: 7")});
    // The echo left in Text4 is channel 6's, the last one answered.
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("01 CE 2A 46 ")));
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("相位自动(60度)"));
    EXPECT_EQ(polls(), 0) << "the run leaves debug mode as it was";
}

TEST_F(Power7PanelTest, AutomaticRunOfSevenGoodChannelsEndsWithTheClosingWord) {
    for (int k = 1; k <= 7; ++k) {
        setFactor(k, 5000);
    }
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Command5"));
    bench.run(6500);
    EXPECT_EQ(bench.framesReceived().size(), 7) << "one second apart";
    // The extra time lets the closing word follow the last echo.
    bench.run(2000);
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("01 CE 2A 47 ")));
    EXPECT_TRUE(text(QStringLiteral("Text4")).endsWith(QStringLiteral("校准结束")));
    // When every channel passes there is no summary prompt.
    EXPECT_TRUE(promptTexts().isEmpty());
}

TEST_F(Power7PanelTest, AutomaticRunNeedsAChannelAtSixtyAndStopsOnASecondClick) {
    for (int k = 1; k <= 7; ++k) {
        setFactor(k, 7071);
    }
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Command5"));
    // With every factor at 0.7071 no channel is near 60°, so nothing is sent.
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(promptTexts(),
              QStringList{QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！")});

    for (int k = 1; k <= 7; ++k) {
        setFactor(k, 5000);
    }
    // Option2 brings polls back so the new factors of 5000 reach the panel before debug mode is
    // entered again.
    click(panel, QStringLiteral("Option2"));
    pollOnce();
    enterDebug();
    bench.prompter.clear();
    click(panel, QStringLiteral("Command5"));
    bench.run(1500);
    // A second click during the run stops it, and no frame follows in the next 10000 ms.
    click(panel, QStringLiteral("Command5"));
    const int sent = bench.framesReceived().size();
    bench.run(10000);
    EXPECT_EQ(bench.framesReceived().size(), sent);
    ASSERT_EQ(promptTexts().size(), 1);
    EXPECT_TRUE(promptTexts().at(0).contains(QStringLiteral("已取消")));
}

TEST_F(Power7PanelTest, ClosingDuringTheAutomaticRunStopsItQuietly) {
    for (int k = 1; k <= 7; ++k) {
        setFactor(k, 5000);
    }
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Command5"));
    bench.run(1500);
    // Closing mid-run sends nothing more, shows no prompt and leaves the exchange idle.
    PanelBench::closePanel(panel);
    const int sent = bench.framesReceived().size();
    bench.run(10000);
    EXPECT_EQ(bench.framesReceived().size(), sent);
    EXPECT_TRUE(promptTexts().isEmpty());
    EXPECT_FALSE(bench.exchange().busy());
}

TEST_F(Power7PanelTest, CalibrationCommandsSendTheirFrames) {
    enterDebug();
    // Comv stays disabled even in debug mode.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comv")));
    // The typed channel 14 goes out as Comfzjz's command byte.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("14"));
    // Each entry holds a button, the one frame it must send and the reply length Labfhzj must then
    // show.
    const std::tuple<const char*, QByteArray, int> cases[] = {
        {"comi", vendor(0x0A, 0x30, guard.first, guard.second), 42},
        {"comzbzj", vendor(0x1A, 0x32, guard.first, guard.second), 21},
        {"Command10", vendor(0x1A, 0x33, guard.first, guard.second), 21},
        {"Comfzjz", vendor(0x1A, 14, guard.first, guard.second), 5},
        {"Command7", vendor(0x1A, 0x37, 24, guard.second), 8},
    };
    for (const auto& [button, frame, replyLength] : cases) {
        bench.clearFrames();
        click(panel, QStringLiteral("Command6"));
        click(panel, QLatin1String(button));
        bench.run(14000);
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{frame}) << button;
        EXPECT_TRUE(text(QStringLiteral("Text4")).contains(QStringLiteral("01 CE"))) << button;
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QString::number(replyLength)) << button;
    }
}

} // namespace
