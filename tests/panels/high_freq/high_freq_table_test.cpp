// The high-frequency acquisition panel against tables written from its module description: the
// eleven reads of a tick and what they show, the three modes, the settings writes and the
// vendor calibration commands of this module.
#include <QComboBox>

#include "sim/module.h"
#include "support/case_table.h"

namespace {

using cases::CommandCase;
using cases::Pairs;
using cases::Regs;
using cases::Spacing;

// Register ranges the simulated module holds: 0x0000 for 56 covers 0x0000 to 0x0037, 0x0068 for 16
// covers the pairs up to 0x0077, 0x00E8 for 8 holds the setting codes, and 0x0108 for 24 serves
// both the 0x0108 and the 0x0110 reads. The failure test at the end leaves out 0x0040 for 8 and
// expects exactly one failed read.
const std::vector<sim::RegisterBlock> kHighFreqBlocks{
    {0x0000, 56}, {0x0040, 8}, {0x0068, 16}, {0x00E8, 8}, {0x0108, 24}};

// Fixture shared by every table below; each test opens the panel afresh.
class HighFreqTable : public TablePanelTest {
protected:
    // Opens the panel by its class name with these blocks; the 250 here is what Text1 then shows.
    void openHighFreq() {
        openPanel(QStringLiteral("HighFreqPanel"), QStringLiteral("975288"), kHighFreqBlocks, 250,
                  5);
    }
    // These tables talk to address 01, so the echoes print the address as 1.
    QByteArray request(const QString& tail) const {
        return cases::frame(QStringLiteral("01 ") + tail);
    }
};

// A tick reads the codes at 0x00EA, 0x00ED, 0x00EB and 0x00EF first, then the five value blocks of
// 0x38, 8, 16, 16 and 8 registers, and the codes 0x00E8 and 0x00E9 last, eleven requests in all.
TEST_F(HighFreqTable, TickReadsElevenBlocksInOrder) {
    openHighFreq();
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-97523/97528/97529 8路高频采集器产品测试－Korvel"));
    // Text1 echoes the 250 given to openPanel.
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(
        tick(),
        (QList<QByteArray>{
            request(QStringLiteral("03 00 EA 00 01")), request(QStringLiteral("03 00 ED 00 01")),
            request(QStringLiteral("03 00 EB 00 01")), request(QStringLiteral("03 00 EF 00 01")),
            request(QStringLiteral("03 00 00 00 38")), request(QStringLiteral("03 00 40 00 08")),
            request(QStringLiteral("03 00 68 00 10")), request(QStringLiteral("03 01 10 00 10")),
            request(QStringLiteral("03 01 08 00 08")), request(QStringLiteral("03 00 E8 00 01")),
            request(QStringLiteral("03 00 E9 00 01"))}));
}

// Registers to set before a tick, and the box texts expected after it.
struct HighFreqShownCase {
    Regs regs;
    Pairs shown;
};

// Names a case in test output by its first box, or by nothing when the case lists no box.
std::ostream& operator<<(std::ostream& out, const HighFreqShownCase& c) {
    return out << (c.shown.empty() ? "" : c.shown.front().first);
}

// Runs RegistersShowAsDescribed once for each case of the instantiation below.
class HighFreqShown : public HighFreqTable,
                      public ::testing::WithParamInterface<HighFreqShownCase> {};

// The later cases vary the codes: resolution codes 0, 1 and 3 make 5000 show as 50, 500 and 50000,
// and code 2 shows 0x8010 as 16 once bit 15 is dropped; unit codes 0, 1 and 2 make 123 show as
// 12.3, 123 and 1230.
TEST_P(HighFreqShown, RegistersShowAsDescribed) {
    openHighFreq();
    setAll(GetParam().regs);
    // A single tick both reads the codes and decodes the values with them, so the scale in force
    // is the one read in that same tick, as the code-first order of the reads allows.
    tick();
    for (const auto& [box, shown] : GetParam().shown) {
        // Boxes are found by the name on the left of each pair, as Text3(72) or Combo4.
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

// In the first case words scale by 0.025: 0x2710 = 10000 shows as +250.0000 in box 7 and 250 in
// box 72; 0x8064 at 15 drops bit 15 to 100, giving 2.5; 0x03E8 = 1000 gives 25. At 0x40 the scale
// is 0.01, so 5000 gives 50 and 0x8001 gives 0.01. The pair 0x68:0x69 = 0x00010000 after bit 31
// shows 6553.6000, and 0x76:0x77 = 15 shows 1.5000. The last block's 0x2710, 0x1388 and 0x1388
// give 250, 125 and 125.
INSTANTIATE_TEST_SUITE_P(
    Values, HighFreqShown,
    ::testing::Values(HighFreqShownCase{{{0, 0xFFFF},
                                         {7, 0x2710},
                                         {8, 0x2710},
                                         {15, 0x8064},
                                         {40, 0x03E8},
                                         {0x40, 5000},
                                         {0x47, 0x8001},
                                         {0x68, 0x8001},
                                         {0x69, 0x0000},
                                         {0x76, 0x0000},
                                         {0x77, 0x000F},
                                         {0x110, 0x2710},
                                         {0x11F, 0x1388},
                                         {0x108, 0x1388}},
                                        {{"Text3(0)", "-0.0250"},
                                         {"Text3(7)", "+250.0000"},
                                         {"Text3(72)", "250"},
                                         {"Text3(79)", "2.5"},
                                         {"Text3(24)", "25"},
                                         {"Text3(40)", "50"},
                                         {"Text3(47)", "0.01"},
                                         {"Text3(16)", "6553.6000"},
                                         {"Text3(23)", "1.5000"},
                                         {"Text3(48)", "250"},
                                         {"Text3(63)", "125"},
                                         {"Text3(64)", "125"}}},
                      HighFreqShownCase{{{0xEB, 1}, {24, 5000}, {0xEA, 0}, {48, 123}},
                                        {{"Combo4", "1=0.1Hz"},
                                         {"Text3(8)", "500"},
                                         {"Combo3", "0=0.1us"},
                                         {"Text3(32)", "12.3"}}},
                      HighFreqShownCase{{{0xEB, 0}, {24, 5000}, {0xEA, 1}, {48, 123}},
                                        {{"Combo4", "0=0.01Hz"},
                                         {"Text3(8)", "50"},
                                         {"Combo3", "1=1us"},
                                         {"Text3(32)", "123"}}},
                      HighFreqShownCase{{{0xEB, 3}, {31, 5000}, {0xEA, 2}, {55, 123}},
                                        {{"Combo4", "3=10Hz"},
                                         {"Text3(15)", "50000"},
                                         {"Combo3", "2=10us"},
                                         {"Text3(39)", "1230"}}},
                      HighFreqShownCase{{{0xEB, 2}, {24, 0x8010}, {0xEF, 9}, {0xED, 1}},
                                        {{"Combo4", "2=1Hz"},
                                         {"Text3(8)", "16"},
                                         {"Combo6", "9=50ksps"},
                                         {"Combo5", "1=5Hz高通滤波"}}},
                      HighFreqShownCase{{{0xEF, 11}, {0xED, 0}},
                                        {{"Combo6", "11=150ksps"}, {"Combo5", "0=不滤波"}}}));

// Writes 5 and 2 into 0x00E8 and 0x00E9, the last two reads of a tick.
TEST_F(HighFreqTable, FilterAndUpdateTimeCodesAreShown) {
    openHighFreq();
    setRegs(0xE8, {5, 2});
    tick();
    // Only the code at the front of the filter combo's text is checked.
    EXPECT_TRUE(text(QStringLiteral("Combo1")).startsWith(QStringLiteral("5")))
        << text(QStringLiteral("Combo1")).toStdString();
    // Code 2 picks the same entry the Combo2 settings case below selects.
    EXPECT_TRUE(text(QStringLiteral("Combo2")).contains(QStringLiteral("四分之一时间")))
        << text(QStringLiteral("Combo2")).toStdString();
}

// ---------------------------------------------------------------------------------------------
// Modes.

TEST_F(HighFreqTable, ThreeModesOfferTheirControls) {
    // The panel starts in read mode, with neither group enabled.
    openHighFreq();
    // Controls enabled only in debug mode, where calibration commands are sent.
    const std::vector<const char*> calibration{
        "Comv", "comi", "Comfzjz", "comzbzj", "Command7", "ComPhaseAngle", "FraOrder", "Command10"};
    // Buttons that write one setting each, enabled only in the settings mode.
    const std::vector<const char*> settings{"Command4",  "Command13", "Command14",
                                            "Command15", "Command16", "Command17"};
    // Command5, the port toggle, is enabled in the debug and settings modes and disabled in read
    // mode.
    const auto expect = [&](bool calibrating, bool setting, const char* mode) {
        for (const char* name : calibration) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), calibrating) << mode << " " << name;
        }
        for (const char* name : settings) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), setting) << mode << " " << name;
        }
        EXPECT_EQ(enabled(panel, QStringLiteral("Command5")), calibrating || setting) << mode;
    };
    expect(false, false, "read");
    choose(QStringLiteral("Option1"));
    expect(true, false, "debug");
    // Debug mode stops the poll, so no frame reaches the module after it is chosen.
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    choose(QStringLiteral("Option2"));
    expect(false, false, "read again");
    choose(QStringLiteral("Option3"));
    expect(false, true, "settings");
    // Two seconds in the settings mode bring no poll frame either.
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "the poll stops in the settings mode";
    choose(QStringLiteral("Option2"));
    expect(false, false, "read after settings");
    // Choosing read mode unchecks the settings option.
    EXPECT_FALSE(isChecked(QStringLiteral("Option3")));
    // A tick after returning sends requests again.
    EXPECT_FALSE(tick().isEmpty()) << "reading resumes";
}

