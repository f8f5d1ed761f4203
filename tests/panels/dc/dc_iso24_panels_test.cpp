// DcIso24Panel and DcIso24APanel against simulated isolated 24-channel modules.
#include "dc_panel_fixture.h"
#include "panels/dc/dc_iso24_panels.h"
#include "sim_line/sim_port.h"
#include "workbench/prompter.h"

namespace {

class DcIso24PanelTest : public DcPanelTest<DcIso24Panel> {
protected:
    // The 24-channel panels start at register 0x0000 with 24 channels.
    DcIso24PanelTest() : DcPanelTest("dciso24", 0x0000, 24) {}
};

class DcIso24APanelTest : public DcPanelTest<DcIso24APanel> {
protected:
    DcIso24APanelTest() : DcPanelTest("dciso24a", 0x0000, 24) {}
};

TEST_F(DcIso24PanelTest, ShowsEachGroupByTheRangesTheModuleWasFoundWith) {
    bench.state.VoltageRange = 250;
    bench.state.CurrentRange = 5;
    // In the boxes read here, box(1) holds register 0x0000. 0x2710 gives 10000 × 250 / 10000 =
    // 250, and 0x8064 loses bit 15 to give 100 × 250 / 10000 = 2.5.
    setRegs(0x0000, {0x2710, 0x8064}); // the sign bit is not part of the value
    // Register 0x000C lands in box(13) and is scaled by the current range: 5000 × 5 / 10000 = 2.5.
    setRegs(0x000C, {0x1388});
    open();
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-77378/77373/77379 24路全隔离直流产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text1(0)")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text1(1)")), QStringLiteral("5"));
    pollOnce();
    EXPECT_EQ(box(1), QStringLiteral("250"));
    EXPECT_EQ(box(2), QStringLiteral("2.5"));
    EXPECT_EQ(box(13), QStringLiteral("2.5"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));

    // The fault is queued before the register changes, so a correct read of 0 would show up as a
    // changed box(1).
    bench.bus.queueFault(sim::FaultKind::Short);
    module->setReg(0x0000, 0);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
    EXPECT_EQ(box(1), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

TEST_F(DcIso24PanelTest, DebugModeEnablesItsCalibrationsButNotTheInitialPhase) {
    open();
    enterDebug();
    for (const char* name : {"comi", "Comv", "Comfzjz", "comzbzj", "Command10", "FraOrder"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    // On this model Command7 and ComPhaseAngle stay disabled in debug mode. They are enabled on
    // the A model below.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command7")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    EXPECT_EQ(text(QStringLiteral("Comv")), QStringLiteral("额定2置初值"));

    const struct {
        const char* button;
        std::uint8_t sub;
        std::uint8_t command;
        int replyLength;
    } cases[] = {
        {"comi", 0x0A, 0x30, 18},
        {"Comv", 0x1A, 0x34, 5},
        {"comzbzj", 0x1A, 0x32, 18},
        {"Command10", 0x1A, 0x33, 48},
    };
    for (const auto& c : cases) {
        bench.clearFrames();
        // Command6 resets the reply byte count, so Labfhzj shows only this button's reply length.
        click(panel, QStringLiteral("Command6")); // the byte count from 0
        click(panel, QLatin1String(c.button));
        EXPECT_EQ(bench.framesReceived(),
                  QList<QByteArray>{
                      modbus::vendor(kAddress, c.sub, c.command, guard.first, guard.second)})
            << c.button;
        // The expected lengths are 18 for comi and comzbzj, 5 for Comv and 48 for Command10.
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QString::number(c.replyLength)) << c.button;
    }
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 26 1A 33 =>")));
    // A second Comv click changes the echo's start to " 1 CE 1A 34 =>".
    click(panel, QStringLiteral("Comv"));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 CE 1A 34 =>")));
}

// The correction of one channel sends [CE 1A code high low]: the difference between the
// channel's reading and its group's range, code + 24 when the reading is too high.
TEST_F(DcIso24PanelTest, CorrectsAChannelByItsDifferenceFromTheRange) {
    open();
    enterDebug();
    // Worked cases for a voltage range of 10000. 9700 is 300 low, which sends code 3. 10300 is 300
    // high, which sends 3 + 24 = 27. 9488.4 rounds to a difference of 512 (02 00). Channel 16 is
    // scaled by the current range of 5, and 4.4 is 0.6 off, which rounds to 1. Channels above 48,
    // zero, fractions or negatives are refused, as are manual values above 65535 and differences
    // beyond two bytes.
    const struct {
        const char* channel;
        const char* shown; // in Text3(channel)
        bool manual;
        const char* manualValue;
        int code; // -1: refused, nothing sent
        std::uint16_t difference;
    } cases[] = {
        {"3", "9700", false, "", 3, 300},
        {"3", "10300", false, "", 27, 300},
        {"3", "9488.4", false, "", 3, 512}, // rounded before the split: 02 00, not 01 100
        {"16", "4.4", false, "", 16, 1},    // Text1(1) = 5
        {"5", "9700", false, "", 5, 0},     // a reference channel
        {"21", "3", false, "", 21, 0},
        {"40", "", false, "", 40, 0},
        {"30", "", true, "300", 30, 300},
        {"3", "", true, "65535", 3, 65535},
        {"49", "", false, "", -1, 0},
        {"0", "", false, "", -1, 0},
        {"2.5", "", false, "", -1, 0},
        {"-3", "", false, "", -1, 0},
        {"3", "", true, "65536", -1, 0},
        {"3", "-90000", false, "", -1, 0}, // a difference beyond two bytes
    };
    // Both ranges are set once before the loop. Every case relies on 10000 and 5.
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("10000"));
    setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("5"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.shown + " " + c.manualValue);
        bench.clearFrames();
        bench.prompter.clear();
        const int channel = QString::fromLatin1(c.channel).toInt();
        // Only channels 1 to 24 have a Text3 box to fill. Other channel texts go into
        // checkoutsendtxt alone.
        if (channel >= 1 && channel <= 24) {
            setText(panel, QStringLiteral("Text3(%1)").arg(channel), QLatin1String(c.shown));
        }
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(c.channel));
        // Check_Phase makes the correction use the manual difference in Txt_Phase in place of the
        // one computed from the box.
        child<QAbstractButton>(panel, QStringLiteral("Check_Phase"))->setChecked(c.manual);
        setText(panel, QStringLiteral("Txt_Phase"), QLatin1String(c.manualValue));
        // The byte count is reset so that Labfhzj shows the 5-byte reply of this correction alone.
        click(panel, QStringLiteral("Command6"));
        click(panel, QStringLiteral("Comfzjz"));
        if (c.code < 0) {
            EXPECT_TRUE(bench.framesReceived().isEmpty());
            EXPECT_EQ(bench.prompter.prompts().size(), 1);
            continue;
        }
        // The difference is sent big-endian, high byte first, after 0x1A and the code.
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{modbus::vendor(
                                              kAddress, 0x1A, static_cast<std::uint8_t>(c.code),
                                              static_cast<std::uint8_t>(c.difference >> 8),
                                              static_cast<std::uint8_t>(c.difference & 0xFF))});
        EXPECT_TRUE(text(QStringLiteral("Text4"))
                        .startsWith(QStringLiteral(" 1 1A  =>第%1路返回:").arg(c.channel)))
            << text(QStringLiteral("Text4")).toStdString();
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("5"));
    }
}

