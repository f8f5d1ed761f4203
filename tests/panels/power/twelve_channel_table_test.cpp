// The twelve-channel power panels (the phase-group calibration set and the panels with one
// voltage input), command by command and box by box, and the automatic check of the latter.
#include <QCheckBox>

#include "panels/framework/window/panel_window.h"
#include "power_table.h"

namespace power_table {
namespace {

using A = Prompter::Answer;

// Text4 must show this when the module gives no answer. The PA "single channel without reply" case
// sets the number after the mode to 0 and expects it. The PM phase case with the same 0 leaves
// Text4 empty instead.
const QString kNoReply = QStringLiteral("数据无返回,请确认输入信号是否正常");
// The prompt each Command5 click must raise. The there-and-back case clicks Command5 twice and so
// lists it twice.
const QString kRangeSwitch = QStringLiteral(
    "量程切换在以下文本框中输入1时代表切换为小电流测量，此时量程为额定量程的五分之一；"
    "在文本框中输入0切换为原额定量程！");

// Each panel object name is paired with the model code its cases open it on. PA is also opened on
// model "75897A" in one display case, where registers 0 and 1 trade places.
const QString PA = QStringLiteral("Power12APanel");
const QString PAM = QStringLiteral("75837A");
const QString PD = QStringLiteral("Power12DPanel");
const QString PDM = QStringLiteral("75677A");
const QString PB = QStringLiteral("Power12BPanel");
const QString PBM = QStringLiteral("H75897");
const QString PM = QStringLiteral("PowerMulti12Panel");
const QString PMM = QStringLiteral("758328");

// In each case, the list after the field values holds the controls clicked in order. A step
// written as Name=value, like "Text7=0", sets that box between two clicks. The number after the
// mode is the figure that Labfhzj must show where Labfhzj is checked. The frames are the bytes the
// panel must send, in order, and an empty frame list means nothing may be sent.
std::vector<CommandCase> commandCases() {
    return {
        // Phase-group calibration set, single-phase member.
        {PA,
         PAM,
         "phase A voltage",
         {},
         {},
         {"comzbzj"},
         {},
         Mode::Debug,
         12,
         {"01 CE 55 01 00"},
         {kRatedQuestion},
         {{"Text4", " 1 01 ce 55 01 00=>" + before(4)}, {"Labfhzj", "12"}}},
        {PA,
         PAM,
         "phase A voltage cancelled",
         {},
         {},
         {"comzbzj"},
         {A::Cancel},
         Mode::Debug,
         12,
         {},
         {kRatedQuestion},
         {}},
        {PA,
         PAM,
         "phase B voltage",
         {},
         {},
         {"Command10"},
         {},
         Mode::Debug,
         12,
         {"01 CE 55 01 01"},
         {kRatedQuestion},
         {{"Text4", " 101 ce 55 01 01=>" + before(4)}}},
        {PA,
         PAM,
         "phase C voltage",
         {},
         {},
         {"Command12"},
         {},
         Mode::Debug,
         160,
         {"01 CE 55 01 02"},
         {kRatedQuestion},
         {{"Text4", " 101 ce  55 01 02=>" + before(4)}, {"Labfhzj", "160"}}},
        {PA,
         PAM,
         "extension current 1",
         {},
         {},
         {"Command13"},
         {},
         Mode::Debug,
         12,
         {"01 CE 55 02 03"},
         {kRatedQuestion},
         {{"Text4", " 101 ce  55 02 03=>" + before(4)}}},
        {PA,
         PAM,
         "extension current 4",
         {},
         {},
         {"Command16"},
         {},
         Mode::Debug,
         12,
         {"01 CE 55 02 0F"},
         {kRatedQuestion},
         {{"Text4", " 101 ce  55 02  0f=>" + before(4)}}},
        {PA,
         PAM,
         "all rated values",
         {},
         {},
         {"Command11"},
         {},
         Mode::Debug,
         160,
         {"01 CE 5A A5 C3"},
         {kRatedQuestion},
         {{"Text4", " 101 ce 5a a5 c3=>" + before(160)}, {"Labfhzj", "160"}}},
        {PA,
         PAM,
         "single channel 5",
         {},
         {{"checkoutsendtxt", "5"}},
         {"Comfzjz"},
         {},
         Mode::Debug,
         4,
         {"01 CE 55 02 05"},
         {},
         {{"Text4", " 1 ce 55 02 => 5" + before(4)}, {"Labfhzj", "4"}}},
        {PA,
         PAM,
         "single channel 16 refused",
         {},
         {{"checkoutsendtxt", "16"}},
         {"Comfzjz"},
         {},
         Mode::Debug,
         4,
         {},
         // Nothing is sent; the panel says why rather than ending silently.
         {QStringLiteral("通道号须为0到15之间的整数！")},
         {{"Text4", ""}}},
        {PA,
         PAM,
         "single channel without reply",
         {},
         {{"checkoutsendtxt", "5"}},
         {"Comfzjz"},
         {},
         Mode::Debug,
         0,
         {"01 CE 55 02 05"},
         {},
         {{"Text4", kNoReply}}},
        {PA,
         PAM,
         "phase of channel 3",
         {},
         {{"checkoutsendtxt", "3"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         4,
         {"01 CE 55 03 03"},
         {},
         {{"Text4", " 1 ce 55 03 => 3" + before(4)}}},
        {PA,
         PAM,
         "channel button I5",
         {},
         {},
         {"ComI5"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "4"}}},
        {PA,
         PAM,
         "initial phase",
         {},
         {},
         {"Command7"},
         {},
         Mode::Debug,
         8,
         {"01 CE 55 04 00"},
         {},
         {{"Text4", after(8)}, {"Labfhzj", "8"}}},
        {PA,
         PAM,
         "range switch to a fifth",
         {},
         {{"Text7", "1"}, {"Text2", "10"}},
         {"Command5"},
         {},
         Mode::Debug,
         8,
         {"01 06 00 4F 00 01"},
         {kRangeSwitch},
         {{"Text2", "2"}, {"Text4", hexAfter(ackOf("01 06 00 4F 00 01"))}, {"Labfhzj", "8"}}},
        {PA,
         PAM,
         // Back to the rated range it was switched from (the box is worked out from the rated
         // range, not multiplied by five whatever it holds).
         "range switch there and back",
         {},
         {{"Text7", "1"}, {"Text2", "10"}},
         {"Command5", "Text7=0", "Command5"},
         {},
         Mode::Debug,
         8,
         {"01 06 00 4F 00 01", "01 06 00 4F 00 00"},
         {kRangeSwitch, kRangeSwitch},
         {{"Text2", "10"}}},
        {PA,
         PAM,
         "reset",
         {},
         {},
         {"Command8"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 82 00 01 02 00 00"},
         {},
         {{"Text4", hexBefore(ackOf("01 10 00 82 00 01"))}, {"Labfhzj", "8"}}},
        {PA,
         PAM,
         "energy clear",
         {},
         {},
         {"Command4"},
         {},
         Mode::Debug,
         8,
         {"01 06 00 DF 00 00"},
         {},
         {{"Text4", hexBare(ackOf("01 06 00 DF 00 00"))}}},

        // Phase-group calibration set, four three-phase groups.
        {PD,
         PDM,
         "phase A voltage",
         {},
         {},
         {"comzbzj"},
         {},
         Mode::Debug,
         12,
         {"01 CE 55 01 00"},
         {kRatedQuestion},
         {{"Text4", " 1 01 ce 55 01 00=>" + before(4)}}},
        {PD,
         PDM,
         "all rated values",
         {},
         {},
         {"Command11"},
         {},
         Mode::Debug,
         144,
         {"01 CE 5A A5 C3"},
         {kRatedQuestion},
         {{"Text4", " 1 ce 5a a5 c3=>" + before(144)}, {"Labfhzj", "144"}}},
        {PD,
         PDM,
         "all values to initial",
         {},
         {},
         {"Command7"},
         {},
         Mode::Debug,
         80,
         {"01 CE 55 03 00"},
         {},
         {{"Text4", after(80)}, {"Labfhzj", "80"}}},
        {PD,
         PDM,
         "channel button I4",
         {},
         {},
         {"ComI4"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "4"}}},
        {PD,
         PDM,
         "channel button I12",
         {},
         {},
         {"ComI12"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "14"}}},
        {PD,
         PDM,
         "phase of channel 14",
         {},
         {{"checkoutsendtxt", "14"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         4,
         {"01 CE 55 03 0E"},
         {},
         {{"Text4", " 1 ce 55 03 => 14" + before(4)}}},
        {PD,
         PDM,
         "energy clear",
         {},
         {},
         {"Command4"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 E0 00 01 02 00 00"},
         {},
         {{"Text4", hexBare(ackOf("01 10 00 E0 00 01"))}}},

        // Twelve channels on one voltage input.
        {PB,
         PBM,
         "zero 1",
         {},
         {},
         {"comi"},
         {},
         Mode::Debug,
         38,
         {"01 CE 0A 30 A5 5A"},
         {},
         {{"Text4", " 1 0A 30 =>" + after(38)}, {"Labfhzj", "38"}}},
        {PB,
         PBM,
         "zero 2",
         {},
         {},
         {"Comv"},
         {},
         Mode::Debug,
         38,
         {"01 CE 0A 31 A5 5A"},
         {},
         {{"Text4", " 1 CE 0A 31 =>" + after(38)}}},
        {PB,
         PBM,
         "rated 1",
         {},
         {},
         {"comzbzj"},
         {},
         Mode::Debug,
         38,
         {"01 CE 1A 32 A5 5A"},
         {kRatedQuestion},
         {{"Text4", " 1 1A 32 =>" + before(38)}, {"Labfhzj", "38"}}},
        {PB,
         PBM,
         "rated 2",
         {},
         {},
         {"Command10"},
         {},
         Mode::Debug,
         38,
         {"01 CE 1A 33 A5 5A"},
         {kRatedQuestion},
         {{"Text4", " 26 1A 33 =>" + before(38)}}},
        {PB,
         PBM,
         "initial phase",
         {},
         {},
         {"Command7"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 18 18 18"},
         {},
         {{"Text4", after(8)}}},
        {PB,
         PBM,
         "selection Ua",
         {},
         {},
         {"Com6C"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "2"}}},
        {PB,
         PBM,
         "selection Ic",
         {},
         {},
         {"Com7B"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "5"}}},
        {PB,
         PBM,
         "selection ignored in read mode",
         {},
         {},
         {"Com7B"},
         {},
         Mode::Read,
         8,
         {},
         {},
         {{"checkoutsendtxt", "6C"}}},
        {PB,
         PBM,
         "manual three-phase phase",
         {},
         {{"checkoutsendtxt", "191817"}},
         {"ComN", "Check_Phase", "ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 19 18 17"},
         {},
         {{"Text4", after(8)}, {"Labfhzj", "8"}}},
        {PB,
         PBM,
         "energy clear",
         {},
         {},
         {"Command4"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 90 00 01 02 00 00"},
         {},
         {{"Text4", hexBare(ackOf("01 10 00 90 00 01"))}}},
        {PB,
         PBM,
         "reset",
         {},
         {},
         {"Command8"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 82 00 01 02 00 00"},
         {},
         {{"Text4", hexBefore(ackOf("01 10 00 82 00 01"))}}},

        // Multifunction twelve channels.
        {PM,
         PMM,
         "zero 1",
         {},
         {},
         {"comi"},
         {},
         Mode::Debug,
         38,
         {"01 CE 0A 30 A5 5A"},
         {},
         {{"Text4", " 1 0A 30 =>" + after(38)}}},
        {PM,
         PMM,
         "rated 2",
         {},
         {},
         {"Command10"},
         {},
         Mode::Debug,
         38,
         {"01 CE 1A 33 A5 5A"},
         {kRatedQuestion},
         {{"Text4", " 26 1A 33 =>" + before(38)}}},
        {PM,
         PMM,
         "initial phase",
         {},
         {},
         {"Command7"},
         {},
         Mode::Debug,
         8,
         {"01 CE 1A 37 18 5A"},
         {},
         {{"Text4", after(8)}}},
        {PM,
         PMM,
         "45 degrees at 0.7071",
         {{27, 7071}},
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 41 18 5A"},
         {},
         {{"Text4", after(8)}, {"Labfhzj", "8"}}},
        {PM,
         PMM,
         "45 degrees at 0.708",
         {{28, 7080}},
         {{"checkoutsendtxt", "2"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 42 14 5A"},
         {},
         {}},
        {PM,
         PMM,
         "45 degrees at 0.72",
         {{27, 7200}},
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 41 DE 5A"},
         {},
         {}},
        {PM,
         PMM,
         "45 degrees at 0.70",
         {{27, 7000}},
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 41 38 5A"},
         {},
         {}},
        {PM,
         PMM,
         "45 degrees with neutral 20",
         {{27, 7071}},
         {{"checkoutsendtxt", "1"}, {"Txt_Phase", "20"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 41 14 5A"},
         {},
         {}},
        {PM,
         PMM,
         "45 degrees by hand",
         {{27, 7071}},
         {{"checkoutsendtxt", "1"}, {"Txt_Phase", "30"}},
         {"Check_Phase", "ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 41 1E 5A"},
         {},
         {}},
        {PM,
         PMM,
         "45 degrees without reply",
         {{27, 7071}},
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         0,
         {"01 CE 2A 41 18 5A"},
         {},
         {{"Text4", ""}}},
        {PM,
         PMM,
         "channel V3",
         {},
         {},
         {"ComV3"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "6"}}},
        {PM,
         PMM,
         "channel I2",
         {},
         {},
         {"ComI2"},
         {},
         Mode::Debug,
         8,
         {},
         {},
         {{"checkoutsendtxt", "3"}}},
        {PM,
         PMM,
         "relay 1",
         {},
         {},
         {"Command8"},
         {},
         Mode::Read,
         8,
         {"01 06 00 E8 00 0F"},
         {},
         {{"Command8", "继电器1分"},
          {"Text4", hexBefore(ackOf("01 06 00 E8 00 0F"))},
          {"Labfhzj", "8"}}},
        {PM,
         PMM,
         "both relays in one tick",
         {},
         {},
         {"Command8", "Command11"},
         {},
         Mode::Read,
         8,
         // Both requests of one tick are served, relay 1 first (kept on purpose: none is lost).
         {"01 06 00 E8 00 0F", "01 06 00 E9 00 0F"},
         {},
         {{"Command8", "继电器1分"}, {"Command11", "继电器2分"}}},
        {PM,
         PMM,
         "range switch",
         {},
         {{"Text7", "1"}, {"Text2", "10"}},
         {"Command5"},
         {},
         Mode::Debug,
         8,
         {"01 06 00 4F 00 01"},
         {kRangeSwitch},
         {{"Text2", "2"}}},
        {PM,
         PMM,
         "energy clear",
         {},
         {},
         {"Command4"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 E0 00 01 02 00 00"},
         {},
         {{"Text4", hexBare(ackOf("01 10 00 E0 00 01"))}}},
    };
}

// Register values are put on the bus and box texts are expected back. Traced for PA with the last
// two numbers 250 and 10: register 1 = 2200 gives 2200 / 10000 x 250 = 55. Register 14 = 5000
// gives 250 x 10 x 0.5 = +1250.0000. 0xFFFF reads as signed -1 and gives -0.2500. 0xEC78 reads as
// -5000 and gives factor -0.5000. Registers 38 and 39 form 0x000186A0 = 100000, shown as 100.0000.
// Registers 134, 146 and 158 land in boxes 86, 98 and 110, that is 48 lower.
std::vector<DisplayCase> displayCases() {
    return {
        {PA,
         PAM,
         {{0, 5000},
          {1, 2200},
          {2, 5000},
          {14, 5000},
          {15, 0xFFFF},
          {26, 5000},
          {27, 0xEC78},
          {38, 0x0001},
          {39, 0x86A0},
          {134, 100},
          {146, 5000},
          {158, 10000}},
         {{"Text3(0)", "50"},
          {"Text3(1)", "55"},
          {"Text3(2)", "5"},
          {"Text3(14)", "+1250.0000"},
          {"Text3(15)", "-0.2500"},
          {"Text3(26)", "+0.5000"},
          {"Text3(27)", "-0.5000"},
          {"Text3(38)", "100.0000"},
          {"Text3(86)", "+25.0000"},
          {"Text3(98)", "+1250.0000"},
          {"Text3(110)", "10"}},
         {},
         250,
         10},
        {PA,
         QStringLiteral("75897A"),
         {{0, 2200}, {1, 5000}},
         {{"Text3(0)", "50"}, {"Text3(1)", "55"}},
         {},
         250,
         10},
        {PD,
         PDM,
         {{0, 1},
          {1, 5000},
          {2, 10000},
          {5, 5000},
          {17, 5000},
          {25, 950},
          {33, 0x0001},
          {34, 0x86A0},
          {65, 5000},
          {77, 5000},
          {89, 0xFFFF},
          {101, 5000},
          {200, 5000},
          {256, 1234},
          {257, 0xFB2E}},
         {{"Text3(0)", "正序"},
          {"Text3(1)", "50"},
          {"Text3(2)", "250"},
          {"Text3(5)", "5"},
          {"Text3(17)", "3750"},
          {"Text3(25)", "0.95"},
          {"Text3(33)", "100.0000"},
          {"Text3(49)", "+1250.0000"},
          {"Text3(61)", "+0.5000"},
          {"Text3(73)", "-0.2500"},
          {"Text3(85)", "+125.0000"},
          {"Text3(136)", "+125.0000"},
          {"Text3(141)", "+12.34"},
          {"Text3(142)", "-12.34"}},
         {},
         250,
         10},
        {PD, PDM, {{0, 2}}, {{"Text3(0)", "错序"}}, {}, 250, 10},
        {PD, PDM, {{0, 3}}, {{"Text3(0)", "无信号"}}, {}, 250, 10},
        {PB,
         PBM,
         {{0, 10000},
          {1, 5000},
          {2, 5000},
          {14, 5000},
          {26, 10000},
          {27, 0xEC78},
          {38, 0},
          {39, 0x0E10}},
         {{"Text3(0)", "220"},
          {"Text3(1)", "50"},
          {"Text3(2)", "15"},
          {"Text3(14)", "+3300.0000"},
          {"Text3(26)", "+1.0000"},
          {"Text3(27)", "-0.5000"},
          {"Text3(38)", "6.6000"},
          {"Text1", "220"},
          {"Text2", "30"},
          {"checkoutsendtxt", "6C"}},
         {},
         100,
         100},
        {PM,
         PMM,
         {{0, 3},
          {1, 5000},
          {2, 10000},
          {3, 5000},
          {15, 5000},
          {27, 7071},
          {39, 0xFFFF},
          {51, 0},
          {52, 3600}},
         {{"Text3(0)", "3"},
          {"Text3(1)", "50"},
          {"Text3(2)", "250"},
          {"Text3(3)", "5"},
          {"Text3(15)", "+1250.0000"},
          {"Text3(27)", "+0.7071"},
          {"Text3(39)", "-0.2500"},
          {"Text3(51)", "2.5000"},
          {"Text1", "250"},
          {"Text2", "10"},
          {"checkoutsendtxt", "6C"}},
         {},
         250,
         10},
    };
}

// Each case lists control names under four headings. groupCommands goes into the second and third
// lists of both the PA and PD cases, each time with its own additions. In every case, each name in
// the first list appears again in the third. PB and PM are the only panels that list CheAutodata.
std::vector<EnabledCase> enabledCases() {
    const QStringList groupCommands{"Command11", "Command12",     "Comfzjz",  "comzbzj",
                                    "Command7",  "ComPhaseAngle", "Command10"};
    return {
        {PA,
         PAM,
         {"Command4", "Command5", "Command8"},
         groupCommands + QStringList{"comi", "Comv"},
         groupCommands + QStringList{"FraOrder", "Command4", "Command5", "Command8"},
         {"comi", "Comv"}},
        {PD,
         PDM,
         {"Command4", "Command8"},
         groupCommands + QStringList{"comi", "Comv"},
         groupCommands + QStringList{"FraOrder", "Command4", "Command8"},
         {"comi", "Comv"}},
        {PB,
         PBM,
         {"CheAutodata", "Command4", "Command8"},
         {"comi", "Comv", "comzbzj", "Command10", "Command7", "Comfzjz", "ComPhaseAngle"},
         {"comi", "Comv", "comzbzj", "Command10", "Command7", "FraOrder", "Command4", "Command8"},
         {"CheAutodata", "Comfzjz", "ComPhaseAngle"}},
        {PM,
         PMM,
         {"CheAutodata", "Command4", "Command5", "Command8", "Command11"},
         {"comi", "Comv", "comzbzj", "Command10", "Command7", "Comfzjz", "ComPhaseAngle"},
         {"comi", "Comv", "comzbzj", "Command10", "Command7", "Comfzjz", "ComPhaseAngle",
          "FraOrder", "Command4", "Command5", "Command8", "Command11"},
         {"CheAutodata"}},
    };
}

// Every command case runs through the fixture's run(), one case at a time.
TEST_F(PowerTableTest, TwelveChannelCommands) {
    run(commandCases());
}

// Every display case checks that the listed registers turn into the listed box texts.
TEST_F(PowerTableTest, TwelveChannelDisplays) {
    run(displayCases());
}

// Every enabled-state case checks the listed controls' states on its panel and model.
TEST_F(PowerTableTest, TwelveChannelEnabledStates) {
    run(enabledCases());
}

// The automatic check of the panels with one voltage input: one voltage, twelve currents,
// twelve active powers and power factors, the frequency. At a test point of 220 V on a 220 V
// range, 15 A on 30 A and power factor +1.0000 every channel's power is 220 x 30 x 50 % = 3300.
struct Layout {
    // The panel object name passed to open().
    QString panel;
    // The model code passed to open() together with the panel name.
    QString model;
    // The register numbers of voltage and frequency, and the first register of each
    // twelve-register block of currents, powers and factors. Channel ch of a block sits at its
    // first register + ch.
    std::uint16_t voltage, frequency, current, power, factor;
    // When non-negative, perfectPoint writes 0 to each of the twelve registers from here.
    int reactive; // -1: none
};

// PB keeps voltage in register 0 and PM keeps it in register 2. Only PM has a reactive block,
// starting at register 39.
const Layout kLayouts[] = {
    {PB, PBM, 0, 1, 2, 14, 26, -1},
    {PM, PMM, 2, 1, 3, 15, 27, 39},
};

// One tolerance probe: a single register is rewritten on an otherwise perfect point, and the case
// states whether the check must flag it.
struct CheckCase {
    QString what;
    // Selects which Layout register the value overwrites. Only Current, Power and Factor add the
    // channel.
    enum Quantity { Voltage, Frequency, Current, Power, Factor } quantity;
    int channel; // 0 for voltage and frequency
    // The raw register value. On the 220 V range, 10000 is the full 220 V, so 10010 reads as
    // 220.22 V.
    std::uint16_t value;
    // True means the box must turn red and end in its fail word. For every quantity but frequency,
    // Text5 must then also contain summary.
    bool fails;
    QString summary; // a word Text5 holds when the check fails ("" : Text5 stays empty)
};

class PowerAutoCheckTest : public PowerTableTest {
protected:
    // The registers for a point with every quantity on target: voltage 10000 (the full 220 V
    // range), frequency 5000, and on each of the twelve channels current 5000 (15 of 30 A) plus
    // the given power and factor. Factor 10000 and power 5000 give 220 x 30 x 50 % = 3300 W per
    // channel.
    Registers perfectPoint(const Layout& l, std::uint16_t factor, std::uint16_t power) const {
        Registers r{{l.voltage, 10000}, {l.frequency, 5000}};
        for (std::uint16_t ch = 0; ch < 12; ++ch) {
            r.push_back({static_cast<std::uint16_t>(l.current + ch), 5000});
            r.push_back({static_cast<std::uint16_t>(l.power + ch), power});
            r.push_back({static_cast<std::uint16_t>(l.factor + ch), factor});
            if (l.reactive >= 0) {
                r.push_back({static_cast<std::uint16_t>(l.reactive + ch), 0});
            }
        }
        return r;
    }
    // The panel opens on a 220 V / 30 A module. The same ranges are typed into Text1 and Text2,
    // the automatic check is clicked, and two ticks pass before any result is read.
    void checkOnce(const Layout& l, const Registers& registers) {
        open(l.panel, l.model, registers, 220, 30);
        setText(panel, "Text1", "220");
        setText(panel, "Text2", "30");
        ::click(panel, "CheAutodata");
        bench.nextTick(panel);
        bench.nextTick(panel);
    }
    // Both panels show register r of their map in Text3(r).
    static QString box(std::uint16_t reg) { return QStringLiteral("Text3(%1)").arg(reg); }
    // Closes the window and removes the module at kAddress from the bench bus, before the next
    // checkOnce opens a panel again.
    void close() {
        PanelBench::closePanel(panel);
        bench.bus.remove(kAddress);
    }
};

// Below the first register past the factor block, no box may be red or marked as out of tolerance,
// and Text5 stays empty. For PB that is registers 0 to 37, and for PM 0 to 38, which leaves out
// PM's reactive block. Comphase is compared with its trailing space.
TEST_F(PowerAutoCheckTest, APerfectPointPassesEveryQuantity) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.panel.toStdString());
        checkOnce(l, perfectPoint(l, 10000, 5000));
        for (std::uint16_t reg = 0; reg < l.factor + 12; ++reg) {
            EXPECT_FALSE(isRed(panel, box(reg))) << box(reg).toStdString();
            EXPECT_FALSE(text(box(reg)).contains("超标")) << box(reg).toStdString();
        }
        EXPECT_EQ(text("Text5"), "");
        EXPECT_EQ(text("ComVolt"), "100");
        EXPECT_EQ(text("ComCurren"), "50");
        EXPECT_EQ(text("Comphase"), "0 ");
        EXPECT_EQ(text(box(l.power)), "+3300.0000");
        close();
    }
}

// Factor 5000 (+0.5000) with power 2500 gives 220 x 30 x 25 % = 1650 W, which is correct at 60
// degrees, so channel 4 (power + 3) passes. Keeping the full 3300 W at that factor is twice the
// expected power and must be flagged.
TEST_F(PowerAutoCheckTest, SixtyDegreesTakesHalfThePower) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.panel.toStdString());
        checkOnce(l, perfectPoint(l, 5000, 2500)); // +0.5000 and 1650 W
        EXPECT_EQ(text("Comphase"), "60");
        EXPECT_FALSE(isRed(panel, box(l.power + 3)));
        EXPECT_EQ(text("Text5"), "");
        close();
        checkOnce(l, perfectPoint(l, 5000, 5000)); // 3300 W at 60 degrees: twice too much
        EXPECT_TRUE(isRed(panel, box(l.power + 3)));
        EXPECT_TRUE(text(box(l.power + 3)).endsWith("超标"));
        close();
    }
}

// Each case overwrites one register of a perfect point on both layouts. Worked examples: current
// 5010 is 15.03 A, within 0.048 of 15 A, while 5040 is 15.12 A. Power 5080 is 3352.8 W, 52.8 over
// 3300 and inside 59.4, while 5100 is 3366 W, 66 over. A frequency of 4800 fails with no summary
// in Text5.
TEST_F(PowerAutoCheckTest, EachQuantityPassesInsideItsToleranceAndFailsOutside) {
    const std::vector<CheckCase> cases{
        // 220 V allows 220 x 0.16 % = 0.352 V.
        {"voltage 220.22", CheckCase::Voltage, 0, 10010, false, ""},
        {"voltage 224.99", CheckCase::Voltage, 0, 10227, true, "电压超标"},
        // 30 A allows 0.048 A.
        {"current 15.03", CheckCase::Current, 3, 5010, false, ""},
        {"current 15.12", CheckCase::Current, 3, 5040, true, "电流超标"},
        // 3 x 220 x 30 x 0.3 % = 59.4 W.
        {"power 3352.8", CheckCase::Power, 5, 5080, false, ""},
        {"power 3366", CheckCase::Power, 5, 5100, true, "有功功率超标"},
        // Power factor band 0.9965 to 1.0035 of cos 0.
        {"factor 0.9970", CheckCase::Factor, 7, 9970, false, ""},
        {"factor 0.9950", CheckCase::Factor, 7, 9950, true, "功率因数超标"},
        {"frequency 50", CheckCase::Frequency, 0, 5000, false, ""},
        {"frequency 48", CheckCase::Frequency, 0, 4800, true, ""},
    };
    for (const Layout& l : kLayouts) {
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(nameOf(l.panel, c.what));
            // Voltage and frequency each have one register. The other quantities add the channel,
            // so current on channel 3 is register 5 on PB and 6 on PM.
            std::uint16_t reg = 0;
            switch (c.quantity) {
            case CheckCase::Voltage:
                reg = l.voltage;
                break;
            case CheckCase::Frequency:
                reg = l.frequency;
                break;
            case CheckCase::Current:
                reg = static_cast<std::uint16_t>(l.current + c.channel);
                break;
            case CheckCase::Power:
                reg = static_cast<std::uint16_t>(l.power + c.channel);
                break;
            case CheckCase::Factor:
                reg = static_cast<std::uint16_t>(l.factor + c.channel);
                break;
            }
            // This relies on the appended entry for an already listed register taking effect over
            // the perfect value.
            Registers r = perfectPoint(l, 10000, 5000);
            r.push_back({reg, c.value});
            checkOnce(l, r);
            EXPECT_EQ(isRed(panel, box(reg)), c.fails);
            // A bad frequency marks its box with its own ending and never writes to Text5. Every
            // other quantity fills Text5 only when it fails.
            if (c.quantity == CheckCase::Frequency) {
                EXPECT_EQ(text(box(reg)).endsWith("不正常"), c.fails);
                EXPECT_EQ(text("Text5"), "");
            } else {
                EXPECT_EQ(text(box(reg)).endsWith("超标"), c.fails);
                if (c.fails) {
                    EXPECT_TRUE(text("Text5").contains(c.summary)) << text("Text5").toStdString();
                } else {
                    EXPECT_EQ(text("Text5"), "");
                }
            }
            // Whatever fails, Text5 must never hold the voltage word twice in a row.
            EXPECT_FALSE(text("Text5").contains("电压电压"));
            close();
        }
    }
}

} // namespace
} // namespace power_table