// A button of the channel pad and the channel text it puts into checkoutsendtxt.
struct ChannelCase {
    const char* button;
    const char* channel;
};

class HighFreqChannels : public HighFreqTable, public ::testing::WithParamInterface<ChannelCase> {};

// The channel pad is used from debug mode; each click fills the channel box with its channel.
TEST_P(HighFreqChannels, ButtonsFillTheChannelBox) {
    openHighFreq();
    choose(QStringLiteral("Option1"));
    click(panel, QLatin1String(GetParam().button));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QLatin1String(GetParam().channel));
}

INSTANTIATE_TEST_SUITE_P(Buttons, HighFreqChannels,
                         ::testing::Values(ChannelCase{"ComV1", "1"}, ChannelCase{"ComV8", "8"},
                                           ChannelCase{"ComV9", "18"}, ChannelCase{"ComV12", "24"},
                                           ChannelCase{"ComI1", "1"}, ChannelCase{"ComI2", "3"},
                                           ChannelCase{"ComI12", "23"}));

// ---------------------------------------------------------------------------------------------
// Settings writes.

struct SettingCase {
    // Name of the combo the setting comes from.
    const char* combo;
    // Entry text set into the combo, code in front of the '='.
    const char* entry;
    // Button that writes the setting.
    const char* button;
    // Text of the confirmation prompt.
    const char* question;
    // Title of that prompt.
    const char* title;
    // Hex tail of the expected write after address 01.
    const char* sent;
    // Echo prefix in front of the dump of the sent frame.
    const char* echo;
};

