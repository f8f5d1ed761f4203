// The AC acquisition panels against tables written from their module descriptions: what each
// box shows for given registers, the request bytes, echo and dump of every command, and which
// controls each mode offers.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <map>

#include "sim/module.h"
#include "support/case_table.h"

namespace {

using cases::CommandCase;
using cases::Names;
using cases::Pairs;
using cases::Regs;
using cases::Spacing;

// Checks the AC acquisition panels against tables of expected behaviour, each row opened through
// AcTable on a module built from the model code and register blocks in acModules. Parameterised
// suites cover box texts for given registers, titles and texts at opening, the controls each mode
// enables, command frames, prompts, echoes and dumps, single-block failures, echo clearing, port
// toggles, the automatic-check lock and the poll frames. TablePanelTest helpers such as type,
// clickAll, setAll, tick, choose, press and checkCommand do the driving. Expected frames are hex
// strings turned into bytes by cases::frame; the module answers at address 1, so every frame
// starts with 01.
struct AcModule {
    const char* model;
    std::vector<sim::RegisterBlock> blocks;
};

const std::map<QString, AcModule>& acModules() {
    // A function-local static builds the map once. Each module's blocks cover every register its
    // panel polls: Ac16 0–74 covers 43 + 32 registers, and Ac8 0–51 covers 28 + 24. The extra
    // one-register blocks (0x00E0, 0x00DF, 0x0080) are the energy-clear targets.
    static const std::map<QString, AcModule> modules{
        {QStringLiteral("Ac24Panel"), {"753798", {{0x0000, 24}}}},
        {QStringLiteral("Ac14Panel"), {"758798", {{0x0000, 21}, {0x0024, 13}}}},
        {QStringLiteral("Ac24HPanel"), {"75379H", {{0x0000, 32}, {0x023C, 24}}}},
        {QStringLiteral("Ac16APanel"), {"75813A", {{0x0000, 32}, {0x023C, 24}}}},
        {QStringLiteral("Ac16Panel"), {"758198", {{0x0000, 75}, {0x00E0, 1}}}},
        {QStringLiteral("Ac8Panel"), {"755298", {{0x0000, 52}, {0x00DF, 1}}}},
        {QStringLiteral("Ac6Panel"), {"755188", {{0x0000, 7}}}},
        {QStringLiteral("AcHarmonic6Panel"), {"755199", {{0x0000, 38}, {0x0080, 1}}}},
        {QStringLiteral("Ac24QuickPanel"), {"753798", {{0x0000, 24}}}},
    };
    return modules;
}

class AcTable : public TablePanelTest {
protected:
    // The ranges 250 and 5 are handed to openPanel. Some panels show 10000 in their range boxes
    // regardless, as the opening table shows.
    void openAc(const QString& name, std::int16_t voltageRange = 250,
                std::int16_t currentRange = 5) {
        // at() throws std::out_of_range for an unlisted panel, which fails the test.
        const AcModule& m = acModules().at(name);
        openPanel(name, QLatin1String(m.model), m.blocks, voltageRange, currentRange);
    }
};

// ---------------------------------------------------------------------------------------------
// What the boxes show.

struct ShownCase {
    const char* panel;
    Pairs typed;  // range boxes before the tick
    Names clicks; // before the tick
    // Register and value pairs written to the module before the tick.
    Regs regs;
    // Widget names and the texts they must show after one tick.
    Pairs shown;
};

std::ostream& operator<<(std::ostream& out, const ShownCase& c) {
    // The panel and first box name tell apart rows of the same panel.
    return out << c.panel << " " << (c.shown.empty() ? "" : c.shown.front().first);
}

class AcShown : public AcTable, public ::testing::WithParamInterface<ShownCase> {};

// Ranges and clicks come before the registers and the single tick, so the tick decodes with them
// in place.
TEST_P(AcShown, BoxesShowTheRegistersAsDescribed) {
    const ShownCase& c = GetParam();
    openAc(QLatin1String(c.panel));
    type(c.typed);
    clickAll(c.clicks);
    setAll(c.regs);
    tick();
    for (const auto& [box, shown] : c.shown) {
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

// Ac24 0x8064: sign bit dropped, 100 counts × 250 / 10000 = 2.5. Register 13 at 1 count on range 5
// shows 0.0005. The second Ac24 row types no range, and Ac24's range box holds 10000, so 100
// counts show 100. On Ac24H and Ac16A, harmonic register 0x23C + i fills box 33 + i: 0x253 → box
// 56 and 0x24B → box 48, 500 hundredths showing 5. Ac8 register 16 is path 1's power factor (-1 →
// -0.0001), and register 27 is path 6's reactive power, in box 32.
INSTANTIATE_TEST_SUITE_P(
    Registers, AcShown,
    ::testing::Values(
        ShownCase{"Ac24Panel",
                  {{"Text1(0)", "250"}, {"Text1(1)", "5"}},
                  {},
                  {{0, 0x2710}, {1, 0x8064}, {12, 0x2710}, {13, 1}},
                  {{"Text3(1)", "250"},
                   {"Text3(2)", "2.5"},
                   {"Text3(13)", "5"},
                   {"Text3(14)", "0.0005"}}},
        ShownCase{"Ac24Panel", {}, {}, {{0, 0x8064}}, {{"Text3(1)", "100"}}},
        ShownCase{"Ac14Panel",
                  {{"Text1(1)", "5"}},
                  {},
                  {{7, 0x2710}, {14, 0x1388}, {0x24, 0xFF9C}, {0x25, 0x0064}, {0x2B, 0x2710}},
                  {{"Text3(8)", "5"},
                   {"Text3(15)", "50"},
                   {"Text3(22)", "-100.0000"},
                   {"Text3(23)", "+100.0000"},
                   {"Text3(29)", "+5.0000"}}},
        ShownCase{"Ac24HPanel",
                  {{"Text1(1)", "250"}},
                  {},
                  {{23, 0x2710}, {24, 0x1388}, {28, 0x0001}, {0x23C, 0x01F4}, {0x253, 0x01F4}},
                  {{"Text3(24)", "250"},
                   {"Text3(25)", "50"},
                   {"Text3(29)", "1"},
                   {"Text3(33)", "5"},
                   {"Text3(56)", "5"}}},
        ShownCase{
            "Ac16APanel",
            {},
            {},
            {{7, 0x2710}, {8, 0x2710}, {26, 0x1388}, {0x24B, 0x01F4}},
            {{"Text3(8)", "250"}, {"Text3(9)", "5"}, {"Text3(27)", "50"}, {"Text3(48)", "5"}}},
        ShownCase{"Ac16Panel",
                  {},
                  {},
                  {{8, 0x2710},
                   {16, 0x1388},
                   {19, 0x2710},
                   {20, 0xFFFF},
                   {27, 0x8000},
                   {35, 0x2710},
                   {0x2B, 0x0001},
                   {0x2C, 0x86A0},
                   {0x2D, 0xFFFF},
                   {0x2E, 0xFFFF},
                   {0x3B, 0x0000},
                   {0x3C, 0x03E8}},
                  {{"Text3(9)", "5"},
                   {"Text3(17)", "50"},
                   {"Text3(20)", "+1250.0000"},
                   {"Text3(21)", "-0.1250"},
                   {"Text3(28)", "-3.2768"},
                   {"Text3(36)", "+1250.0000"},
                   {"Text3(44)", "100.0000"},
                   {"Text3(45)", "-0.0010"},
                   {"Text3(52)", "1.0000"}}},
        ShownCase{"Ac8Panel",
                  {},
                  {},
                  {{3, 0x2710},
                   {4, 0x2710},
                   {9, 0x1388},
                   {10, 0x2710},
                   {16, 0xFFFF},
                   {27, 0x0001},
                   {0x1C, 0x0001},
                   {0x1D, 0x86A0},
                   {0x28, 0xFFFF},
                   {0x29, 0xFFFF}},
                  {{"Text3(4)", "250"},
                   {"Text3(5)", "5"},
                   {"Text3(10)", "50"},
                   {"Text3(11)", "+1250.0000"},
                   {"Text3(19)", "-0.0001"},
                   {"Text3(32)", "+0.1250"},
                   {"Text3(35)", "100.0000"},
                   {"Text3(43)", "-0.0010"}}},
        ShownCase{"Ac8Panel",
                  {},
                  {"Check2"},
                  {{3, 0x2710}, {4, 0x2710}},
                  {{"Text3(4)", "5"},
                   {"Text3(5)", "250"},
                   {"Label3(0)", "1,5路量程"},
                   {"Label3(1)", "2-4,6-8路量程"}}},
        ShownCase{"Ac6Panel",
                  {},
                  {},
                  {{0, 0x2710}, {3, 0x03E8}, {6, 0x1388}},
                  {{"Text3(0)", "250"}, {"Text3(3)", "0.5"}, {"Text3(6)", "50"}}},
        ShownCase{"AcHarmonic6Panel",
                  {},
                  {},
                  {{3, 0x03E8},
                   {7, 0x1383},
                   {9, 0x2710},
                   {12, 0xFC18},
                   {15, 0x0001},
                   {17, 0x2710},
                   {18, 0x8000},
                   {19, 0x0001},
                   {26, 0xFFFF},
                   {29, 0x0002},
                   {32, 0x0000},
                   {33, 0x2710}},
                  {{"Text3(3)", "0.5"},
                   {"Text3(7)", "49.95"},
                   {"Text3(9)", "+1250.0000"},
                   {"Text3(12)", "-0.1000"},
                   {"Text3(15)", "+0.3750"},
                   {"Text3(17)", "+1.0000"},
                   {"Text3(18)", "0.0010"},
                   {"Text3(22)", "-0.1250"},
                   {"Text3(25)", "+0.2500"},
                   {"Text3(28)", "10.0000"}}}));

// ---------------------------------------------------------------------------------------------
// Opening: titles, range boxes, design texts.

struct OpeningCase {
    const char* panel;
    // The expected window title.
    const char* title;
    // Widget texts right after opening, before any tick.
    Pairs shown;
};

std::ostream& operator<<(std::ostream& out, const OpeningCase& c) {
    return out << c.panel;
}

class AcOpening : public AcTable, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(AcOpening, OpensWithTheDescribedTitleAndTexts) {
    const OpeningCase& c = GetParam();
    // Opened with ranges 300 and 20. Panels that take the given ranges show them, while Ac24, Ac14
    // and Ac24H show 10000.
    openAc(QLatin1String(c.panel), 300, 20);
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8(c.title));
    for (const auto& [box, shown] : c.shown) {
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

// Besides the range boxes, rows check design texts such as button captions and the default command
// and phase boxes.
INSTANTIATE_TEST_SUITE_P(
    Panels, AcOpening,
    ::testing::Values(
        OpeningCase{"Ac24Panel",
                    "QX-75379 12路/24路产品测试窗口",
                    {{"Text1(0)", "10000"},
                     {"Text1(1)", "10000"},
                     {"Txt_Phase", "20"},
                     {"checkoutsendtxt", "1"},
                     {"ComCurren", "0"},
                     {"ComVolt", "0 "}}},
        OpeningCase{"Ac14Panel",
                    "QX-75879 14路产品测试窗口",
                    {{"Text1(0)", "10000"}, {"Text1(1)", "10000"}, {"Command4", "关闭串口"}}},
        OpeningCase{"Ac24HPanel",
                    "QX-75378H/75373H/75378H 12路/24路交流产品测试窗口",
                    {{"Text1(0)", "10000"}, {"Text1(1)", "10000"}}},
        OpeningCase{"Ac16APanel",
                    "QX-75813A 16路交流产品测试窗口",
                    {{"Text1(0)", "300"}, {"Text1(1)", "20"}}},
        OpeningCase{"Ac16Panel",
                    "QX-75819 16路交流产品测试窗口",
                    {{"Text1(0)", "300"}, {"Text1(1)", "20"}, {"Command5", "电量清零"}}},
        OpeningCase{
            "Ac8Panel", "QX-75529 8路交流产品测试窗口", {{"Text1(0)", "300"}, {"Text1(1)", "20"}}},
        OpeningCase{"Ac6Panel",
                    "QX-75518/75513/75519 6路交流采集模块产品测试窗口",
                    {{"Text1", "300"},
                     {"Text2", "20"},
                     {"checkoutsendtxt", "6C"},
                     {"Command8", "修改755978"}}},
        OpeningCase{"AcHarmonic6Panel",
                    "75519H 6路谐波型产品测试窗口",
                    {{"Text1", "300"},
                     {"Text2", "20"},
                     {"checkoutsendtxt", "6C"},
                     {"Command5", "量程值写入"},
                     {"Command4", "电量清零"}}}));

// ---------------------------------------------------------------------------------------------
// What each mode enables.

struct ModeCase {
    const char* panel;
    Names debugOn; // enabled in debug mode, disabled in read mode
    Names neverOn; // disabled in both
    Names readOn;  // enabled in read mode, disabled in debug mode
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
    return out << c.panel;
}

class AcModes : public AcTable, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AcModes, EachModeOffersItsControls) {
    const ModeCase& c = GetParam();
    openAc(QLatin1String(c.panel));
    // Read mode first: the debug controls are off and the read-mode controls on.
    for (const char* name : c.debugOn) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << "read mode: " << name;
    }
    for (const char* name : c.readOn) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << "read mode: " << name;
    }
    // Debug mode flips both groups, and the never-on controls stay off.
    choose(QStringLiteral("Option1"));
    for (const char* name : c.debugOn) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << "debug mode: " << name;
    }
    for (const char* name : c.readOn) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << "debug mode: " << name;
    }
    for (const char* name : c.neverOn) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << "debug mode: " << name;
    }
    // Back in read mode the never-on controls are still off. readOn is not checked again here.
    choose(QStringLiteral("Option2"));
    for (const char* name : c.neverOn) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << "read mode: " << name;
    }
}

