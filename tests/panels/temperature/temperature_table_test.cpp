// The thermocouple and RTD panels against tables written from their module descriptions: the
// texts each channel and the cold junction show, the poll's echo, the sensor types and speeds
// read and written through requests the poll serves, and the modes.
#include <QAbstractButton>
#include <map>

#include "sim/module.h"
#include "support/case_table.h"

namespace {

using cases::Pairs;
using cases::Regs;

// The Modbus station address every panel here is given; the poll echo's leading "11" and the
// calibration request's first byte are this value.
constexpr std::uint8_t kTemperatureAddress = 0x11;

// Describes one panel's simulated module: its model string and the register blocks the module
// answers for. A request outside those blocks gets no answer, which is how the failure tests break
// one request at a time.
struct TemperatureModule {
    const char* model;
    std::vector<sim::RegisterBlock> blocks;
};

const std::map<QString, TemperatureModule>& temperatureModules() {
    // Built once on first call and keyed by panel name. Across the three entries, 0x0000/16 holds
    // the channels, 0x0040 or 0x2120 the cold junction, 0x0081 the speed code and 0x0200/16 the
    // type codes. The RTD entry has no cold-junction block.
    static const std::map<QString, TemperatureModule> modules{
        {QStringLiteral("ThermocouplePanel"),
         {"QT52TC", {{0x0000, 16}, {0x0040, 1}, {0x0081, 1}, {0x0200, 16}}}},
        {QStringLiteral("ThermocoupleIPanel"),
         {"QT52TI", {{0x0000, 16}, {0x2120, 1}, {0x0081, 1}, {0x0200, 16}}}},
        {QStringLiteral("RtdPanel"), {"QT52PT", {{0x0000, 16}, {0x0081, 1}, {0x0200, 16}}}},
    };
    return modules;
}

// Fixture shared by every test below: it installs the panel's module at kTemperatureAddress, opens
// the panel, and builds the request and answer bytes the assertions compare against.
class TemperatureTable : public TablePanelTest {
protected:
    // The opening's own reads (speed, types) are over before a test goes on.
    void openTemperature(const QString& name, std::vector<sim::RegisterBlock> blocks = {}) {
        // The module must exist before the panel opens, so the panel's opening reads reach it.
        addTemperatureModule(name, std::move(blocks));
        openCatalogPanel(name);
        // Runs the bench for 1000 units so the speed and type reads sent on opening are received
        // and answered before the test acts.
        bench.run(1000);
    }
    void addTemperatureModule(const QString& name, std::vector<sim::RegisterBlock> blocks = {}) {
        const TemperatureModule& m = temperatureModules().at(name);
        // An empty block list means the table's default blocks; a non-empty one replaces them
        // entirely rather than adding to them. The failure tests rely on this to leave one block
        // out.
        addTableModule(QLatin1String(m.model), blocks.empty() ? m.blocks : blocks, 250, 5,
                       kTemperatureAddress);
    }
    QByteArray read(std::uint16_t start, std::uint16_t count) const {
        // Formats a function 03 read request as hex text for cases::frame: a two-digit address,
        // then a four-digit start and count. For example, read(0x40, 1) gives "11 03 0040 0001".
        return cases::frame(QStringLiteral("%1 03 %2 %3")
                                .arg(address, 2, 16, QChar('0'))
                                .arg(start, 4, 16, QChar('0'))
                                .arg(count, 4, 16, QChar('0')));
    }
    // Reads the module's current registers one by one, so expected answers are built from whatever
    // the test has set rather than from fixed bytes.
    std::vector<std::uint16_t> regs(std::uint16_t start, int count) const {
        std::vector<std::uint16_t> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(module->reg(static_cast<std::uint16_t>(start + i)));
        }
        return values;
    }
};

// ---------------------------------------------------------------------------------------------
// Channel and cold-junction texts.

struct TemperatureShownCase {
    const char* panel;
    Regs regs;
    Pairs shown;
};

// gtest prints this beside a failing parameter; the panel name and the first expected text tell
// the cases apart.
std::ostream& operator<<(std::ostream& out, const TemperatureShownCase& c) {
    return out << c.panel << " " << (c.shown.empty() ? "" : c.shown.front().second);
}