// Names a case in test output by its button.
std::ostream& operator<<(std::ostream& out, const SettingCase& c) {
    return out << c.button;
}

class HighFreqSettings : public HighFreqTable, public ::testing::WithParamInterface<SettingCase> {};

// Settings mode is entered and the echo cleared before the entry is set, so Text4 holds only this
// write.
TEST_P(HighFreqSettings, WriteTheShownEntryAndReturnToReading) {
    const SettingCase& c = GetParam();
    openHighFreq();
    choose(QStringLiteral("Option3"));
    clearEcho();
    // The panel sends the code in front of the '=' of the text shown, so 14=... goes out as 00 0E.
    child<QComboBox>(panel, QLatin1String(c.combo))->setCurrentText(QString::fromUtf8(c.entry));
    bench.prompter.clear();
    const QList<QByteArray> frames = press(QLatin1String(c.button), 500);
    // Every write asks first, with OK and Cancel on a warning prompt.
    ASSERT_FALSE(bench.prompter.prompts().isEmpty());
    const Prompter::Prompt& asked = bench.prompter.prompts().front();
    EXPECT_EQ(asked.text, QString::fromUtf8(c.question));
    EXPECT_EQ(asked.title, QString::fromUtf8(c.title));
    EXPECT_EQ(asked.buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(asked.icon, Prompter::Icon::Warning);
    ASSERT_FALSE(frames.isEmpty());
    // The write of a setting is the first frame of the press.
    const QByteArray write = request(QLatin1String(c.sent));
    EXPECT_EQ(frames.front(), write);
    // The echo is the case prefix followed by the dump of the 8-byte write.
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QString::fromUtf8(c.echo) + cases::dumpOf(write, 8, Spacing::Before));
    // Labfhzj reads 8, the size of the write that a Modbus 06 reply echoes back.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    // A settings write ends with the panel back in read mode.
    EXPECT_TRUE(isChecked(QStringLiteral("Option2")));
    EXPECT_FALSE(isChecked(QStringLiteral("Option3")));
}

