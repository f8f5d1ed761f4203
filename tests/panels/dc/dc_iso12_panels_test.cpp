// DcIso12Panel and DcIso12DPanel against simulated isolated 12-channel modules.
#include <QComboBox>

#include "dc_panel_fixture.h"
#include "panels/dc/dc_iso12_panels.h"
#include "sim_line/sim_port.h"

namespace {

// Each fixture passes a profile name, a start register and a count to DcPanelTest. The isolated
// 12-channel panel starts at 0x0000 with 12.
class DcIso12PanelTest : public DcPanelTest<DcIso12Panel> {
protected:
    DcIso12PanelTest() : DcPanelTest("dciso12", 0x0000, 12) {}
};

class DcIso12DPanelTest : public DcPanelTest<DcIso12DPanel> {
protected:
    // The D variant's first block is expected at 0x0036, and it has 24 registers.
    DcIso12DPanelTest() : DcPanelTest("dciso12d", 0x0036, 24) {}
};

TEST_F(DcIso12PanelTest, DecodesEveryViewOfAChannel) {
    setRegs(0x0000, {0xFF38});         // -200 with Text1 = 10: -0.2000
    setRegs(0x000C, {0x8123});         // RMS, bit 15 cleared: 291
    // 500 at 0x0024 is expected as 50 in box(36).
    setRegs(0x0024, {500});            // frequency by K / 100
    // The two words form one signed 32-bit value, 0xFFFFFF9C = -100, and the test expects -100 /
    // 100000 = -0.0010.
    setRegs(0x00B0, {0xFFFF, 0xFF9C}); // -100 / 100000
    // 25000 / 100000 is expected as 0.25 in box(61).
    setRegs(0x00B2, {0x0000, 25000});
    setRegs(0x00EF, {9});
    open();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-9783 12路全隔离直流产品测试窗口"));
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option2"));
    // Text1 is set before the poll, so the first channel is scaled by 10 and gives the -0.2000
    // noted above.
    setText(panel, QStringLiteral("Text1"), QStringLiteral("10"));
    pollOnce();
    EXPECT_EQ(box(0), QStringLiteral("-0.2000"));
    EXPECT_EQ(box(12), QStringLiteral("0.291"));
    EXPECT_EQ(box(36), QStringLiteral("50"));
    EXPECT_EQ(box(60), QStringLiteral("-0.0010"));
    EXPECT_EQ(box(61), QStringLiteral("0.25"));
    EXPECT_EQ(text(QStringLiteral("Combo4")), QStringLiteral("9"));
    EXPECT_EQ(text(QStringLiteral("Texta")), QStringLiteral("10"));
    // Seven for the first read, one for each of the other eleven.
    EXPECT_GE(text(QStringLiteral("Labtx1")).toInt(), 18);
}

TEST_F(DcIso12PanelTest, ModesEnableTheirCommands) {
    open();
    const struct {
        const char* option;
        bool reading;
        bool calibration; // comi, Command11
        bool settings;    // gains, combos, confirm buttons, port toggle
    } cases[] = {
        {"Option1", false, true, true},
        {"Option3", false, false, true},
        {"Option4", true, false, false},
        {"Option2", true, false, false},
    };
    // Option1 enables calibration and settings, and Option3 enables settings only. Option4 and
    // Option2 both read and disable both groups, while Command4 stays enabled throughout.
    for (const auto& c : cases) {
        click(panel, QLatin1String(c.option));
        EXPECT_EQ(panel->isReading(), c.reading) << c.option;
        EXPECT_EQ(enabled(panel, QStringLiteral("comi")), c.calibration) << c.option;
        EXPECT_EQ(enabled(panel, QStringLiteral("Command11")), c.calibration) << c.option;
        for (const char* name : {"Command8", "Command14", "Combo4", "Command28", "Command16"}) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), c.settings) << c.option << name;
        }
        EXPECT_TRUE(enabled(panel, QStringLiteral("Command4"))) << c.option;
    }
}