// Only Ac6 and AcHarmonic6 offer CheAutodata, and only in read mode. Ac14 never enables Comv, and
// AcHarmonic6 is the only panel that enables ComPhaseAngle.
INSTANTIATE_TEST_SUITE_P(
    Panels, AcModes,
    ::testing::Values(
        ModeCase{"Ac24Panel",
                 {"comi", "Comv", "Comfzjz", "comzbzj", "Command7", "FraOrder", "Command10"},
                 {"ComPhaseAngle"},
                 {}},
        ModeCase{"Ac14Panel",
                 {"comi", "Comfzjz", "comzbzj", "Command7", "FraOrder", "Command10", "Command4"},
                 {"Comv", "ComPhaseAngle"},
                 {}},
        ModeCase{"Ac24HPanel",
                 {"Comv", "Comfzjz", "comzbzj", "Command10", "Command11", "FraOrder"},
                 {"comi", "Command7", "ComPhaseAngle"},
                 {}},
        ModeCase{"Ac16APanel",
                 {"Comv", "Comfzjz", "comzbzj", "Command4", "FraOrder"},
                 {"ComPhaseAngle"},
                 {}},
        ModeCase{"Ac16Panel",
                 {"Comv", "Comfzjz", "comzbzj", "Command4", "FraOrder", "Command5"},
                 {"ComPhaseAngle"},
                 {}},
        ModeCase{"Ac8Panel",
                 {"Comv", "Comfzjz", "comzbzj", "Command4", "FraOrder"},
                 {"ComPhaseAngle"},
                 {}},
        ModeCase{"Ac6Panel",
                 {"Comv", "comi", "comzbzj", "Command7", "FraOrder"},
                 {"Comfzjz"},
                 {"CheAutodata"}},
        ModeCase{"AcHarmonic6Panel",
                 {"comzbzj", "FraOrder", "ComPhaseAngle"},
                 {"Comfzjz", "comi", "Command7"},
                 {"CheAutodata"}}));

