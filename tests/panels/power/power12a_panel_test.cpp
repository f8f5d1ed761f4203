// Power12APanel against a simulated twelve-channel module: registers 0 and 1 by model code, the
// sticky energies, the 0x55 calibration set with its echoes, the range switch, reset and
// energy clear.
#include "link/guard_pattern.h"
#include "panels/power/power12a_panel.h"
#include "power_panel_fixture.h"

namespace {

// The second read of each tick asks for 52 registers from 0x006E, that is registers 110 to 161.
const QByteArray kPower12aSecondRead = modbus::readRegisters(1, 0x006E, 52);

// Builds a vendor frame for module 1 holding 0x55, then one command byte and one argument byte.
QByteArray table(std::uint8_t command, std::uint8_t argument) {
    return modbus::vendorFrame(
        1,
        QByteArray("\x55").append(static_cast<char>(command)).append(static_cast<char>(argument)));
}

class Power12APanelTest : public PowerPanelTest<Power12APanel> {
protected:
    Power12APanelTest() : PowerPanelTest("power12a", 110) {}
};

TEST_F(Power12APanelTest, DecodesBothReadsAndKeepsTheEnergiesOfTheLastGoodReply) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75837A 12路单相功率产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("10"));
    // On this model register 0 is the frequency in hundredths (2200 shows 22) and register 1 the
    // voltage (5000 shows 125).
    setRegs(0, {2200, 5000});      // frequency first on this model
    // 0xFFFF is -1 and shows -0.2500. 0xEC78 (-5000) as a power factor is -0.5000. The energy pair
    // 0x0001 0x86A0 is 100000 and shows 100.0000.
    setRegs(14, {0xFFFF});         // P1
    setRegs(26, {0xEC78});         // PF1
    setRegs(38, {0x0001, 0x86A0}); // +kWh1
    // Register 110 arrives with the second read and shows 5 in box 110.
    setRegs(110, {0, 500});        // -kVarh1
    // Bit 15 is dropped on the extension current, so 5000 shows 0.5000 in box 74.
    setRegs(158, {0x8000 | 5000}); // extension I1
    pollOnce();
    bench.run(300);
    const std::pair<int, const char*> expected[] = {
        {0, "22"},        {1, "125"},     {14, "-0.2500"}, {26, "-0.5000"},
        {38, "100.0000"}, {74, "0.5000"}, {110, "5"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    // Both send counters have moved once the two reads are done.
    EXPECT_NE(text(QStringLiteral("Labtx1")), QStringLiteral("0"));
    EXPECT_NE(text(QStringLiteral("LabTX")), QStringLiteral("0"));

    setRegs(38, {0, 0});
    // A reply one byte too long fails the first read's length test (the second accepts it).
    bench.bus.queueFault(sim::FaultKind::Long);
    bench.bus.queueFault(sim::FaultKind::Long);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 6000));
    // Even though the first read counts as an error, box 38 takes the new zero from that reply,
    // and the second read is still sent.
    EXPECT_EQ(box(38), QStringLiteral("0.0000")) << "refreshed from the long reply";
    EXPECT_TRUE(bench.framesReceived().contains(kPower12aSecondRead)) << "the tick goes on";
}

TEST_F(Power12APanelTest, PhaseVoltageCommandsAskAndEchoAsTheModulesServiceTextsSay) {
    enterDebug();
    // A Cancel answer to the confirmation sends nothing. The next press takes the default answer
    // and sends 0x55 01 00. Text4 shows the request in lowercase and the echo in uppercase, and
    // Labfhzj reads 12.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("comzbzj"));
    bench.run(6000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("comzbzj"));
    bench.run(6000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{table(0x01, 0x00)});
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 1 01 ce 55 01 00=> 01 CE 55 01"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("12"));

    bench.clearFrames();
    // Command11 sends the three guard-pattern bytes as one vendor frame. Labfhzj adds to its
    // earlier value and ends at 172.
    click(panel, QStringLiteral("Command11"));
    bench.run(17000);
    const QByteArray pattern(reinterpret_cast<const char*>(kGuardPattern.data()), 3);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{modbus::vendorFrame(kAddress, pattern)});
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 101 ce 5a a5 c3=>")));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("172")) << "the counts add up";
}