class TemperatureShown : public TemperatureTable,
                         public ::testing::WithParamInterface<TemperatureShownCase> {};

// Values are signed tenths, and two reserved codes show words instead of a number. Sign and
// decimal places differ between panels; the table's cases trace each form.
TEST_P(TemperatureShown, ChannelsShowSignedTenthsAndTheirWords) {
    const TemperatureShownCase& c = GetParam();
    openTemperature(QLatin1String(c.panel));
    // The registers are set after opening, so the opening reads do not see them; only the
    // following tick's poll carries them.
    setAll(c.regs);
    tick();
    for (const auto& [box, shown] : c.shown) {
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

// Thermocouple and RTD decode sign-magnitude: 0x807D has the top bit set and magnitude 0x7D = 125,
// giving "-12.5". 0x7FFF and 0x8000 show words, not numbers. The ThermocoupleIPanel case reads
// two's complement: 0xFF83 = -125 → "-12.5000", and cold junction 0xFF38 = -200 → "-20.0000". Yet
// 0x00FD (253) there shows "+25.3" in Text3(17). The thermocouple cold junction shows "25.3" with
// no sign.
INSTANTIATE_TEST_SUITE_P(
    Values, TemperatureShown,
    ::testing::Values(
        TemperatureShownCase{"ThermocouplePanel",
                             {{0, 0x00FD}, {1, 0x807D}, {2, 0x7FFF}, {15, 0x8000}, {0x40, 0x00FD}},
                             {{"Text3(1)", "+25.3"},
                              {"Text3(2)", "-12.5"},
                              {"Text3(3)", "断线"},
                              {"Text3(16)", "故障"},
                              {"Text3(17)", "25.3"}}},
        TemperatureShownCase{"ThermocouplePanel", {{0, 0x0000}}, {{"Text3(1)", "+0"}}},
        TemperatureShownCase{
            "ThermocoupleIPanel",
            {{0, 0x00FD}, {1, 0xFF83}, {0x2120, 0xFF38}},
            {{"Text3(1)", "+25.3000"}, {"Text3(2)", "-12.5000"}, {"Text3(17)", "-20.0000"}}},
        TemperatureShownCase{"ThermocoupleIPanel", {{0x2120, 0x00FD}}, {{"Text3(17)", "+25.3"}}},
        TemperatureShownCase{"ThermocoupleIPanel",
                             {{0, 0x7FFF}, {1, 0x8000}},
                             {{"Text3(1)", "断线"}, {"Text3(2)", "故障"}}},
        TemperatureShownCase{"RtdPanel",
                             {{0, 0x00FD}, {1, 0x807D}, {2, 0x7FFF}, {3, 0x8000}},
                             {{"Text3(1)", "+25.3"},
                              {"Text3(2)", "-12.5"},
                              {"Text3(3)", "断线"},
                              {"Text3(4)", "故障"}}}));

// ---------------------------------------------------------------------------------------------
// The poll's requests and the echo of an accepted tick.

TEST_F(TemperatureTable, ThermocouplePollEchoesRequestAndBothReplies) {
    openTemperature(QStringLiteral("ThermocouplePanel"));
    // Channel 1 at 0x00FD and cold junction at 0x0105 make both reply blocks non-zero, so the echo
    // check is not comparing zero dumps.
    setAll({{0, 0x00FD}, {0x40, 0x0105}});
    const QList<QByteArray> frames = tick();
    // One thermocouple poll is exactly two reads, channels before cold junction, and nothing else.
    EXPECT_EQ(frames, (QList<QByteArray>{read(0, 16), read(0x40, 1)}));
    const QString channels =
        cases::dumpOf(cases::readAnswer(address, regs(0, 16)), 37, cases::Spacing::After);
    const QString cold =
        cases::dumpOf(cases::readAnswer(address, regs(0x40, 1)), 7, cases::Spacing::After);
    // Text4 holds the channel request echoed as spaced hex, then the channel reply, then the
    // cold-junction reply. Laberr_type stays "0" when no block failed.
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QStringLiteral(" >>读温度:11  3  0  0  0 10 46 96 返回数据：") + channels +
                  QStringLiteral("冷端返回： ") + cold);
    EXPECT_EQ(text(QStringLiteral("Laberr_type")), QStringLiteral("0"));
}

TEST_F(TemperatureTable, RtdPollReadsTheChannelsOnly) {
    openTemperature(QStringLiteral("RtdPanel"));
    const QList<QByteArray> frames = tick();
    // The RTD poll has no cold-junction read, so its echo ends after the channel reply.
    EXPECT_EQ(frames, QList<QByteArray>{read(0, 16)});
    EXPECT_EQ(
        text(QStringLiteral("Text4")),
        QStringLiteral(" >>读温度:11  3  0  0  0 10 46 96 返回数据：") +
            cases::dumpOf(cases::readAnswer(address, regs(0, 16)), 37, cases::Spacing::After));
}

TEST_F(TemperatureTable, ThermocoupleIReadsItsColdJunctionAt2120) {
    openTemperature(QStringLiteral("ThermocoupleIPanel"));
    // This panel's cold junction lives at 0x2120, not 0x0040, and is read right after the
    // channels.
    EXPECT_EQ(tick(), (QList<QByteArray>{read(0, 16), read(0x2120, 1)}));
}

// A failed block: its text, its number in Laberr_type, one more in LabErr.
struct TemperatureFailureCase {
    const char* panel;
    std::vector<sim::RegisterBlock> blocks;
    const char* text;
    const char* type;
};

class TemperatureFailure : public TemperatureTable,
                           public ::testing::WithParamInterface<TemperatureFailureCase> {};

// Two ticks are needed: the first settles LabErr after the failure, and the second must raise it
// by exactly one. That shows each failed poll counts once, however many of its reads fail.
TEST_P(TemperatureFailure, NamesTheBlockThatFailed) {
    const TemperatureFailureCase& c = GetParam();
    openTemperature(QLatin1String(c.panel), c.blocks);
    tick();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    tick();
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + 1);
    EXPECT_TRUE(text(QStringLiteral("Text4")).contains(QString::fromUtf8(c.text)))
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_EQ(text(QStringLiteral("Laberr_type")), QLatin1String(c.type));
}