// ---------------------------------------------------------------------------------------------
// Commands: request bytes, question, echo and dump.

const cases::Marks kGroupMarks{
    {25, QStringLiteral(" 2路=>")}, {49, QStringLiteral(" 3路=>")}, {73, QStringLiteral(" 4路=>")}};
// kGroupMarks puts a group marker before bytes 25, 49 and 73 of a dump, so a 48-byte reply gets
// only the 2路 one. kTwelves puts three spaces before bytes 12, 24 and 36.
const cases::Marks kTwelves{
    {12, QStringLiteral("   ")}, {24, QStringLiteral("   ")}, {36, QStringLiteral("   ")}};
// The question before rated-value commands and the Ac16 and Ac8 energy clears.
constexpr const char* kRated = "你确定要校准额定值吗？按ENTER确认";

class AcCommands : public AcTable, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AcCommands, SendEchoAndDumpAsDescribed) {
    // Opens the row's panel; checkCommand does the rest of the row.
    openAc(QLatin1String(GetParam().panel));
    checkCommand(GetParam());
}

// Command7 sends Txt_Phase as one hex byte: the default 20 goes out as 0x14, a typed 24 as 0x18.
// ComI12 picks sub-command 0x18 = 24, and the echo prints 24; ComV3 picks 0x03. The Cancel row and
// the row with "25" typed in checkoutsendtxt send nothing.
INSTANTIATE_TEST_SUITE_P(Ac24, AcCommands,
                         ::testing::Values(CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comi",
                                                       nullptr,
                                                       "01 CE 0A 30 g1 g2",
                                                       38,
                                                       " 1 0A 30 =>",
                                                       38,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 0A 31 g1 g2",
                                                       38,
                                                       " 1 CE 0A 31 =>",
                                                       38,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 32 g1 g2",
                                                       38,
                                                       " 1 1A 32 =>",
                                                       38,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       nullptr,
                                                       38,
                                                       "",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Cancel},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command10",
                                                       kRated,
                                                       "01 CE 1A 33 g1 g2",
                                                       38,
                                                       " 26 1A 33 =>",
                                                       38,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {"ComI12"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 18 g1 g2",
                                                       5,
                                                       " 1 1A  =>24",
                                                       5,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {"ComV3"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 03 g1 g2",
                                                       5,
                                                       " 1 1A  =>3",
                                                       5,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {{"checkoutsendtxt", "25"}},
                                                       "Comfzjz",
                                                       nullptr,
                                                       nullptr,
                                                       5,
                                                       "",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 1A 37 14 g2",
                                                       8,
                                                       "",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24Panel",
                                                       {},
                                                       {},
                                                       {{"Txt_Phase", "24"}},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 1A 37 18 g2",
                                                       8,
                                                       "",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false}));