TEST_F(DcIso12PanelTest, SettingsSendTheCodeShownAndRefuseOtherTexts) {
    open();
    enterDebug();
    const struct {
        const char* combo;
        const char* shown;
        const char* button;
        std::uint16_t reg;
        int code; // -1: refused
    } cases[] = {
        {"Combo4", "9 500Hz", "Command28", 0x00EF, 9},
        {"Combo4", "9", "Command28", 0x00EF, 9}, // as the poll left it
        {"Combo4", "11", "Command28", 0x00EF, -1},
        {"Combo4", "快", "Command28", 0x00EF, -1},
        {"Combo1", "1 上传", "Command29", 0x00E4, 1},
        {"Combo2", "12", "Command30", 0x00E5, 12},
        {"Combo3", "0 自动上传", "Command31", 0x00E6, 0},
    };
    for (const auto& c : cases) {
        bench.clearFrames();
        bench.prompter.clear();
        // The code is the leading number of the text shown in the combo. "9 500Hz" and a bare "9"
        // both give 9, and "11" or a non-number sends nothing.
        setText(panel, QLatin1String(c.combo), QString::fromUtf8(c.shown));
        click(panel, QLatin1String(c.button));
        // A short run lets the write and its reply finish before frames and prompts are checked.
        bench.run(100);
        if (c.code < 0) {
            EXPECT_TRUE(bench.framesReceived().isEmpty()) << c.shown;
            continue;
        }
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{modbus::writeRegister(
                                              kAddress, c.reg, static_cast<std::uint16_t>(c.code))})
            << c.shown;
        // Each accepted write raises exactly one prompt, and it carries this fixed title.
        ASSERT_EQ(bench.prompter.prompts().size(), 1) << c.shown;
        EXPECT_EQ(bench.prompter.prompts()[0].title, QStringLiteral("更新是否主动上传"));
    }
    bench.clearFrames();
    // The 64 gain button writes code 6 to 0x00E8. Texta 15 is written to 0x00EE, and 300 sends
    // nothing, which leaves exactly two frames.
    click(panel, QStringLiteral("Command14")); // gain 64
    setText(panel, QStringLiteral("Texta"), QStringLiteral("15"));
    click(panel, QStringLiteral("Command25"));
    setText(panel, QStringLiteral("Texta"), QStringLiteral("300"));
    click(panel, QStringLiteral("Command25"));
    bench.run(200);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::writeRegister(kAddress, 0x00E8, 6),
                                 modbus::writeRegister(kAddress, 0x00EE, 15)}));
    // The echo of the 0x00EE write starts with this prefix.
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 00 EE=>")));
}

TEST_F(DcIso12PanelTest, AShortReplyCountsOneErrorAndTheTickGoesOn) {
    open();
    pollOnce();
    bench.bus.remove(kAddress);
    // The long run lets the tick that was already in flight end before Command9 is clicked.
    bench.run(50000); // the tick in flight ends
    click(panel, QStringLiteral("Command9"));
    // "kept" is typed into the first box, so the test can show that failed reads never overwrite
    // it.
    setText(panel, QStringLiteral("Text3(0)"), QStringLiteral("kept"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("12"); }, 60000));
    EXPECT_EQ(box(0), QStringLiteral("kept"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

TEST_F(DcIso12DPanelTest, ReadsOfFiftyEightBytesEndWithTheCompleteReply) {
    setRegs(0x0036, {0xFF38}); // -200 / 100000 * 10
    setRegs(0x0000, {0x8123});
    // 0x2000 is shown raw as four hex digits in box(24).
    setRegs(0x2000, {0x1A2B});
    open();
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option4"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("10"));
    // A whole tick takes far less than the two 5 s limits.
    bench.clearFrames();
    // The frames are cleared first and the poll limit is only 1500, so the test passes only if
    // each read ends as its full reply arrives.
    pollOnce(1500);
    // With Text1 = 10, the value -200 gives -200 / 100000 × 10 = -0.0200.
    EXPECT_EQ(box(0), QStringLiteral("-0.0200"));
    EXPECT_EQ(box(12), QStringLiteral("0.291"));
    EXPECT_EQ(box(24), QStringLiteral("1A2B"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
}

TEST_F(DcIso12DPanelTest, CalibrationsAndTheAlwaysUsableControls) {
    open();
    // The port toggle and Command25 stay usable in read mode, while comi stays disabled even after
    // Option3 until debug mode is entered.
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command16"))); // port toggle in read mode
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command25")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    click(panel, QStringLiteral("Option3"));
    EXPECT_FALSE(panel->isReading());
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    enterDebug();
    click(panel, QStringLiteral("comi"));
    // Command11 asks for confirmation, and answering Ok in advance lets its frame go out after
    // comi's.
    bench.prompter.answerNext(Prompter::Answer::Ok);
    click(panel, QStringLiteral("Command11"));
    bench.run(500);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::vendor(kAddress, 0x0A, 0x30, guard.first, guard.second),
                                 modbus::vendor(kAddress, 0x1A, 0x32, guard.first, guard.second)}));
    // Labfhzj reports 16 bytes for the last reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("16"));
}

TEST_F(DcIso12DPanelTest, ThePortToggleEntersDebugModeBeforeClosing) {
    open();
    // The first click closes the port, which switches the panel to Option1, relabels the button
    // and disables Option4.
    click(panel, QStringLiteral("Command16"));
    bench.run(100);
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option1"));
    EXPECT_EQ(text(QStringLiteral("Command16")), QStringLiteral("打开串口"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Option4")));
    // Reopening returns the panel to Option2 even though it opened in Option4.
    click(panel, QStringLiteral("Command16"));
    bench.run(100);
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option2")); // read mode, whichever it left
    EXPECT_EQ(text(QStringLiteral("Command16")), QStringLiteral("关闭串口"));
}

TEST_F(DcIso12DPanelTest, AwaitedReadsEndAtTheCompleteReplyOnAPacedLine) {
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    setRegs(0x2000, {0x0ABC});
    open();
    bench.clearFrames();
    pollOnce(2000); // 53 + 29 + 53 bytes at 9600 baud, not two 5 s limits
    EXPECT_EQ(box(24), QStringLiteral("0ABC"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
    enterDebug();
    // On a paced line the Texta write still reaches the module within the 1000 run.
    setText(panel, QStringLiteral("Texta"), QStringLiteral("20"));
    click(panel, QStringLiteral("Command25"));
    bench.run(1000);
    EXPECT_EQ(module->reg(0x00EE), 20);
}

} // namespace
