// The multi-loop three-phase power panels, command by command and box by box, as their
// descriptions give them.
#include "power_table.h"

namespace power_table {
namespace {

// Builds three tables of cases for the two multi-loop panels, each case naming its panel and model
// string, and hands each table to the PowerTableTest fixture's run. Command cases set registers
// and field texts, then click buttons in a mode. They list the frames, prompts and field texts
// expected. Display cases map register values to box texts, and enabled-state cases list button
// names per panel. allFactors and phaseFrames build the factor registers and the twelve-channel
// frame lists that the automatic phase cases expect.
const QString L = QStringLiteral("Power3pLoopPanel");
const QString LM = QStringLiteral("756328");
const QString L4 = QStringLiteral("Power3pLoop4Panel");
const QString L4M = QStringLiteral("757878");

// Writes one value into each of registers 77 to 88, twelve in all, matching the twelve channels of
// phaseFrames. In the display cases 5000 in register 77 shows as +0.5000 in Text3(61), so 5000
// stands as a factor of +0.5000.
Registers allFactors(std::uint16_t value) {
    Registers r;
    for (std::uint16_t reg = 77; reg <= 88; ++reg) {
        r.push_back({reg, value});
    }
    return r;
}

// Gives one expected frame per channel 1 to 12. The channel byte is 0x40 plus the channel in two
// hex digits, so channel 1 gives 41 and channel 12 gives 4c, and the code follows it.
QStringList phaseFrames(const char* code) {
    QStringList frames;
    for (int channel = 1; channel <= 12; ++channel) {
        frames << QStringLiteral("01 CE 2A %1 %2 5A")
                      .arg(0x40 + channel, 2, 16, QLatin1Char('0'))
                      .arg(QString::fromLatin1(code));
    }
    return frames;
}

// In the automatic phase cases, every factor at 5000 yields code 18 on all twelve channels and
// every factor at 5090 yields EE. A single factor of 7071 in register 79 gives the sixty-degree
// prompt and no frame, even when Check_Phase is clicked first. Register 79 is the third of 77 to
// 88, so it belongs to channel 3 as typed in checkoutsendtxt.
std::vector<CommandCase> commandCases() {
    // Channel 1 at 124.3 V, not above half of 250 V: skipped; channel 2 at 250 V with 625 W,
    // a ratio of 0.5 to 250 V x 5 A.
    Registers skipFirst{{1, 4972}, {3, 10000}, {37, 5000}};
    // The manual cases show the frame built from the typed fields: 5 in checkoutsendtxt becomes
    // 0x40 + 5 = 45 and 30 in Txt_Phase becomes 1E, giving 01 CE 2A 45 1E 5A. Register 81, the
    // fifth factor, sits at +0.5000. The L4 panel sends the same frame with no factor register
    // set, and in its automatic case channel 2 alone goes out, as 42 with code 18.
    return {
        {L,
         LM,
         "automatic phase at +0.5000",
         allFactors(5000),
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         phaseFrames("18"),
         {},
         {{"Text4", after(8) + "校准结束"}, {"Labfhzj", "8"}}},
        {L,
         LM,
         "automatic phase at +0.5090",
         allFactors(5090),
         {{"checkoutsendtxt", "1"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         phaseFrames("EE"),
         {},
         {}},
        {L,
         LM,
         "refused at +0.7071",
         {{79, 7071}},
         {{"checkoutsendtxt", "3"}},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {},
         {kSixtyDegrees},
         {}},
        {L,
         LM,
         "manual refused at +0.7071",
         {{79, 7071}},
         {{"checkoutsendtxt", "3"}, {"Txt_Phase", "30"}},
         {"Check_Phase", "ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {},
         {kSixtyDegrees},
         {}},
        {L,
         LM,
         "manual",
         {{81, 5000}},
         {{"checkoutsendtxt", "5"}, {"Txt_Phase", "30"}},
         {"Check_Phase", "ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 45 1E 5A"},
         {},
         {{"Text4", after(8)}}},
        {L,
         LM,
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
        {L,
         LM,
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
        {L,
         LM,
         "rated 1",
         {},
         {},
         {"comzbzj"},
         {},
         Mode::Debug,
         38,
         {"01 CE 1A 32 A5 5A"},
         {kRatedQuestion},
         {{"Text4", " 1 1A 32 =>" + before(38)}}},
        {L,
         LM,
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
        {L,
         LM,
         "single channel I2",
         {},
         {},
         {"ComI2", "Comfzjz"},
         {},
         Mode::Debug,
         5,
         {"01 CE 1A 03 A5 5A"},
         {},
         {{"Text4", " 1 1A  =>3" + before(5)}, {"Labfhzj", "5"}}},
        {L,
         LM,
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
        {L,
         LM,
         "relay 1",
         {},
         {},
         {"Command8"},
         {},
         Mode::Read,
         8,
         {"01 06 00 E8 00 0F"},
         {},
         {{"Command8", "继电器1分"}}},
        {L,
         LM,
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

        {L4,
         L4M,
         "manual without a test",
         {},
         {{"checkoutsendtxt", "5"}, {"Txt_Phase", "30"}},
         {"Check_Phase", "ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 45 1E 5A"},
         {},
         {}},
        {L4,
         L4M,
         "automatic skips channels at half voltage",
         skipFirst,
         {},
         {"ComPhaseAngle"},
         {},
         Mode::Debug,
         8,
         {"01 CE 2A 42 18 5A"},
         // The run ends with a summary of the channels sent and skipped.
         {QStringLiteral("相位自动(60度)校准: 通过: 2; 跳过: 1 3 4 5 6 7 8 9 10 11 12")},
         {{"Text4", after(8)}}},
        {L4,
         L4M,
         "single channel V1",
         {},
         {},
         {"ComV1", "Comfzjz"},
         {},
         Mode::Debug,
         5,
         {"01 CE 1A 02 A5 5A"},
         {},
         {{"Text4", " 1 1A  =>2" + before(5)}}},
        {L4,
         L4M,
         "energy clear",
         {},
         {},
         {"Command4"},
         {},
         Mode::Debug,
         8,
         {"01 10 00 E0 00 01 02 00 00"},
         {},
         {}},
    };
}

// In the L table, 5000 in register 65 shows as +625.0000, half of 250 V × 5 A, and 5000 in
// register 17 shows as +1875.0000, three times that. 0xEC78, -5000 as a signed word, shows
// -0.5000, and 0xFFFF, -1, shows -0.3750, which is 3 × 1250 / 10000. The L4 table puts the same
// kinds of values at other registers and boxes.
std::vector<DisplayCase> displayCases() {
    return {
        {L,
         LM,
         {{0, 1},
          {1, 5000},
          {2, 10000},
          {5, 5000},
          {17, 5000},
          {21, 0xFFFF},
          {25, 0xEC78},
          {33, 0},
          {34, 3600},
          {65, 5000},
          {77, 5000}},
         {{"Text3(0)", "1"},
          {"Text3(1)", "50"},
          {"Text3(2)", "250"},
          {"Text3(5)", "2.5"},
          {"Text3(17)", "+1875.0000"},
          {"Text3(21)", "-0.3750"},
          {"Text3(25)", "-0.5000"},
          {"Text3(33)", "1.2500"},
          {"Text3(49)", "+625.0000"},
          {"Text3(61)", "+0.5000"},
          {"checkoutsendtxt", "1"}}},
        {L4,
         L4M,
         {{0, 5000},
          {1, 10000},
          {24, 5000},
          {28, 0},
          {29, 3600},
          {36, 5000},
          {48, 5000},
          {49, 0xFFFF},
          {53, 5000}},
         {{"Text3(0)", "5000"},
          {"Text3(1)", "2.5"},
          {"Text3(2)", "250"},
          {"Text3(25)", "+1875.0000"},
          {"Text3(29)", "1.2500"},
          {"Text3(33)", "+625.0000"},
          {"Text3(45)", "50"},
          {"Text3(46)", "-0.3750"},
          {"Text3(50)", "+0.5000"}}},
    };
}

// Both panels share the eight listed commands; L adds Command4, Command8 and Command11, while L4
// adds Command4 alone. Each case's third list is the shared commands joined with that panel's
// extras.
std::vector<EnabledCase> enabledCases() {
    const QStringList commands{"comi",     "Comv",          "Comfzjz",   "comzbzj",
                               "Command7", "ComPhaseAngle", "Command10", "FraOrder"};
    return {
        {L,
         LM,
         {"Command4", "Command8", "Command11"},
         commands,
         commands + QStringList{"Command4", "Command8", "Command11"},
         {}},
        {L4, L4M, {"Command4"}, commands, commands + QStringList{"Command4"}, {}},
    };
}

// Each test runs one whole table through the fixture.
TEST_F(PowerTableTest, LoopCommands) {
    run(commandCases());
}

TEST_F(PowerTableTest, LoopDisplays) {
    run(displayCases());
}

TEST_F(PowerTableTest, LoopEnabledStates) {
    run(enabledCases());
}

} // namespace
} // namespace power_table