// Ac14 has the same sub-commands as Ac24 with its own reply lengths: 42 for comi, 21 for the rated
// values. ComV7 picks 0x07.
INSTANTIATE_TEST_SUITE_P(Ac14, AcCommands,
                         ::testing::Values(CommandCase{"Ac14Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comi",
                                                       nullptr,
                                                       "01 CE 0A 30 g1 g2",
                                                       42,
                                                       " 1 0A 30 =>",
                                                       42,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac14Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 32 g1 g2",
                                                       21,
                                                       " 1 1A 32 =>",
                                                       21,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac14Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command10",
                                                       kRated,
                                                       "01 CE 1A 33 g1 g2",
                                                       21,
                                                       " 26 1A 33 =>",
                                                       21,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac14Panel",
                                                       {},
                                                       {"ComV7"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 07 g1 g2",
                                                       5,
                                                       " 1 1A  =>7",
                                                       5,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac14Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 1A 37 14 g2",
                                                       8,
                                                       "",
                                                       8,
                                                       Spacing::After,
                                                       {},
                                                       false}));

// The rated replies of the whole group reach past byte 73 on Ac24H (96 bytes), so all three
// markers appear there. The 48-byte Command11 and Command10 replies get kTwelves spacing instead.
// ComI1 on Ac24H is 0x0D = 13, after twelve voltages; ComI4 on Ac16A is 0x10 = 16.
INSTANTIATE_TEST_SUITE_P(Harmonic, AcCommands,
                         ::testing::Values(CommandCase{"Ac24HPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 1A 30 g1 g2",
                                                       30,
                                                       " 1 CE 1A 30 g1 g2 =>",
                                                       30,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac24HPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 31 g1 g2",
                                                       96,
                                                       " 101 CE 1A 31 g1 g2 =>",
                                                       96,
                                                       Spacing::Before,
                                                       kGroupMarks,
                                                       false},
                                           CommandCase{"Ac24HPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command11",
                                                       "你确定要校准1-12路额定值吗？按ENTER确认",
                                                       "01 CE 1A 32 g1 g2",
                                                       48,
                                                       " 101 CE 1A 32 g1 g2 =>",
                                                       48,
                                                       Spacing::Before,
                                                       kTwelves,
                                                       false},
                                           CommandCase{"Ac24HPanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command10",
                                                       kRated,
                                                       "01 CE 1A 33 g1 g2",
                                                       48,
                                                       " 1CE 1A 33 g1 g2 =>",
                                                       48,
                                                       Spacing::Before,
                                                       kTwelves,
                                                       false},
                                           CommandCase{"Ac24HPanel",
                                                       {},
                                                       {"ComI1"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 0D g1 g2",
                                                       5,
                                                       " 1 1A  =>13",
                                                       5,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac16APanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 1A 30 g1 g2",
                                                       30,
                                                       " 1 CE 1A 30 g1 g2 =>",
                                                       30,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac16APanel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 31 g1 g2",
                                                       72,
                                                       " 101 CE 1A 31 g1 g2 =>",
                                                       72,
                                                       Spacing::Before,
                                                       kGroupMarks,
                                                       false},
                                           CommandCase{"Ac16APanel",
                                                       {},
                                                       {"ComI4"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 10 g1 g2",
                                                       4,
                                                       " 1 1A  =>16",
                                                       4,
                                                       Spacing::Before,
                                                       {},
                                                       false}));

// The Ac16 energy clear is a function-16 write of 0 to 0x00E0. The Ac8 clear is a function-6 write
// of 0 to 0x00DF. ComV8 picks 0x08. A cancelled clear sends nothing.
INSTANTIATE_TEST_SUITE_P(PowerAndEnergy, AcCommands,
                         ::testing::Values(CommandCase{"Ac16Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 1A 30 g1 g2",
                                                       30,
                                                       " 1 CE 1A 30 g1 g2 =>",
                                                       30,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac16Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 31 g1 g2",
                                                       48,
                                                       " 101 CE 1A 31 g1 g2 =>",
                                                       48,
                                                       Spacing::Before,
                                                       kGroupMarks,
                                                       false},
                                           CommandCase{"Ac16Panel",
                                                       {},
                                                       {"ComV8"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 08 g1 g2",
                                                       4,
                                                       " 1 1A  =>8",
                                                       4,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac16Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command5",
                                                       kRated,
                                                       "01 10 00 E0 00 01 02 00 00",
                                                       8,
                                                       " 110 E0 00 01 02 00 00=>",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac16Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command5",
                                                       kRated,
                                                       nullptr,
                                                       8,
                                                       "",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       false,
                                                       Prompter::Answer::Cancel},
                                           CommandCase{"Ac8Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 1A 30 g1 g2",
                                                       30,
                                                       " 1 CE 1A 30 g1 g2 =>",
                                                       30,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac8Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 31 g1 g2",
                                                       48,
                                                       " 101 CE 1A 31 g1 g2 =>",
                                                       48,
                                                       Spacing::Before,
                                                       kGroupMarks,
                                                       false},
                                           CommandCase{"Ac8Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command5",
                                                       kRated,
                                                       "01 06 00 DF 00 00",
                                                       8,
                                                       " 101 06 00 DF 00 00 =>",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       false}));

// Com6C with channel 1 at 9880 counts (247 V on 250): 250 / 247 × 4194304 = 4245247 = 0x40C6FF,
// sent as 40 C6. 4.94 A on 5 gives the same for Com7B. A typed "7b4000" sends 40 00 as typed.
// Com6F then Com40 also sends 40 00. A lone "7" sends nothing. Command4 on AcHarmonic6 writes 0 to
// 0x0080 and dumps with no spacing.
INSTANTIATE_TEST_SUITE_P(SixChannel, AcCommands,
                         ::testing::Values(CommandCase{"Ac6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comi",
                                                       nullptr,
                                                       "01 CE 0A 30 g1 g2",
                                                       16,
                                                       " 10 0A 30 =>",
                                                       16,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Comv",
                                                       nullptr,
                                                       "01 CE 0A 31 g1 g2",
                                                       22,
                                                       " 1 CE 0A 31 =>",
                                                       22,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "comzbzj",
                                                       kRated,
                                                       "01 CE 1A 31 g1 g2",
                                                       16,
                                                       " 26 0A 37 =>",
                                                       16,
                                                       Spacing::Before,
                                                       {},
                                                       false},
                                           CommandCase{"Ac6Panel",
                                                       {{0, 9880}},
                                                       {"Com6C"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 6C 40 C6",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {{5, 9880}},
                                                       {"Com7B"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 7B 40 C6",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {"Com7B"},
                                                       {{"checkoutsendtxt", "7b4000"}},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 7B 40 00",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {"Com6F", "Com40"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 6F 40 00",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {"Com72"},
                                                       {{"checkoutsendtxt", "721234"}},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 72 12 34",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {"Com72"},
                                                       {{"checkoutsendtxt", "7"}},
                                                       "Comfzjz",
                                                       nullptr,
                                                       nullptr,
                                                       6,
                                                       "",
                                                       0,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command7",
                                                       nullptr,
                                                       "01 CE 2A 18 18 18",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::After,
                                                       {},
                                                       false},
                                           CommandCase{"Ac6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command8",
                                                       nullptr,
                                                       "01 10 00 56 00 02 04 35 39 37 38",
                                                       8,
                                                       "",
                                                       8,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"AcHarmonic6Panel",
                                                       {{3, 9880}},
                                                       {"Com75"},
                                                       {},
                                                       "Comfzjz",
                                                       nullptr,
                                                       "01 CE 1A 75 40 C6",
                                                       6,
                                                       "",
                                                       6,
                                                       Spacing::Before,
                                                       {},
                                                       true},
                                           CommandCase{"AcHarmonic6Panel",
                                                       {},
                                                       {},
                                                       {},
                                                       "Command4",
                                                       nullptr,
                                                       "01 10 00 80 00 01 02 00 00",
                                                       8,
                                                       "",
                                                       6,
                                                       Spacing::None,
                                                       {},
                                                       true}));

// The all-channel rated value of the harmonic six-channel panel: question, frame and echo.
TEST_F(AcTable, HarmonicSixChannelRatedValueEchoesTheSubFunction) {
    openAc(QStringLiteral("AcHarmonic6Panel"));
    choose(QStringLiteral("Option1"));
    // Empties Text4 so the echo is checked from its start.
    clearEcho();
    // The simulated vendor reply is 60 bytes, which Labfhzj then reports.
    setVendorLength(60);
    const QList<QByteArray> frames = press(QStringLiteral("comzbzj"));
    EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(kRated)});
    EXPECT_EQ(frames, QList<QByteArray>{cases::frame(
                          cases::withGuard(QStringLiteral("01 CE 1A 31 g1 g2"), guard))});
    // The echo starts with the sub-function text, not the guarded request bytes.
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 26 1A 31 =>")))
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("60"));
}

// The quantity buttons and Com40 of the six-channel panels.
TEST_F(AcTable, QuantityButtonsFillTheCommandBox) {
    openAc(QStringLiteral("Ac6Panel"));
    choose(QStringLiteral("Option1"));
    const std::pair<const char*, const char*> buttons[] = {{"Com6C", "6C"}, {"Com6F", "6F"},
                                                           {"Com72", "72"}, {"Com75", "75"},
                                                           {"Com78", "78"}, {"Com7B", "7B"}};
    // Each quantity button writes its code into checkoutsendtxt and enables Comfzjz.
    for (const auto& [button, code] : buttons) {
        click(panel, QLatin1String(button));
        EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QLatin1String(code)) << button;
        EXPECT_TRUE(enabled(panel, QStringLiteral("Comfzjz"))) << button;
    }
    // Com40 appends 4000 to the chosen code.
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("7B4000"));
    bench.prompter.clear();
    // A second Com40 is refused with a prompt, because "4000" is already in the box.
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("文本框中字符有错或已经输入“4000”！")});
    // ComN disables Comfzjz and puts a phase calibration note in Text4.
    click(panel, QStringLiteral("ComN"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("相位校准时需注意")));
}

