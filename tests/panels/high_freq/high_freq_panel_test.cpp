// The high-frequency acquisition panel against the simulated module: the eleven reads with
// their combo-chosen scales, the settings written as the codes of the entries shown, the
// calibration frames with their echoes, and the three modes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/high_freq/high_freq_panel.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// 21 is 0x15, so the frames start with 15 while the echoes print the address in decimal as 21.
constexpr std::uint8_t kAddress = 21;

// Names the display box of one element index, as Text3(72) for element 72.
QString box(int element) {
    return QStringLiteral("Text3(%1)").arg(element);
}

// Each test gets a simulated module at address 21 and a fresh panel on the same bench.
class HighFreqTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A still module keeps its registers at what the test sets, so each shown value can be
        // traced from the numbers written.
        module = bench.addStillModule(kAddress, QStringLiteral("highfreq"));
        panel = new HighFreqPanel(bench.bench);
        // Settling once means every test starts after one complete poll.
        settle();
    }
    // The panel is held by a QPointer, so it is closed only if it still exists.
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    void settle() { bench.nextTick(panel); }
    // Waits up to 60000 for the tick to stop so that the mode is in force, then drops the frames
    // of the last poll so later checks see only what the mode sends.
    void enterMode(const char* option) {
        click(panel, QString::fromLatin1(option));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 60000));
        bench.clearFrames();
    }
    // Returns just the frames the module received between the click and the end of the command,
    // waiting up to 30000 for the command to finish.
    QList<QByteArray> press(const QString& button) {
        bench.clearFrames();
        click(panel, button);
        EXPECT_TRUE(bench.runUntil([&] { return !panel->commandUnderWay(); }, 30000));
        return bench.framesReceived();
    }
    bool checked(const char* option) const {
        return child<QRadioButton>(panel, QString::fromLatin1(option))->isChecked();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    // A QPointer turns null if the panel is destroyed during a test, which TearDown relies on.
    QPointer<HighFreqPanel> panel;
};

TEST_F(HighFreqTest, PollDecodesEveryQuantityWithTheScalesTheSettingsChoose) {
    EXPECT_EQ(panel->windowTitle(), HighFreqPanel::kTitle);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text1")), QStringLiteral("250"));
    // Measurements scale signed words by 0.025: 0xFFFF is -1, shown -0.0250, and 400 gives
    // +10.0000; 0x0040 scales by 0.01, so 4550 shows 45.5.
    const std::pair<std::uint16_t, std::uint16_t> registers[] = {
        {0x0000, 0xFFFF}, {0x0001, 400},    {0x0008, 0x8000 | 4000},
        {0x0018, 5000},   {0x0028, 10000},  {0x0030, 1234},
        {0x0040, 4550},   {0x0068, 0x8001}, {0x0069, 0x86A0},
        {0x0110, 2000},   {0x0118, 100},    {0x0108, 40},
        {0x00E8, 14},     {0x00E9, 1},      {0x00EA, 2},
        {0x00EB, 1},      {0x00ED, 2},      {0x00EF, 9},
    };
    for (const auto& [reg, value] : registers) {
        module->setReg(reg, value);
    }
    // One tick reads the codes and the values that are then shown.
    settle();
    // The pair 0x0068:0x0069 is 0x800186A0; with bit 31 cleared it is 0x186A0 = 100000, shown as
    // 10000.0000. The codes at 0x00E8 to 0x00EF pick the combo entries, and resolution code 1
    // makes 5000 show as 500.
    const std::pair<QString, const char*> shown[] = {
        {box(0), "-0.0250"},
        {box(1), "+10.0000"},
        {box(72), "100"},        // peak, sign bit dropped
        {box(8), "500"},         // 5000 at 0.1 Hz
        {box(24), "250"},        // peak-to-peak
        {box(32), "12340"},      // 1234 in units of 10 us
        {box(40), "45.5"},       // duty cycle
        {box(16), "10000.0000"}, // pulse width, bit 31 cleared
        {box(48), "50"},
        {box(56), "2.5"},
        {box(64), "1"},
        {QStringLiteral("Combo1"), "14=15Hz~35Hz 带通"},
        {QStringLiteral("Combo2"), "1=时间减半"},
        {QStringLiteral("Combo3"), "2=10us"},
        {QStringLiteral("Combo4"), "1=0.1Hz"},
        {QStringLiteral("Combo5"), "2=10Hz高通滤波"},
        {QStringLiteral("Combo6"), "9=50ksps"},
    };
    for (const auto& [name, text] : shown) {
        EXPECT_EQ(textOf(panel, name), QString::fromUtf8(text)) << name.toStdString();
    }

    // A resolution code without an entry leaves the combo as the user left it, and a text
    // that is no entry holds the frequencies still.
    module->setReg(0x00EB, 7);
    setText(panel, QStringLiteral("Combo4"), QStringLiteral("abc"));
    // 6000 at 0.1 Hz would show 600; the box staying at 500 shows the frequencies were left alone.
    module->setReg(0x0018, 6000);
    settle();
    EXPECT_EQ(textOf(panel, QStringLiteral("Combo4")), QStringLiteral("abc"));
    EXPECT_EQ(textOf(panel, box(8)), QStringLiteral("500"));

    // The module stops answering the panel's address 21, so every read of a tick fails.
    module->setAddress(99);
    settle(); // the tick in flight may fail part way
    const QString errors = textOf(panel, QStringLiteral("LabErr"));
    settle();
    // A full failing tick adds one error per read, 11 in all.
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")).toInt(), errors.toInt() + 11);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    EXPECT_EQ(textOf(panel, box(0)), QStringLiteral("-0.0250")) << "boxes keep their texts";
}