// Each tail writes the code in front of '=' to one register: 14 becomes 00 0E at 0x00E8, and
// Combo2 to Combo6 go to 0x00E9, 0x00EA, 0x00EB, 0x00ED and 0x00EF; 0x00EC and 0x00EE are not
// written by any case.
INSTANTIATE_TEST_SUITE_P(
    Combos, HighFreqSettings,
    ::testing::Values(
        SettingCase{"Combo1", "14=15Hz~35Hz 带通", "Command13",
                    "你确定要更改FFT滤波设置吗？按ENTER确认", "更改FFT滤波设置", "06 00 E8 00 0E",
                    " 1 00 E8 =>"},
        SettingCase{"Combo2", "2=四分之一时间", "Command14", "你确定要更新时间设置吗？按ENTER确认",
                    "更新时间设置", "06 00 E9 00 02", " 1 00 E9 =>"},
        SettingCase{"Combo3", "1=1us", "Command15", "你确定要更新脉宽,周期单位吗？按ENTER确认",
                    "更新脉宽,周期单位", "06 00 EA 00 01", " 1 00 EA =>"},
        SettingCase{"Combo4", "0=0.01Hz", "Command16", "你确定要更新频率分辨率吗？按ENTER确认",
                    "更新频率分辨率", "06 00 EB 00 00", " 1 00 EB =>"},
        SettingCase{"Combo5", "2=10Hz高通滤波", "Command17",
                    "你确定要更新滤波器设置吗？按ENTER确认", "更新滤波器设置", "06 00 ED 00 02",
                    " 1 00 ED =>"},
        SettingCase{"Combo6", "9=50ksps", "Command4", "你确定要更新采样率吗？按ENTER确认",
                    "更新采样率", "06 00 EF 00 09", " 1 00 EF =>"}));

// ---------------------------------------------------------------------------------------------
// Calibration commands of this module.

constexpr const char* kRated = "你确定要校准额定值吗？按ENTER确认";

// Runs the shared command check for each case below on a freshly opened panel.
class HighFreqCommands : public HighFreqTable, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HighFreqCommands, SendEchoAndDumpAsDescribed) {
    openHighFreq();
    checkCommand(GetParam());
}