// The harmonic six-channel range write.
struct RangeWriteCase {
    const char* voltage;
    const char* current;
    const char* sent; // nullptr: nothing
    const char* message;
    const char* title;
};

class AcRangeWrite : public AcTable, public ::testing::WithParamInterface<RangeWriteCase> {};

TEST_P(AcRangeWrite, WritesBothRangesOrRefuses) {
    const RangeWriteCase& c = GetParam();
    openAc(QStringLiteral("AcHarmonic6Panel"));
    choose(QStringLiteral("Option1"));
    // Both ranges are typed in debug mode, before Command5.
    type({{"Text1", c.voltage}, {"Text2", c.current}});
    bench.prompter.clear();
    const QList<QByteArray> frames = press(QStringLiteral("Command5"));
    if (c.sent) {
        EXPECT_EQ(frames, QList<QByteArray>{cases::frame(QLatin1String(c.sent))});
        // Only an accepted write updates the shared ranges.
        EXPECT_EQ(bench.state.VoltageRange, QString::fromLatin1(c.voltage).toInt());
        EXPECT_EQ(bench.state.CurrentRange, QString::fromLatin1(c.current).toInt());
    } else {
        EXPECT_TRUE(frames.isEmpty());
    }
    // Either way, the outcome is reported by a prompt with its own title.
    ASSERT_FALSE(bench.prompter.prompts().isEmpty());
    EXPECT_EQ(bench.prompter.prompts().back().text, QString::fromUtf8(c.message));
    EXPECT_EQ(bench.prompter.prompts().back().title, QString::fromUtf8(c.title));
}