TEST_F(DcIso24APanelTest, ShowsTheTotalVoltageAndTwentyChannels) {
    bench.state.VoltageRange = 200;
    bench.state.CurrentRange = 5;
    // On this model box(1) is expected as the total voltage, 5000 × 200 / 10000 = 100. The next
    // registers are current channels: 10000 × 5 / 10000 = 5 and 2000 × 5 / 10000 = 1.
    setRegs(0x0000, {0x1388, 0x2710, 0x07D0});
    // Register 0x0014 (20) lands in box(21): 5000 × 5 / 10000 = 2.5.
    setRegs(0x0014, {0x1388});
    open();
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-77353A/77853A/77389A/75373A 24路/10直流全隔离产品测试窗口"));
    pollOnce();
    EXPECT_EQ(box(1), QStringLiteral("100"));
    EXPECT_EQ(box(2), QStringLiteral("5"));
    EXPECT_EQ(box(3), QStringLiteral("1"));
    EXPECT_EQ(box(21), QStringLiteral("2.5"));
    // Only twenty channel boxes exist, so Text3(22) to Text3(25) are never created.
    for (int hidden = 22; hidden <= 25; ++hidden) {
        EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Text3(%1)").arg(hidden)), nullptr);
    }
    EXPECT_EQ(text(QStringLiteral("Label3(1)")), QStringLiteral("1-20路电流量程:"));
    EXPECT_EQ(text(QStringLiteral("comzbzj")), QStringLiteral("额定值校正1-10"));
    EXPECT_EQ(text(QStringLiteral("Command10")), QStringLiteral("额定值校正11-20"));

    enterDebug();
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command7")));
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("7"));
    // The Comfzjz click sends 0x1A with channel 7 and the guard bytes. Command7 then sends 0x37
    // with 20 in the first data byte.
    click(panel, QStringLiteral("Comfzjz"));
    click(panel, QStringLiteral("Command7"));
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::vendor(kAddress, 0x1A, 7, guard.first, guard.second),
                                 modbus::vendor(kAddress, 0x1A, 0x37, 20, guard.second)}));
}

