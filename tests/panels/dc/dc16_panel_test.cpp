// Dc16Panel against a simulated 16-channel DC module.
#include "dc_panel_fixture.h"
#include "panels/dc/dc16_panel.h"
#include "sim_line/sim_port.h"

namespace {

// Adds gain-box reads (Text5) and single-register write frames to the shared DC panel fixture.
class Dc16PanelTest : public DcPanelTest<Dc16Panel> {
protected:
    Dc16PanelTest() : DcPanelTest("dc16", 0x0000, 16) {}
    QString gain(int index) const { return text(QStringLiteral("Text5(%1)").arg(index)); }
    QByteArray write(std::uint16_t reg, std::uint16_t value) const {
        return modbus::writeRegister(kAddress, reg, value);
    }
};

// Each tick reads five blocks: 16 registers at 0x0000 and 0x0010, 32 at 0x0020 and 0x0040, and 16
// at 0x00D7. After one tick Labtx1 shows 4 while LabTX stays 0, and the first gain box shows 1.
TEST_F(Dc16PanelTest, OpensWithTheRangesAndPollsFiveBlocks) {
    open();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-7781 16路直流产品测试窗口"));
    EXPECT_EQ(panel->pollInterval(), 300);
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("10"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("20"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Text1")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command4")));
    pollOnce();
    const QList<QByteArray> tick = {
        modbus::readRegisters(kAddress, 0x0000, 16), modbus::readRegisters(kAddress, 0x0010, 16),
        modbus::readRegisters(kAddress, 0x0020, 32), modbus::readRegisters(kAddress, 0x0040, 32),
        modbus::readRegisters(kAddress, 0x00D7, 16)};
    EXPECT_EQ(bench.framesReceived().mid(0, 5), tick);
    EXPECT_EQ(text(QStringLiteral("Labtx1")), QStringLiteral("4"));
    EXPECT_EQ(text(QStringLiteral("LabTX")), QStringLiteral("0"));
    EXPECT_EQ(gain(0), QStringLiteral("1"));
}

// Take channel 1's 5000 counts. Range 1 applies the typed coefficient 5 for 2.5000, range 10 gives
// 5.0000, range 5 gives 0.5000 and range 100 gives 50.0000. The 32-bit 50000 and -100 follow the
// same ranges one decimal place further right. Current ranges 1000 and 6553 share a class, both
// showing channel 9 as 500.0000. Text1 is editable only at voltage range 1.
TEST_F(Dc16PanelTest, RangeClassesChooseTheDivisor) {
    setRegs(0x0000, {5000});
    setRegs(0x0008, {0x9388}); // channel 9: the sign bit dropped, 0x1388 = 5000
    setRegs(0x0020, {0x0000, 50000});
    setRegs(0x0040, {0xFFFF, 0xFF9C}); // -100 counts
    setRegs(0x0050, {0x8000, 0x0000}); // channel 9: a high word below 65531 stays positive
    const struct {
        int voltageRange;
        int currentRange;
        const char* coefficient;
        const char* value;  // channel 1, 16-bit
        const char* value9; // channel 9, 16-bit
        const char* wide;   // channel 1, 32-bit
        const char* polar;  // channel 1, signed 32-bit
        const char* polar9;
    } cases[] = {
        {1, 1, "5", "2.5000", "2.5000", "2.5", "-0.005", "107374.1824"},
        {10, 10, "5", "5.0000", "5.0000", "5", "-0.01", "214748.3648"},
        {5, 1000, "5", "0.5000", "500.0000", "0.5", "-0.001", "21474836.48"},
        {100, 6553, "5", "50.0000", "500.0000", "50", "-0.1", "21474836.48"},
    };
    for (const auto& c : cases) {
        bench.state.VoltageRange = static_cast<std::int16_t>(c.voltageRange);
        bench.state.CurrentRange = static_cast<std::int16_t>(c.currentRange);
        open();
        setText(panel, QStringLiteral("Text1"), QLatin1String(c.coefficient));
        setText(panel, QStringLiteral("Text2"), QLatin1String(c.coefficient));
        pollOnce();
        EXPECT_EQ(box(0), QLatin1String(c.value)) << c.voltageRange;
        EXPECT_EQ(box(8), QLatin1String(c.value9)) << c.currentRange;
        EXPECT_EQ(box(32), QLatin1String(c.wide)) << c.voltageRange;
        EXPECT_EQ(box(48), QLatin1String(c.polar)) << c.voltageRange;
        EXPECT_EQ(box(56), QLatin1String(c.polar9)) << c.currentRange;
        EXPECT_EQ(enabled(panel, QStringLiteral("Text1")), c.voltageRange == 1);
        // The panel is closed here so the next case opens a fresh one that reads its new ranges.
        PanelBench::closePanel(panel);
    }
}