// 300 goes out as 0x012C and 5 as 0x0005. 65536 is the smallest refused value.
INSTANTIATE_TEST_SUITE_P(
    Values, AcRangeWrite,
    ::testing::Values(RangeWriteCase{"300", "5", "01 10 00 53 00 02 04 01 2C 00 05",
                                     "模块配置成功!", "成功!"},
                      RangeWriteCase{"65536", "5", nullptr, "数据超范围，应小于65536!", "失败!"}));

// A failed second block: its own text, one count each way.
struct BlockFailureCase {
    const char* panel;
    std::vector<sim::RegisterBlock> blocks; // the module lacks a block the panel reads
    const char* text;                       // Text4 after the tick
    int sent;                               // what the success counter gains
    int errors;                             // what LabErr gains
    bool firstShown;                        // the first block's boxes were written
    // Six-channel panels count ticks in Label16 instead of LabTX.
    const char* counter = "LabTX";
};

std::ostream& operator<<(std::ostream& out, const BlockFailureCase& c) {
    return out << c.panel << " " << c.text;
}

class AcBlockFailure : public AcTable, public ::testing::WithParamInterface<BlockFailureCase> {};

TEST_P(AcBlockFailure, FailedBlockShowsItsTextAndCountsOnce) {
    const BlockFailureCase& c = GetParam();
    // Every row uses model 758198, so only the row's blocks decide which read goes unanswered.
    openPanel(QLatin1String(c.panel), QStringLiteral("758198"), c.blocks);
    // 10000 counts in register 0 make the first block's box non-empty whenever that block is read.
    setRegs(0, {0x2710});
    // The first tick settles the counters. Only the second tick's gains are measured.
    tick();
    const QString counter = QLatin1String(c.counter);
    const int sent = text(counter).toInt();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    tick();
    EXPECT_EQ(text(counter).toInt(), sent + c.sent);
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + c.errors);
    EXPECT_EQ(text(QStringLiteral("Text4")).toStdString(), std::string(c.text));
    // Six-channel boxes start at Text3(0); the others start at Text3(1).
    const QString first = c.counter == std::string("Label16") ? QStringLiteral("Text3(0)")
                                                              : QStringLiteral("Text3(1)");
    EXPECT_EQ(!text(first).isEmpty(), c.firstShown);
}