// comi and Comv send at once, while comzbzj and Command10 first ask the rated-value question; the
// Cancel case has no frame and an empty echo. The channel commands take the channel from the pad
// button pressed before: ComI2 gives 3, ComV9 gives 18, sent as 0x12 but echoed in decimal, and
// ComV1 gives 1. The cases with 0 where the others have 8 carry an Ok answer and end their echo in
// " 空".
INSTANTIATE_TEST_SUITE_P(Vendor, HighFreqCommands,
                         ::testing::Values(CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comi",
                                                       nullptr,
                                                       "01 CE 30 0A g1 g2",
                                                       8,
                                                       " 1CE 30 0A =>",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 30 1A g1 g2",
                                                       8,
                                                       " 1 CE 30 1A =>",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 31 1A g1 g2",
                                                       8,
                                                       " 1CE 31 1A =>",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 31 1A g1 g2",
                                                       0,
                                                       " 1CE 31 1A =>",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Ok,
                                                       "产品校准",
                                                       " 空"},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       nullptr,
                                                       8,
                                                       "",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Cancel},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command10",
                                                       kRated,
                                                       "01 CE 33 1A g1 g2",
                                                       8,
                                                       " 1 CE 33 1A =>",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {"ComI2"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 32 03 g1 g2",
                                                       8,
                                                       " 1 CE 32 3 >= ",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {"ComI2"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 32 03 g1 g2",
                                                       0,
                                                       " 1 CE 32 3 >= ",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Ok,
                                                       "产品校准",
                                                       " 空"},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {"ComV9"},
                                                       {},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 34 12 g1 g2",
                                                       8,
                                                       " 1 CE 34 18 >= ",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {"ComV9"},
                                                       {},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 34 12 g1 g2",
                                                       0,
                                                       " 1 CE 34 18 >= ",
                                                       0,
                                                       Spacing::After,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Ok,
                                                       "产品校准",
                                                       " 空"},
                                           CommandCase{"HighFreqPanel",
                                                       {},
                                                       {"ComV1"},
                                                       {},
                                                       "ComPhaseAngle",
                                                       nullptr,
                                                       "01 CE 36 01 g1 g2",
                                                       8,
                                                       " 1 CE 36 1 >= ",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false}));

} // namespace

namespace {

// A block the module does not answer fails alone: the tick goes on with the rest.
TEST_F(HighFreqTable, FailedBlockCountsAndTheTickGoesOn) {
    // The 0x0040 block is left out, so the read of 0x0040 for 8 registers goes unanswered.
    openPanel(QStringLiteral("HighFreqPanel"), QStringLiteral("975288"),
              {{0x0000, 56}, {0x0068, 16}, {0x00E8, 8}, {0x0108, 24}}, 250, 5);
    // A value in the last block read: 0x1388 = 5000 at 0.025 shows as 125.
    setRegs(0x0108, {0x1388});
    // The first tick sets the counters' baseline.
    tick();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    const int sent = text(QStringLiteral("LabTX")).toInt();
    // All eleven requests still go out despite the failure.
    EXPECT_EQ(tick().size(), 11);
    // Only the unanswered block counts as an error.
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + 1);
    // LabTX rises by ten, one less than the eleven requests sent.
    EXPECT_EQ(text(QStringLiteral("LabTX")).toInt(), sent + 10);
    // The error note takes the place of the echo.
    EXPECT_EQ(text(QStringLiteral("Text4")).toStdString(), std::string("Error! 通讯错误 "));
    // The 0x0108 block, read after the failed one, still updates its box.
    EXPECT_EQ(text(QStringLiteral("Text3(64)")), QStringLiteral("125"));
}

} // namespace

namespace {

// The port toggle offers reading only while the port is open.
TEST_F(HighFreqTable, PortToggleGatesReading) {
    openHighFreq();
    // The toggle is tried from debug mode, where it is enabled.
    choose(QStringLiteral("Option1"));
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("关闭串口"));
    // Closing the port flips the caption and disables the read option until the port is opened
    // again.
    click(panel, QStringLiteral("Command5"));
    // Running the bench lets the close take effect before the caption is read.
    bench.run(200);
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("打开串口"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Option2")));
    click(panel, QStringLiteral("Command5"));
    bench.run(200);
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("关闭串口"));
    // Reopening the port brings the read option back.
    EXPECT_TRUE(enabled(panel, QStringLiteral("Option2")));
}

} // namespace