TEST_F(HighFreqTest, ASettingGoesOutAsTheCodeOfTheEntryShownAndReadingResumes) {
    enterMode("Option3");
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command4")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    // Index 9 holds the entry of code 9, so the write carries 00 09.
    child<QComboBox>(panel, QStringLiteral("Combo6"))->setCurrentIndex(9);
    const QList<QByteArray> frames = press(QStringLiteral("Command4"));
    ASSERT_EQ(frames.size(), 1);
    // Function 06 writes the single register 0x00EF on address 0x15.
    EXPECT_EQ(frames.front(), framed("15 06 00 EF 00 09"));
    EXPECT_EQ(bench.prompter.prompts().back().text,
              QStringLiteral("你确定要更新采样率吗？按ENTER确认"));
    // The echo names address and register in front of the hex dump of the frame sent.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral(" 21 00 EF =>") + u' ' +
                  QString::fromLatin1(framed("15 06 00 EF 00 09").toHex(' ').toUpper()));
    EXPECT_TRUE(checked("Option2")) << "the change returns to read mode";
    // The simulated module keeps the written code.
    EXPECT_EQ(module->reg(0x00EF), 9);

    // A caption that is no entry ("1ksps" is not code 1) sends nothing.
    enterMode("Option3");
    bench.prompter.clear();
    setText(panel, QStringLiteral("Combo6"), QStringLiteral("1ksps"));
    // No frame goes out and the only prompt is the warning, with no confirmation asked first.
    EXPECT_TRUE(press(QStringLiteral("Command4")).isEmpty());
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().text,
              QStringLiteral("请在列表中选择一项设置,未发送任何命令！"));
    // A bare code is the code.
    setText(panel, QStringLiteral("Combo1"), QStringLiteral("5"));
    // Register 0x00E8 takes code 5 straight from the text.
    EXPECT_EQ(press(QStringLiteral("Command13")).value(0), framed("15 06 00 E8 00 05"));
}

TEST_F(HighFreqTest, CalibrationFramesCarryTheCommandCharacterAndTheirEchoes) {
    enterMode("Option1");
    // Each vendor frame carries the guard pair after its command and second bytes.
    const GuardPair g = calibrationGuard();
    const auto vendor = [&](std::uint8_t command, std::uint8_t second) {
        return modbus::vendor(kAddress, command, second, g.first, g.second);
    };
    // The channel box gives the second byte of the channel commands 0x32, 0x34 and 0x36; the
    // others send a fixed 0x0A or 0x1A.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("3"));
    const struct {
        const char* button;
        QByteArray frame;
        const char* echo;
    } cases[] = {
        {"comi", vendor(0x30, 0x0A), " 21CE 30 0A =>"},
        {"Comv", vendor(0x30, 0x1A), " 21 CE 30 1A =>"},
        {"comzbzj", vendor(0x31, 0x1A), " 21CE 31 1A =>"},
        {"Command10", vendor(0x33, 0x1A), " 21 CE 33 1A =>"},
        {"Comfzjz", vendor(0x32, 3), " 21 CE 32 3 >= "},
        {"Command7", vendor(0x34, 3), " 21 CE 34 3 >= "},
        {"ComPhaseAngle", vendor(0x36, 3), " 21 CE 36 3 >= "},
    };
    // Echo forms differ by command: some join the address and CE, and the channel commands end in
    // >= with the channel in decimal.
    for (const auto& c : cases) {
        const QList<QByteArray> frames = press(QString::fromLatin1(c.button));
        ASSERT_EQ(frames.size(), 1) << c.button;
        EXPECT_EQ(frames.front(), c.frame) << c.button;
        EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QString::fromLatin1(c.echo)))
            << c.button << ": " << textOf(panel, QStringLiteral("Text4")).toStdString();
        // The echo being longer than its prefix shows the reply bytes were appended.
        EXPECT_GT(textOf(panel, QStringLiteral("Text4")).size(), qsizetype(std::strlen(c.echo)))
            << c.button << ": the reply is dumped";
    }

    // No reply: " 空" where the command says so, the zero calibrations' echo alone.
    module->setAddress(99);
    // Command7 marks the missing reply with " 空" after its echo, while comi shows its echo alone.
    press(QStringLiteral("Command7"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral(" 21 CE 34 3 >=  空"));
    press(QStringLiteral("comi"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral(" 21CE 30 0A =>"));

    // A channel beyond the module's 24 inputs is refused.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("25"));
    // Channel 25 is past the module's 24 inputs, so nothing is sent.
    EXPECT_TRUE(press(QStringLiteral("Comfzjz")).isEmpty());
}

TEST_F(HighFreqTest, EitherReadOptionLeavesDebugAndSettingsAlike) {
    // Each of the two read options is tried from both the debug and the settings mode.
    for (const char* leave : {"Option2", "Option4"}) {
        for (const char* mode : {"Option1", "Option3"}) {
            enterMode(mode);
            // A second with no frames shows the poll is stopped in that mode.
            bench.run(1000);
            EXPECT_TRUE(bench.framesReceived().isEmpty()) << mode << ": the poll stops";
            click(panel, QString::fromLatin1(leave));
            // After leaving, the calibration, settings and frame controls are all disabled.
            for (const char* control : {"comi", "Command4", "Command13", "FraOrder"}) {
                EXPECT_FALSE(enabled(panel, QString::fromLatin1(control))) << mode << leave;
            }
            bench.run(1000);
            // Another second of running must bring poll frames again.
            EXPECT_FALSE(bench.framesReceived().isEmpty()) << mode << leave << ": reading again";
        }
    }
}

} // namespace