TEST_F(DcIso24APanelTest, OnTheChannelsOnlyModelEveryRegisterIsAChannel) {
    // Model 77373A has no total-voltage box, so box(2) holds register 0 (5) and box(25) holds
    // register 0x17 (2.5).
    bench.state.CurrentModel = QStringLiteral("77373A");
    bench.state.CurrentRange = 5;
    setRegs(0x0000, {0x2710});
    setRegs(0x0017, {0x1388});
    open();
    pollOnce();
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Text3(1)")), nullptr);
    EXPECT_EQ(box(2), QStringLiteral("5"));
    EXPECT_EQ(box(25), QStringLiteral("2.5"));
    EXPECT_EQ(text(QStringLiteral("Label3(1)")), QStringLiteral("1-24路电流量程:"));
}

TEST_F(DcIso24APanelTest, TheRangeWriteChecksBothValuesBeforeAnythingChanges) {
    open();
    const struct {
        const char* voltage;
        const char* current;
        bool sent;
    } cases[] = {
        {"300", "70000", false},
        {"abc", "5", false},
        {"300", "20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.voltage) + "/" + c.current);
        bench.clearFrames();
        bench.prompter.clear();
        setText(panel, QStringLiteral("Text1(0)"), QLatin1String(c.voltage));
        setText(panel, QStringLiteral("Text1(1)"), QLatin1String(c.current));
        // Command5 writes both ranges to 0x0053 in one frame only if both texts are valid. 70000
        // does not fit in 16 bits and "abc" is not a number.
        click(panel, QStringLiteral("Command5"));
        bench.run(1000);
        const QList<QByteArray> frames = bench.framesReceived();
        const QByteArray write = modbus::writeRegisters(kAddress, 0x0053, {300, 20});
        EXPECT_EQ(frames.contains(write), c.sent);
        ASSERT_EQ(bench.prompter.prompts().size(), 1);
        // The sending case is listed last, because it moves VoltageRange to 300, and the refusals
        // before it expect 200 to be untouched.
        if (c.sent) {
            EXPECT_EQ(bench.prompter.prompts()[0].text, QStringLiteral("模块配置成功!"));
            EXPECT_EQ(bench.state.VoltageRange, 300);
            EXPECT_EQ(bench.state.CurrentRange, 20);
        } else {
            EXPECT_EQ(bench.state.VoltageRange, 200);
        }
    }
}

TEST_F(DcIso24PanelTest, PollAndCorrectionOnAPacedLine) {
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    setRegs(0x0002, {0x2710});
    open();
    // The paced poll is given 3000 to finish.
    pollOnce(3000);
    EXPECT_EQ(box(3), QStringLiteral("10"));
    enterDebug();
    // A range of 10 and a shown value of 9 give a difference of 1, sent as code 3 with bytes 00
    // 01.
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("10"));
    setText(panel, QStringLiteral("Text3(3)"), QStringLiteral("9"));
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("3"));
    click(panel, QStringLiteral("Comfzjz"));
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::vendor(kAddress, 0x1A, 3, 0x00, 0x01)});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("5"));
}

} // namespace