// Leaving out 0x0000 fails the channel read and gives error 1. Leaving out 0x0040 gives error 2.
// The RTD case shows its channel read keeps the number 1 though it has no cold junction.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TemperatureFailure,
    ::testing::Values(TemperatureFailureCase{"ThermocouplePanel",
                                             {{0x0040, 1}, {0x0081, 1}, {0x0200, 16}},
                                             "Error! 通讯错误1 ",
                                             "1"},
                      TemperatureFailureCase{"ThermocouplePanel",
                                             {{0x0000, 16}, {0x0081, 1}, {0x0200, 16}},
                                             "Error! 通讯错误2 ",
                                             "2"},
                      TemperatureFailureCase{
                          "RtdPanel", {{0x0081, 1}, {0x0200, 16}}, "Error! 通讯错误1 ", "1"}));

// ---------------------------------------------------------------------------------------------
// Sensor types read.

struct TypeReadCase {
    const char* panel;
    std::vector<std::uint16_t> codes; // channels 1 on
    std::vector<const char*> shown;   // TXT_type(0) on; all showed "N" before the read
};

class TypeRead : public TemperatureTable, public ::testing::WithParamInterface<TypeReadCase> {};

// Every type box is set to "N" first, so a box a read fails to fill is caught. The read must be
// the last frame of the tick, after the poll's own reads.
TEST_P(TypeRead, CodesBecomeTypeTexts) {
    const TypeReadCase& c = GetParam();
    openTemperature(QLatin1String(c.panel));
    std::uint16_t reg = 0x0200;
    for (std::uint16_t code : c.codes) {
        // Codes go into consecutive registers from 0x0200, so the code at index j is channel j+1,
        // shown in TXT_type(j).
        module->setReg(reg++, code);
    }
    for (int j = 0; j < 16; ++j) {
        setText(panel, QStringLiteral("TXT_type(%1)").arg(j), QStringLiteral("N"));
    }
    click(panel, QStringLiteral("Command4"));
    const QList<QByteArray> frames = tick();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.back(), read(0x0200, 16));
    for (std::size_t j = 0; j < c.shown.size(); ++j) {
        EXPECT_EQ(text(QStringLiteral("TXT_type(%1)").arg(j)), QString::fromUtf8(c.shown[j])) << j;
    }
    // Label4 reports the read's success, separately from the poll's error fields.
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("读取成功"));
}