TEST_F(Power12APanelTest, ChannelCommandsTakeChannelsZeroToFifteen) {
    enterDebug();
    // ComI12 enters 11, and Comfzjz sends it as the argument of command 0x02.
    click(panel, QStringLiteral("ComI12"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("11"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(6000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{table(0x02, 11)});
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 1 ce 55 02 => 11 01 CE 55 02"));

    // 16, -1 and non-numbers are refused with a prompt and no frame, and Text4 keeps the last
    // reply.
    for (const char* typed : {"16", "-1", "x"}) {
        bench.clearFrames();
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(6000);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_EQ(promptTexts().last(), QStringLiteral("通道号须为0到15之间的整数！")) << typed;
    }
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 1 ce 55 02 => 11 01 CE 55 02"));

    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("0"));
    // With no reply at all, Text4 reports the missing data instead of an echo.
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(6000);
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("数据无返回,请确认输入信号是否正常"));

    bench.clearFrames();
    // Command16 sends channel 15, the top of the range.
    click(panel, QStringLiteral("Command16"));
    bench.run(6000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{table(0x02, 0x0F)});
}

TEST_F(Power12APanelTest, RangeSwitchResetAndEnergyClearKeepTheModeTheyFound) {
    pollOnce();
    // With 1 in Text7 the range switch asks first, then sets the current range to 2 and module
    // register 0x004F to 1. A second press leaves it at 2, and polling goes on in read mode.
    setText(panel, QStringLiteral("Text7"), QStringLiteral("1"));
    click(panel, QStringLiteral("Command5"));
    EXPECT_TRUE(promptTexts().value(0).startsWith(QStringLiteral("量程切换在以下文本框中输入1时")));
    ASSERT_TRUE(
        bench.runUntil([&] { return text(QStringLiteral("Text2")) == QStringLiteral("2"); }, 3000));
    EXPECT_EQ(module->reg(0x004F), 1);
    click(panel, QStringLiteral("Command5"));
    bench.run(2000);
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("2")) << "never a 25th";
    const int before = polls();
    bench.run(2000);
    EXPECT_GT(polls(), before);

    enterDebug();
    // Reset (Command8) writes 0 to 0x0082 with function 0x10, and energy clear (Command4) writes 0
    // to 0x00DF with function 0x06. Text4 shows the whole energy-clear frame as unspaced uppercase
    // hex, and polling stays off.
    click(panel, QStringLiteral("Command8"));
    click(panel, QStringLiteral("Command4"));
    bench.run(3000);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{framed("01 10 00 82 00 01 02 00 00"),
                                                         framed("01 06 00 DF 00 00")}));
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QString::fromLatin1(framed("01 06 00 DF 00 00").toHex().toUpper()));
    EXPECT_EQ(polls(), 0);
}

// Energy clear, range switch and reset are usable outside debug mode. The zero button comi stays
// disabled even after debug mode is entered.
TEST_F(Power12APanelTest, ModesEnableTheCalibrationSetButNeverTheZeroButtons) {
    for (const char* name :
         {"comzbzj", "Command11", "Comfzjz", "Command7", "FraOrder", "comi", "Comv"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    for (const char* name : {"Command4", "Command5", "Command8"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    enterDebug();
    for (const char* name : {"comzbzj", "Command11", "Comfzjz", "Command7", "Command13", "ComI1"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
}

} // namespace

// The power12a-v model swaps registers 0 and 1. 2200 in register 0 becomes 55 in box 1 and 5000 in
// register 1 becomes 50 Hz in box 0, where the default model shows 22 and 125.
TEST(Power12AModels, RegistersZeroAndOneFollowTheModelCode) {
    PanelBench bench;
    sim::Module* module = bench.addStillModule(1, QStringLiteral("power12a-v"));
    module->setReg(0, 2200);
    module->setReg(1, 5000);
    QPointer<Power12APanel> panel = new Power12APanel(bench.bench);
    // The panel has polled within 400 ms, so both boxes are filled.
    bench.run(400);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(0)")), QStringLiteral("50"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("55"));
    PanelBench::closePanel(panel);
}