// Ac16 with only 43 registers: the first read succeeds and the energy read fails, so one success,
// one error and the energy text. Ac24 has one read, so a failure gains no success. Ac14 without
// its first block shows no error text although its boxes stay empty.
INSTANTIATE_TEST_SUITE_P(
    Panels, AcBlockFailure,
    ::testing::Values(
        BlockFailureCase{"Ac24Panel", {{0x0100, 1}}, "Error! 通讯错误 ", 0, 1, false},
        BlockFailureCase{"Ac14Panel", {{0x0024, 13}}, "", 1, 1, false},
        BlockFailureCase{"Ac14Panel", {{0x0000, 21}}, "Error! 通讯错误 ", 1, 1, true},
        BlockFailureCase{"Ac24HPanel", {{0x0000, 32}}, "Error! 谐波读取通讯错误 ", 1, 1, true},
        BlockFailureCase{"Ac24HPanel", {{0x023C, 24}}, "Error! 通讯错误 ", 1, 1, false},
        BlockFailureCase{"Ac16APanel", {{0x0000, 32}}, "Error! 谐波读取通讯错误 ", 1, 1, true},
        BlockFailureCase{"Ac16Panel", {{0x0000, 43}}, "Error! 电量读取通讯错误 ", 1, 1, true},
        BlockFailureCase{"Ac16Panel", {{0x002B, 32}}, "Error! 通讯错误 ", 1, 1, false},
        BlockFailureCase{"Ac8Panel", {{0x0000, 28}}, "Error! 电量读取通讯错误 ", 1, 1, true},
        BlockFailureCase{"Ac6Panel", {{0x0100, 1}}, "Error! 通讯错误 ", 1, 1, false, "Label16"},
        BlockFailureCase{
            "AcHarmonic6Panel", {{0x0100, 1}}, "Error! 通讯错误 ", 1, 1, false, "Label16"}));

// Which polls empty the echo box before they send.
struct EchoClearCase {
    const char* panel;
    bool cleared;
};

std::ostream& operator<<(std::ostream& out, const EchoClearCase& c) {
    return out << c.panel;
}

class AcEchoClear : public AcTable, public ::testing::WithParamInterface<EchoClearCase> {};

TEST_P(AcEchoClear, TickEmptiesTheEchoBoxOrLeavesIt) {
    openAc(QLatin1String(GetParam().panel));
    // After one tick, "left" is put in Text4, so the second tick shows whether the poll empties
    // it.
    tick();
    child<QPlainTextEdit>(panel, QStringLiteral("Text4"))->setPlainText(QStringLiteral("left"));
    tick();
    EXPECT_EQ(text(QStringLiteral("Text4")).isEmpty(), GetParam().cleared);
}

// Ac24H, Ac16A, Ac16 and Ac8 keep earlier echo text across ticks; the others empty it.
INSTANTIATE_TEST_SUITE_P(
    Panels, AcEchoClear,
    ::testing::Values(EchoClearCase{"Ac24Panel", true}, EchoClearCase{"Ac14Panel", true},
                      EchoClearCase{"Ac24HPanel", false}, EchoClearCase{"Ac16APanel", false},
                      EchoClearCase{"Ac16Panel", false}, EchoClearCase{"Ac8Panel", false},
                      EchoClearCase{"Ac6Panel", true}, EchoClearCase{"AcHarmonic6Panel", true}));

// The port toggles of debug mode.
struct PortToggleCase {
    const char* panel;
    bool gatesReading; // Option2 is offered only while the port is open
};

std::ostream& operator<<(std::ostream& out, const PortToggleCase& c) {
    return out << c.panel;
}

class AcPortToggle : public AcTable, public ::testing::WithParamInterface<PortToggleCase> {};