// Thermocouple codes 0 to 8 map to B, C, E, J, K, N, R, S, T. Code 9 expects "N", which is also
// the prefilled text, so that case passes whether the code maps to N or leaves the box alone. The
// RTD panel gives 0, 1, 2 their own names and shares the thermocouple letters from 3 on.
INSTANTIATE_TEST_SUITE_P(
    Panels, TypeRead,
    ::testing::Values(TypeReadCase{"ThermocouplePanel",
                                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                   {"B", "C", "E", "J", "K", "N", "R", "S", "T", "N"}},
                      TypeReadCase{"ThermocoupleIPanel", {8, 0}, {"T", "B"}},
                      TypeReadCase{
                          "RtdPanel", {0, 1, 2, 3, 8}, {"PT100", "Cu100", "Cu50", "J", "T"}}));

// Sensor types written.
struct TypeWriteCase {
    const char* panel;
    std::vector<const char*> typed;  // TXT_type(0) on; the rest stay as they are
    std::vector<std::uint8_t> codes; // written for those channels
};

class TypeWrite : public TemperatureTable, public ::testing::WithParamInterface<TypeWriteCase> {};

// Boxes past the typed list are set to "K", whose code is 4. The expected frame is a function 0x10
// write of sixteen registers from 0x0200 with byte count 0x20, each code as a high zero byte and a
// low code byte.
TEST_P(TypeWrite, TypeTextsBecomeCodes) {
    const TypeWriteCase& c = GetParam();
    openTemperature(QLatin1String(c.panel));
    tick();
    for (int j = 0; j < 16; ++j) {
        setText(panel, QStringLiteral("TXT_type(%1)").arg(j),
                j < static_cast<int>(c.typed.size()) ? QString::fromUtf8(c.typed[j])
                                                     : QStringLiteral("K"));
    }
    click(panel, QStringLiteral("Comd2"));
    const QList<QByteArray> frames = tick();
    QString hex = QStringLiteral("%1 10 02 00 00 10 20").arg(address, 2, 16, QChar('0'));
    for (int j = 0; j < 16; ++j) {
        const int code = j < static_cast<int>(c.codes.size()) ? c.codes[j] : 4; // "K"
        hex += QStringLiteral(" 00 %1").arg(code, 2, 16, QChar('0'));
    }
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.back(), cases::frame(hex));
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("修改成功"));
    // Labfhzj shows 8, the length of a standard Modbus write-multiple reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

// Type names are matched without regard to case ("c", "j", "s", "e"). The RTD panel takes the
// digits "0" to "2" and its own names PT100, Cu100 and Cu50 for codes 0 to 2. It also takes the
// thermocouple letters for 3 to 8.
INSTANTIATE_TEST_SUITE_P(Panels, TypeWrite,
                         ::testing::Values(TypeWriteCase{"ThermocouplePanel",
                                                         {"B", "c", "E", "j", "K", "N", "R", "s",
                                                          "T"},
                                                         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                           TypeWriteCase{"ThermocoupleIPanel", {"T", "e"}, {8, 2}},
                                           TypeWriteCase{"RtdPanel",
                                                         {"0", "1", "2", "J", "K", "N", "R", "S",
                                                          "T", "PT100", "Cu100", "Cu50"},
                                                         {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2}}));

// A type text that names no type: refused with a word, nothing written.
TEST_F(TemperatureTable, TypeTextNamingNoTypeIsRefused) {
    // Box index 9 is channel 10, the number the prompt quotes with the refused text.
    openTemperature(QStringLiteral("ThermocouplePanel"));
    tick();
    setText(panel, QStringLiteral("TXT_type(9)"), QStringLiteral("x"));
    // Clearing the prompter first makes the single prompt counted below the one caused by this
    // click.
    bench.prompter.clear();
    click(panel, QStringLiteral("Comd2"));
    const QList<QByteArray> frames = tick();
    // Only the poll's two reads go out, so a refused box stops the whole write, not just its
    // channel.
    EXPECT_EQ(frames, (QList<QByteArray>{read(0, 16), read(0x40, 1)}));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().front().startsWith(QStringLiteral("第10路传感器类型“x”")))
        << prompts().front().toStdString();
}