TEST_F(Dc16PanelTest, RangesOutsideTheClassesShowNothingOrCountErrors) {
    setRegs(0x0000, {5000});
    bench.state.VoltageRange = 0;
    bench.state.CurrentRange = 7000;
    open();
    pollOnce();
    EXPECT_EQ(box(0), QString());                                   // range 0: nothing shown
    EXPECT_EQ(box(8), QString());                                   // range 7000: no divisor
    EXPECT_EQ(gain(0), QStringLiteral("1"));                        // gains still shown
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("8")); // one per channel of 9-16
}

TEST_F(Dc16PanelTest, EmptiedCoefficientReturnsToOne) {
    bench.state.VoltageRange = 1;
    bench.state.CurrentRange = 1;
    open();
    EXPECT_TRUE(enabled(panel, QStringLiteral("Text1")));
    setText(panel, QStringLiteral("Text1"), QString());
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("1"));
}

// Command19 writes nothing into Text7 until an option chooses what it fills. Option5 makes it fill
// the register, 221 for the seventh channel, and Option7 makes it fill the channel number.
// Command5 then gives 1 under Option7.
TEST_F(Dc16PanelTest, ChannelButtonsFillTheRegisterOrChannel) {
    open();
    setText(panel, QStringLiteral("Text7"), QStringLiteral("x"));
    click(panel, QStringLiteral("Command19")); // 7路
    EXPECT_EQ(text(QStringLiteral("Text7")), QStringLiteral("x"));
    click(panel, QStringLiteral("Option5"));
    click(panel, QStringLiteral("Command19"));
    EXPECT_EQ(text(QStringLiteral("Text7")), QStringLiteral("221"));
    click(panel, QStringLiteral("Option7"));
    click(panel, QStringLiteral("Command19"));
    EXPECT_EQ(text(QStringLiteral("Text7")), QStringLiteral("7"));
    click(panel, QStringLiteral("Command5")); // 1路
    EXPECT_EQ(text(QStringLiteral("Text7")), QStringLiteral("1"));
}

// In debug mode each command sends one frame built from Text7 and echoes it. Command8 writes the
// typed 1 to 0x00D0, Command13 writes 8 to 0x00D3, and Command7 writes gain 4 (from Option5) to
// the typed register 221. Command29 and comi send vendor frames carrying the guard bytes.
// byteCount is the Labfhzj reading expected after each command.
TEST_F(Dc16PanelTest, CommandsSendTheirFramesAndEchoTheReply) {
    open();
    enterDebug();
    const struct {
        const char* button;
        const char* typed; // Text7
        QByteArray frame;
        const char* echoStart;
        int byteCount;
    } cases[] = {
        {"Command8", "1", write(0x00D0, 1), " 1 D0 01 =>", 8},
        {"Command13", "1", write(0x00D3, 8), " 1 D3 08 =>", 8},
        {"Command7", "221", write(221, 4), " 1 221", 8},
        {"Command29", "5",
         modbus::vendorFrame(kAddress, QByteArray("\x1A\x31", 2) +
                                           QByteArray(1, char(guard.first)) +
                                           QByteArray(1, char(5))),
         " 1 ce 1A 31 =>5", 8},
        {"comi", "1", modbus::vendor(kAddress, 0x1A, 0x37, guard.first, guard.second), " 1 1A 37=>",
         358},
    };
    click(panel, QStringLiteral("Option5")); // gain 4 for Command7
    for (const auto& c : cases) {
        // Clearing the frames per case lets each command's frame be checked on its own.
        bench.clearFrames();
        click(panel, QStringLiteral("Command6"));
        setText(panel, QStringLiteral("Text7"), QLatin1String(c.typed));
        click(panel, QLatin1String(c.button));
        bench.run(200);
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{c.frame}) << c.button;
        EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QLatin1String(c.echoStart)))
            << c.button << " " << text(QStringLiteral("Text4")).toStdString();
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QString::number(c.byteCount)) << c.button;
    }
    // The zero command dumps 256 of its 358 bytes.
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), QStringLiteral(" 1 1A 37=>").size() + 256 * 3);
}