TEST_P(AcPortToggle, ClosesAndReopensThePort) {
    openAc(QLatin1String(GetParam().panel));
    choose(QStringLiteral("Option1"));
    EXPECT_EQ(text(QStringLiteral("Command4")), QStringLiteral("关闭串口"));
    // Closing the port turns the caption to 打开串口. Option2 is disabled only where gatesReading is
    // set.
    click(panel, QStringLiteral("Command4"));
    bench.run(200);
    EXPECT_EQ(text(QStringLiteral("Command4")), QStringLiteral("打开串口"));
    EXPECT_EQ(enabled(panel, QStringLiteral("Option2")), !GetParam().gatesReading);
    click(panel, QStringLiteral("Command4"));
    bench.run(200);
    EXPECT_EQ(text(QStringLiteral("Command4")), QStringLiteral("关闭串口"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Option2")));
    // After reopening, reading works again: Command4 is disabled in read mode, and a tick sends
    // frames.
    choose(QStringLiteral("Option2"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command4")));
    EXPECT_FALSE(tick().isEmpty());
}

// Ac14 is the only panel here that withholds Option2 while the port is closed.
INSTANTIATE_TEST_SUITE_P(Panels, AcPortToggle,
                         ::testing::Values(PortToggleCase{"Ac14Panel", true},
                                           PortToggleCase{"Ac16APanel", false},
                                           PortToggleCase{"Ac16Panel", false},
                                           PortToggleCase{"Ac8Panel", false}));

// The automatic check box of the six-channel panels keeps them reading.
class AcAutoCheckBlocksDebug : public AcTable, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcAutoCheckBlocksDebug, DebugModeIsRefusedWhileTicked) {
    openAc(QLatin1String(GetParam()));
    // CheAutodata is ticked while still in read mode.
    click(panel, QStringLiteral("CheAutodata"));
    bench.prompter.clear();
    // The switch to debug mode is refused with exactly one information prompt. Option2 stays
    // checked, and the poll keeps sending.
    choose(QStringLiteral("Option1"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().text,
              QStringLiteral("请先停止'自动检验数据'再进行调试！"));
    EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("提示！"));
    EXPECT_EQ(bench.prompter.prompts().front().icon, Prompter::Icon::Information);
    EXPECT_TRUE(isChecked(QStringLiteral("Option2")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comzbzj")));
    EXPECT_FALSE(tick().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Panels, AcAutoCheckBlocksDebug,
                         ::testing::Values("Ac6Panel", "AcHarmonic6Panel"));

// The quick panel: one typed range serves all four groups, "0.0000" without a sign.
TEST_F(AcTable, QuickPanelCopiesTheFirstRangeAndShowsFourDecimals) {
    openAc(QStringLiteral("Ac24QuickPanel"));
    // The one typed range is copied into the other three groups' range boxes.
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("5"));
    for (const char* box : {"Text0", "Text2", "Text4"}) {
        EXPECT_EQ(text(QLatin1String(box)), QStringLiteral("5")) << box;
    }
    setRegs(0, {0x2710});
    setRegs(23, {0x2710});
    bench.clearFrames();
    // One read of 24 registers from 0 covers all channels.
    const QByteArray poll = cases::frame(QStringLiteral("01 03 00 00 00 18"));
    // Two polls seen means at least one reply after the registers were set has been decoded.
    ASSERT_TRUE(bench.runUntil([&] { return bench.framesReceived().count(poll) >= 2; }, 2000));
    // 10000 counts on range 5 show 5.0000: four decimals and no sign.
    EXPECT_EQ(text(QStringLiteral("Text3(0)")), QStringLiteral("5.0000"));
    EXPECT_EQ(text(QStringLiteral("Text3(23)")), QStringLiteral("5.0000"));
}

// The poll requests of each panel, in order.
struct PollCase {
    const char* panel;
    std::vector<const char*> requests;
};

std::ostream& operator<<(std::ostream& out, const PollCase& c) {
    return out << c.panel;
}

class AcPoll : public AcTable, public ::testing::WithParamInterface<PollCase> {};

TEST_P(AcPoll, ReadsItsBlocks) {
    const PollCase& c = GetParam();
    openAc(QLatin1String(c.panel));
    QList<QByteArray> expected;
    for (const char* hex : c.requests) {
        expected.push_back(cases::frame(QLatin1String(hex)));
    }
    // One tick sends exactly these frames, in this order.
    EXPECT_EQ(tick(), expected);
    // Polls run every 200 ms.
    EXPECT_EQ(window()->pollInterval(), 200);
}

// Counts in the frames: Ac16 reads 0x2B = 43 registers, then 0x20 = 32 from 0x2B. Ac8 reads 0x1C =
// 28, then 0x18 = 24 from 0x1C. AcHarmonic6 reads all 0x26 = 38 in one frame.
INSTANTIATE_TEST_SUITE_P(
    Panels, AcPoll,
    ::testing::Values(PollCase{"Ac24Panel", {"01 03 00 00 00 18"}},
                      PollCase{"Ac14Panel", {"01 03 00 00 00 15", "01 03 00 24 00 0D"}},
                      PollCase{"Ac24HPanel", {"01 03 00 00 00 20", "01 03 02 3C 00 18"}},
                      PollCase{"Ac16APanel", {"01 03 00 00 00 20", "01 03 02 3C 00 18"}},
                      PollCase{"Ac16Panel", {"01 03 00 00 00 2B", "01 03 00 2B 00 20"}},
                      PollCase{"Ac8Panel", {"01 03 00 00 00 1C", "01 03 00 1C 00 18"}},
                      PollCase{"Ac6Panel", {"01 03 00 00 00 07"}},
                      PollCase{"AcHarmonic6Panel", {"01 03 00 00 00 26"}}));

} // namespace