// ---------------------------------------------------------------------------------------------
// Sampling speed.

TEST_F(TemperatureTable, OpeningReadsTheSpeedThenTheTypes) {
    // The registers are set before opening so the opening reads find them: speed code 2 selects
    // Opt_spd(2), and type code 3 fills TXT_type(0) with "J".
    addTemperatureModule(QStringLiteral("ThermocouplePanel"));
    module->setReg(0x0081, 2);
    module->setReg(0x0200, 3);
    openCatalogPanel(QStringLiteral("ThermocouplePanel"));
    bench.run(1000);
    const QList<QByteArray>& frames = bench.framesReceived();
    const qsizetype speed = frames.indexOf(read(0x0081, 1));
    const qsizetype types = frames.indexOf(read(0x0200, 16));
    ASSERT_GE(speed, 0);
    // Types are read after the speed; the fixture's 1000-unit run after opening exists so both
    // have finished.
    ASSERT_GT(types, speed);
    EXPECT_TRUE(isChecked(QStringLiteral("Opt_spd(2)")));
    EXPECT_EQ(text(QStringLiteral("Lab_speed")), QStringLiteral("速度读取成功"));
    EXPECT_EQ(text(QStringLiteral("TXT_type(0)")), QStringLiteral("J"));
}

// Selected is the option index a speed code should check. The test treats -1 as "option 1 stays",
// the option it checks before reading.
struct SpeedReadCase {
    std::uint16_t code;
    int selected; // -1: the options stay as they were
};

class SpeedRead : public TemperatureTable, public ::testing::WithParamInterface<SpeedReadCase> {};

TEST_P(SpeedRead, CodeSelectsItsOption) {
    openTemperature(QStringLiteral("RtdPanel"));
    tick();
    // Option 1 is checked first so that an out-of-range code can be seen to leave the options
    // unchanged.
    click(panel, QStringLiteral("Opt_spd(1)"));
    module->setReg(0x0081, GetParam().code);
    click(panel, QStringLiteral("Command7"));
    const QList<QByteArray> frames = tick();
    // Command7's read goes out in the same tick after the RTD channel poll.
    EXPECT_EQ(frames, (QList<QByteArray>{read(0, 16), read(0x0081, 1)}));
    const int selected = GetParam().selected < 0 ? 1 : GetParam().selected;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(isChecked(QStringLiteral("Opt_spd(%1)").arg(i)), i == selected) << i;
    }
    EXPECT_EQ(text(QStringLiteral("Lab_speed")), QStringLiteral("速度读取成功"));
}

// Codes 0 and 3 select options 0 and 3; code 5 has no option, so option 1 stays checked.
INSTANTIATE_TEST_SUITE_P(Codes, SpeedRead,
                         ::testing::Values(SpeedReadCase{0, 0}, SpeedReadCase{3, 3},
                                           SpeedReadCase{5, -1}));

// Choosing Option1 enters setting mode and stops the poll. The speed write queued by Comd13 is
// held, so 2000 units pass with no frame. Going back to reading mode sends the poll's reads, then
// the held write: function 06 to 0x0081 with value 3 for Opt_spd(3).
TEST_F(TemperatureTable, SpeedWrittenInSettingModeWaitsForReading) {
    openTemperature(QStringLiteral("ThermocouplePanel"));
    tick();
    choose(QStringLiteral("Option1"));
    EXPECT_EQ(text(QStringLiteral("Option1")), QStringLiteral("停止读数,开始设置"));
    EXPECT_EQ(text(QStringLiteral("Option2")), QStringLiteral("开始读数,停止设置"));
    click(panel, QStringLiteral("Opt_spd(3)"));
    click(panel, QStringLiteral("Comd13"));
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("Option2"));
    const QList<QByteArray> frames = tick();
    const QByteArray write =
        cases::frame(QStringLiteral("%1 06 00 81 00 03").arg(address, 2, 16, QChar('0')));
    EXPECT_EQ(frames, (QList<QByteArray>{read(0, 16), read(0x40, 1), write}));
    EXPECT_EQ(text(QStringLiteral("Lab_speed")), QStringLiteral("速度修改成功"));
}