// Four rejected inputs times two buttons: each press warns once, giving 8 prompts, and neither
// button sends a frame.
TEST_F(Dc16PanelTest, TypedRegistersOutsideTheGainRangeSendNothing) {
    open();
    enterDebug();
    for (const char* typed : {"231", "-1", "abc", "7.5"}) {
        setText(panel, QStringLiteral("Text7"), QLatin1String(typed));
        click(panel, QStringLiteral("Command7"));
        click(panel, QStringLiteral("Command29"));
        bench.run(100);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
    }
    EXPECT_EQ(bench.prompter.prompts().size(), 8);
}

// The rated-value command asks first. Cancel sends nothing, and OK sends the 1A 31 vendor frame
// with the guard bytes, after which Labfhzj shows 359.
TEST_F(Dc16PanelTest, RatedValueAsksFirstAndEnergyClearKeepsDebugMode) {
    open();
    enterDebug();
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("Command11"));
    bench.run(100);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("Command11"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::vendor(kAddress, 0x1A, 0x31, guard.first, guard.second)});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("359"));

    // Energy clear writes 0 to 0x00E0 with a multi-register write, its Text4 echo is 16 characters
    // long, and the panel still reports Option1 afterwards.
    bench.clearFrames();
    click(panel, QStringLiteral("Command4"));
    bench.run(2000);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::writeRegisters(kAddress, 0x00E0, {0})});
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), 16);
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option1"));
}

// The first tick succeeds. Once the module is removed and the tick in flight has finished, later
// ticks fail: LabErr reaches 4, Labtx1 drops to 0, and a box typed by hand keeps its text because
// failed reads do not overwrite it.
TEST_F(Dc16PanelTest, WithoutAModuleTheLaterBlocksCountErrors) {
    open();
    pollOnce();
    bench.bus.remove(kAddress);
    bench.run(20000); // the tick in flight ends
    click(panel, QStringLiteral("Command9"));
    setText(panel, QStringLiteral("Text3(0)"), QStringLiteral("kept"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("4"); }, 40000));
    EXPECT_EQ(box(0), QStringLiteral("kept"));
    EXPECT_EQ(text(QStringLiteral("Labtx1")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

// With line-speed pacing the poll still decodes channel 1 as 5.0000 without error. The three debug
// commands queued together all go out within 3000, and their replies add 358 and 359 to Labfhzj.
TEST_F(Dc16PanelTest, PollAndCommandsOverALinePacedAtItsSpeed) {
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    setRegs(0x0000, {5000});
    open();
    pollOnce();
    EXPECT_EQ(box(0), QStringLiteral("5.0000"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
    enterDebug();
    click(panel, QStringLiteral("Command12"));
    click(panel, QStringLiteral("comi"));
    bench.prompter.answerNext(Prompter::Answer::Ok);
    click(panel, QStringLiteral("Command11"));
    bench.run(3000);
    EXPECT_EQ(bench.framesReceived().size(), 3);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("717")); // 358, then 359 added
    EXPECT_EQ(module->reg(0x00D7), 4);
}

} // namespace