// ---------------------------------------------------------------------------------------------
// Modes.

struct TemperatureModeCase {
    const char* panel;
    std::vector<const char*> settingOn; // enabled in setting mode only
    std::vector<const char*> always;    // enabled in both modes
    std::vector<const char*> never;
};

class TemperatureModes : public TemperatureTable,
                         public ::testing::WithParamInterface<TemperatureModeCase> {};

// Round 0 is the reading mode the panel opens in; round 1 is after choosing Option1. Each listed
// control is checked in both rounds.
TEST_P(TemperatureModes, EachModeOffersItsControls) {
    const TemperatureModeCase& c = GetParam();
    openTemperature(QLatin1String(c.panel));
    for (int round = 0; round < 2; ++round) {
        const bool setting = round == 1;
        if (setting) {
            choose(QStringLiteral("Option1"));
        }
        for (const char* name : c.settingOn) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), setting) << name << " " << round;
        }
        for (const char* name : c.always) {
            EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name << " " << round;
        }
        for (const char* name : c.never) {
            EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name << " " << round;
        }
    }
}

// Only ThermocoupleIPanel has the calibration controls, enabled only in setting mode. Its Comv is
// disabled in both modes.
INSTANTIATE_TEST_SUITE_P(
    Panels, TemperatureModes,
    ::testing::Values(
        TemperatureModeCase{
            "ThermocouplePanel", {"FraOrder"}, {"Command4", "Comd2", "Command7", "Comd13"}, {}},
        TemperatureModeCase{"ThermocoupleIPanel",
                            {"FraOrder", "comi", "Comfzjz", "comzbzj", "Command10", "Command11"},
                            {"Command4", "Comd2", "Command7", "Comd13"},
                            {"Comv"}},
        TemperatureModeCase{
            "RtdPanel", {"FraOrder"}, {"Command4", "Comd2", "Command7", "Comd13"}, {}}));

// The single-channel calibration of the thermocouple panel with the port toggle.
struct TemperatureCalCase {
    const char* channelButton;
    const char* channel;
};

class TemperatureCalibration : public TemperatureTable,
                               public ::testing::WithParamInterface<TemperatureCalCase> {};

// Setting mode is entered and the echo cleared before the channel button, so Text4 holds only the
// calibration exchange. The button puts its channel number in checkoutsendtxt; ComI4 gives 16.
TEST_P(TemperatureCalibration, SingleChannelCalibration) {
    openTemperature(QStringLiteral("ThermocoupleIPanel"));
    choose(QStringLiteral("Option1"));
    clearEcho();
    click(panel, QLatin1String(GetParam().channelButton));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QLatin1String(GetParam().channel));
    setVendorLength(5);
    // The request is fixed bytes 11 CE 1A, the channel as two hex digits (12 → 0c), and guard
    // bytes g1 g2 filled by cases::withGuard. The vendor reply length set to 5 is what Labfhzj
    // shows.
    const QList<QByteArray> frames = press(QStringLiteral("Comfzjz"), 15000);
    const QByteArray request = cases::frame(cases::withGuard(
        QStringLiteral("11 CE 1A %1 g1 g2")
            .arg(QString::fromLatin1(GetParam().channel).toInt(), 2, 16, QChar('0')),
        guard));
    ASSERT_EQ(frames, QList<QByteArray>{request});
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QStringLiteral(" 17 1A  =>") + QLatin1String(GetParam().channel) +
                  cases::dumpOf(cases::vendorAnswer(request, 5), 5, cases::Spacing::Before));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("5"));
}

// Two voltage buttons at the range ends and one current button, whose channel number runs past
// twelve.
INSTANTIATE_TEST_SUITE_P(Channels, TemperatureCalibration,
                         ::testing::Values(TemperatureCalCase{"ComV1", "1"},
                                           TemperatureCalCase{"ComV12", "12"},
                                           TemperatureCalCase{"ComI4", "16"}));

// These three buttons are enabled in setting mode, but pressing each for 2000 units produces no
// frame.
TEST_F(TemperatureTable, ThermocoupleICalibrationButtonsWithoutActionSendNothing) {
    openTemperature(QStringLiteral("ThermocoupleIPanel"));
    choose(QStringLiteral("Option1"));
    for (const char* button : {"comi", "comzbzj", "Command10"}) {
        EXPECT_TRUE(press(QLatin1String(button), 2000).isEmpty()) << button;
    }
}

} // namespace

namespace {

// Requests the module does not answer: their status words.
struct RequestFailureCase {
    // Each case drops the block its request touches while keeping the poll's blocks, so only the
    // request fails.
    std::vector<sim::RegisterBlock> blocks; // the module lacks the register the request needs
    const char* button;
    const char* label;
    const char* word;
    const char* echo;      // Text4 holds this, nullptr: not checked
    const char* errorType; // Laberr_type, nullptr: not checked
};

std::ostream& operator<<(std::ostream& out, const RequestFailureCase& c) {
    return out << c.button;
}

class TemperatureRequestFailure : public TemperatureTable,
                                  public ::testing::WithParamInterface<RequestFailureCase> {};

// Opt_spd(1) is checked before the button so that Comd13 has a speed to write. The status word is
// compared as exact text, so spacing counts, as in " 速度修改出错" with its leading space.
TEST_P(TemperatureRequestFailure, StatusSaysSo) {
    const RequestFailureCase& c = GetParam();
    openTemperature(QStringLiteral("ThermocouplePanel"), c.blocks);
    tick();
    click(panel, QStringLiteral("Opt_spd(1)")); // a speed to write
    click(panel, QLatin1String(c.button));
    tick();
    EXPECT_EQ(text(QLatin1String(c.label)).toStdString(), std::string(c.word));
    if (c.echo) {
        EXPECT_TRUE(text(QStringLiteral("Text4")).contains(QString::fromUtf8(c.echo)))
            << text(QStringLiteral("Text4")).toStdString();
    }
    if (c.errorType) {
        EXPECT_EQ(text(QStringLiteral("Laberr_type")), QLatin1String(c.errorType));
    }
}

// kNoTypes lacks 0x0200, failing type reads and writes; kNoSpeed lacks 0x0081, failing speed reads
// and writes.
const std::vector<sim::RegisterBlock> kNoTypes{{0x0000, 16}, {0x0040, 1}, {0x0081, 1}};
const std::vector<sim::RegisterBlock> kNoSpeed{{0x0000, 16}, {0x0040, 1}, {0x0200, 16}};

// A failed type read also reports block number 3 in Laberr_type and the echo. A failed type write
// only checks its word, which Text4 also shows. The speed failures are checked by Lab_speed alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, TemperatureRequestFailure,
    ::testing::Values(
        RequestFailureCase{kNoTypes, "Command4", "Label4", "读取失败", "Error! 通讯错误3 ", "3"},
        RequestFailureCase{kNoTypes, "Comd2", "Label4", "修改不成功", "修改不成功", nullptr},
        RequestFailureCase{kNoSpeed, "Command7", "Lab_speed", "速度读取错误", nullptr, nullptr},
        RequestFailureCase{kNoSpeed, "Comd13", "Lab_speed", " 速度修改出错", nullptr, nullptr}));

// Without 0x0040 the poll fails its cold-junction read, giving number 2. Command9 zeroes the
// LabErr and LabTX counters but leaves Laberr_type as it was.
TEST_F(TemperatureTable, CounterResetLeavesTheFailedBlockNumber) {
    openTemperature(QStringLiteral("ThermocouplePanel"), {{0x0000, 16}, {0x0081, 1}, {0x0200, 16}});
    tick();
    ASSERT_EQ(text(QStringLiteral("Laberr_type")), QStringLiteral("2"));
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("LabTX")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("Laberr_type")), QStringLiteral("2"));
}

} // namespace
