// The alarm-control panels driven command by command from their descriptions: what each click
// sends, what the echo box and the counters show, which controls each mode enables, which boxes
// the panel asks with, and how register values are shown. Frames and replies are reckoned in
// support/panel_table, apart from the program's own frame code.
#include <gtest/gtest.h>

#include "support/panel_table.h"
#include "support/qt_print.h"

namespace {

using table::CommandCase;
using table::Dump;
using table::ShowCase;
using table::StateCase;
using Icon = Prompter::Icon;
using Buttons = Prompter::Buttons;
using Answer = Prompter::Answer;

// Confirmation box both panels raise before rated-value calibration through comzbzj and Command10.
// The Cancel row lists this prompt but no frame, so the same expectation covers both the accepted
// path, which sends a frame, and the refused path, which sends none.
const table::Expected kRatedQuestion{"你确定要校准额定值吗？按ENTER确认", "产品校准", Icon::Warning,
                                     Buttons::OkCancel};
// Warning for the 24-channel panel. Its rows type 2000 into Text1(1) or Text1(3) and list this
// prompt with no frame, so an out-of-range threshold must be refused before anything goes out. Its
// text names the range 5-110, while kThreshold6 names 1-110.
const table::Expected kThreshold24{"写入的报警阀值不正确,请重新输入!阀值范围为5-110!",
                                   "报警阀值错误", Icon::Warning, Buttons::OkCancel};
// Warning for the 6-channel panel, for single and group writes alike. Rows type 700 into Text1(1)
// or Text1(4) and expect this box in place of a frame.
const table::Expected kThreshold6{"写入的报警阀值不正确,请重新输入!阀值范围为1-110!",
                                  "报警阀值错误", Icon::Warning, Buttons::OkCancel};
// Shared by both panels. Typing 5 into Text1(2) before Command8 must raise it. Code 4 on the
// 24-channel Command5 and 0 on the 6-channel Command5 are still sent, as twelve copies of 00 04
// and four copies of 00 00.
const table::Expected kFunctionCode{"写入的功能代码不正确,请重新输入!功能代码范围为0-4!",
                                    "报警功能码错误", Icon::Warning, Buttons::OkCancel};
// Raised when a command gets no reply. Each row that lists it also sets .silent = true and still
// gives a frame, because the frame is sent before the missing reply is noticed.
const table::Expected kConflict{"读取与发送命令冲突，命令发送不成功,请重新发送", "返回提示",
                                Icon::Warning, Buttons::OkCancel};
// Every command row passes this same pair of control names as .clear. A change to that pair is
// made here once rather than in each row.
const std::vector<const char*> kClear = {"Command3", "Command6"};

// clang-format off
const std::vector<CommandCase> kCommands = {
    // 24-channel panel: single writes.
    {.panel = "AlarmControl24Panel", .control = "Command1",
     .typed = {{"Text2", "2"}, {"Text1(1)", "40"}}, .frame = "01 06 00 65 00 28", .echo = "",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command7",
     .typed = {{"Text5", "3"}, {"Text1(2)", "2"}}, .frame = "01 06 00 7E 00 02", .echo = "",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command12",
     .typed = {{"Text6", "1"}, {"Text1(3)", "10"}}, .frame = "01 06 00 94 00 0A", .echo = "",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command15", .typed = {{"Text7", "2"}},
     .frame = "01 06 00 C9 FF 00", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command16", .typed = {{"Text7", "2"}},
     .frame = "01 06 00 C9 00 00", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command17", .frame = "01 06 00 FF FF 00",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command18", .frame = "01 06 00 FA 00 FF",
     .form = Dump::After, .shown = 8, .clear = kClear},
    // Group writes.
    {.panel = "AlarmControl24Panel", .control = "Command2", .typed = {{"Text1(1)", "40"}},
     .frame = "01 10 00 64 00 0C 18 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28"
              " 00 28 00 28",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command4", .typed = {{"Text1(1)", "40"}},
     .frame = "01 10 00 70 00 0C 18 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28 00 28"
              " 00 28 00 28",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command11", .typed = {{"Text1(3)", "10"}},
     .frame = "01 10 00 94 00 0C 18 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A"
              " 00 0A 00 0A",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command9", .typed = {{"Text1(3)", "10"}},
     .frame = "01 10 00 A0 00 0C 18 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A"
              " 00 0A 00 0A",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command8", .typed = {{"Text1(2)", "2"}},
     .frame = "01 10 00 7C 00 0C 18 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02"
              " 00 02 00 02",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command5", .typed = {{"Text1(2)", "4"}},
     .frame = "01 10 00 88 00 0C 18 00 04 00 04 00 04 00 04 00 04 00 04 00 04 00 04 00 04 00 04"
              " 00 04 00 04",
     .echo = "", .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command9", .typed = {{"Text1(3)", "2000"}},
     .prompts = {kThreshold24}, .clear = kClear, .note = "threshold too large"},
    {.panel = "AlarmControl24Panel", .control = "Command2", .typed = {{"Text1(1)", "2000"}},
     .prompts = {kThreshold24}, .clear = kClear, .note = "threshold too large"},
    {.panel = "AlarmControl24Panel", .control = "Command8", .typed = {{"Text1(2)", "5"}},
     .prompts = {kFunctionCode}, .clear = kClear, .note = "function code 5"},
    // All relays.
    {.panel = "AlarmControl24Panel", .control = "Command13", .frame = "01 0F 00 C8 00 18 03 FF FF FF",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command14", .frame = "01 0F 00 C8 00 18 03 00 00 00",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command13", .frame = "01 0F 00 C8 00 18 03 FF FF FF",
     .prompts = {kConflict}, .silent = true, .clear = kClear, .note = "no reply"},
    // Alarm delay.
    {.panel = "AlarmControl24Panel", .control = "Command20", .typed = {{"Txtbjys", "200"}},
     .frame = "01 06 00 61 00 C8", .echo = "", .form = Dump::Before, .shown = 8,
     .byteCount = "8", .clear = kClear},
    // Calibration.
    {.panel = "AlarmControl24Panel", .control = "comi", .frame = "01 CE 0A 30 G1 G2",
     .vendorLength = 38, .echo = " 1 0A 30 =>", .form = Dump::After, .shown = 38,
     .byteCount = "38", .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Comv", .frame = "01 CE 0A 31 G1 G2",
     .vendorLength = 38, .echo = " 1 0A 31 =>", .form = Dump::After, .shown = 38,
     .byteCount = "38", .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "comzbzj", .frame = "01 CE 1A 32 G1 G2",
     .vendorLength = 38, .echo = " 1 1A 32 =>", .form = Dump::Before, .shown = 38,
     .byteCount = "38", .prompts = {kRatedQuestion}, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command10", .frame = "01 CE 1A 33 G1 G2",
     .vendorLength = 38, .echo = " 1 1A 33 =>", .form = Dump::Before, .shown = 38,
     .byteCount = "38", .prompts = {kRatedQuestion}, .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Command10", .prompts = {kRatedQuestion},
     .answer = Answer::Cancel, .clear = kClear, .note = "cancelled"},
    {.panel = "AlarmControl24Panel", .control = "Comfzjz", .typed = {{"checkoutsendtxt", "7"}},
     .frame = "01 CE 1A 07 G1 G2", .vendorLength = 5, .echo = " 1 1A  =>7", .form = Dump::Before,
     .shown = 5, .byteCount = "5", .clear = kClear},
    {.panel = "AlarmControl24Panel", .control = "Comfzjz", .typed = {{"checkoutsendtxt", "25"}},
     .clear = kClear, .note = "channel 25"},
    {.panel = "AlarmControl24Panel", .control = "Command19",
     .typed = {{"Text8", "24"}, {"Text1(0)", "10000"}}, .frame = "01 CE 1A 18 G1 G2",
     .vendorLength = 5,
     .prompts = {{"你确定要执行自动校准额定值吗？按ENTER确认", "产品校准", Icon::Warning,
                  Buttons::OkCancel}},
     .clear = kClear, .note = "automatic calibration of the last channel",
     .registers = {{0x0017, 9000}}},

    // 6-channel panel: single writes.
    {.panel = "AlarmControl6Panel", .control = "Command1",
     .typed = {{"Text2", "2"}, {"Text1(1)", "40"}}, .frame = "01 06 01 34 00 28",
     .form = Dump::After, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command12",
     .typed = {{"Text6", "1"}, {"Text1(3)", "10"}}, .frame = "01 06 01 3A 00 0A",
     .form = Dump::After, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command7",
     .typed = {{"Text5", "1"}, {"Text1(2)", "1"}}, .frame = "01 06 01 41 00 01",
     .form = Dump::After, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command17",
     .typed = {{"Text14", "1"}, {"Text1(4)", "10"}}, .frame = "01 06 01 2C 00 0A",
     .form = Dump::After, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command15", .typed = {{"Text7", "3"}},
     .frame = "01 06 01 4A FF 00", .echo = " 1 FF 00 =>", .form = Dump::After, .shown = 8,
     .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command16", .typed = {{"Text7", "3"}},
     .frame = "01 06 01 4A 00 00", .echo = " 1 00 00 =>", .form = Dump::After, .shown = 8,
     .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command20",
     .typed = {{"Txtbjys", "5"}, {"Text7", "3"}}, .frame = "01 06 01 4A 00 05",
     .echo = " 1 06 01 =>", .form = Dump::After, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command10", .typed = {{"Text12", "3"}},
     .frame = "01 06 01 2A 00 03", .echo = " 1 01 2A =>", .form = Dump::After, .shown = 8,
     .byteCount = "8", .clear = kClear},
    // Group writes.
    {.panel = "AlarmControl6Panel", .control = "Command2", .typed = {{"Text1(1)", "40"}},
     .frame = "01 10 01 33 00 03 06 00 28 00 28 00 28", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command4", .typed = {{"Text1(1)", "40"}},
     .frame = "01 10 01 36 00 04 08 00 28 00 28 00 28 00 28", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command11", .typed = {{"Text1(3)", "10"}},
     .frame = "01 10 01 3A 00 03 06 00 0A 00 0A 00 0A", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command9", .typed = {{"Text1(3)", "10"}},
     .frame = "01 10 01 3D 00 04 08 00 0A 00 0A 00 0A 00 0A", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command18", .typed = {{"Text1(4)", "10"}},
     .frame = "01 10 01 2C 00 03 06 00 0A 00 0A 00 0A", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command21", .typed = {{"Text1(4)", "10"}},
     .frame = "01 10 01 2F 00 04 08 00 0A 00 0A 00 0A 00 0A", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command8", .typed = {{"Text1(2)", "2"}},
     .frame = "01 10 01 41 00 03 06 00 02 00 02 00 02", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command5", .typed = {{"Text1(2)", "0"}},
     .frame = "01 10 01 44 00 04 08 00 00 00 00 00 00 00 00", .echo = "", .form = Dump::After,
     .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command2", .typed = {{"Text1(1)", "700"}},
     .prompts = {kThreshold6}, .clear = kClear, .note = "threshold too large"},
    {.panel = "AlarmControl6Panel", .control = "Command21", .typed = {{"Text1(4)", "700"}},
     .prompts = {kThreshold6}, .clear = kClear, .note = "parameter too large"},
    {.panel = "AlarmControl6Panel", .control = "Command8", .typed = {{"Text1(2)", "5"}},
     .prompts = {kFunctionCode}, .clear = kClear, .note = "function code 5"},
    // The old window refused this silently; a value refused says why, as the group writes do.
    {.panel = "AlarmControl6Panel", .control = "Command1",
     .typed = {{"Text2", "1"}, {"Text1(1)", "700"}}, .prompts = {kThreshold6}, .clear = kClear,
     .note = "single write refuses with the group writes' warning"},
    // Relay state, energy clear, calibration.
    {.panel = "AlarmControl6Panel", .control = "Comv",
     .echo = "1号;地址继电器状态代码:7-1路5; ", .clear = kClear, .registers = {{0x004A, 0x0500}}},
    {.panel = "AlarmControl6Panel", .control = "Command22", .frame = "01 10 00 E0 00 01 02 00 00",
     .echo = "", .form = Dump::Run, .shown = 8, .byteCount = "8", .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "comi", .frame = "01 CE 0A 30 G1 G2",
     .vendorLength = 38, .echo = " 1 0A 30 =>", .form = Dump::After, .shown = 38,
     .byteCount = "38", .clear = kClear},
    // Which command byte the module expects is open; the panel sends 31, and its echo names the
    // byte it sent rather than the 32 of the old window.
    {.panel = "AlarmControl6Panel", .control = "comzbzj", .frame = "01 CE 1A 31 G1 G2",
     .vendorLength = 217, .echo = " 1 1A 31 =>", .form = Dump::Before, .shown = 217,
     .byteCount = "217", .prompts = {kRatedQuestion}, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Comfzjz", .typed = {{"checkoutsendtxt", "3"}},
     .frame = "01 CE 1A 03 G1 G2", .vendorLength = 5, .echo = " 1 1A  =>3", .form = Dump::Before,
     .shown = 5, .byteCount = "5", .clear = kClear},
    // Close-all and open-all are served by the poll.
    {.panel = "AlarmControl6Panel", .control = "Command13", .mode = "",
     .frame = "01 0F 00 C8 00 18 03 FF FF FF", .echo = "1 F 0 C8 0 18 3 FF FF FF 38 38 返回",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command14", .mode = "",
     .frame = "01 0F 00 C8 00 18 03 00 00 00", .echo = "1 F 0 C8 0 18 3 0 0 0 9 B8 返回",
     .form = Dump::After, .shown = 8, .clear = kClear},
    {.panel = "AlarmControl6Panel", .control = "Command13", .mode = "",
     .frame = "01 0F 00 C8 00 18 03 FF FF FF", .echo = "1 F 0 C8 0 18 3 FF FF FF 38 38 ",
     .prompts = {kConflict}, .silent = true, .clear = kClear, .note = "no reply"},
};
// clang-format on

class AlarmCommandTable : public ::testing::TestWithParam<CommandCase> {};

// Each row of kCommands becomes one run of this test. runCommandCase types the .typed values,
// clicks the control, compares the frame heard, and checks the echo, counters and prompts, so the
// test body holds no logic of its own. The rows themselves carry worked values. Typing 40 into
// Text1(1) appears as 00 28 in the frame, and a 24-channel group write declares 00 0C registers
// and 18 bytes, that is 12 registers of 2 bytes each. The matching 6-channel group writes declare
// 3 or 4 registers with 6 or 8 bytes.
TEST_P(AlarmCommandTable, SendsShowsAndAsksAsDescribed) {
    // GetParam returns the CommandCase for this instance, taken from kCommands by ValuesIn.
    table::runCommandCase(GetParam());
}

// ValuesIn makes one instance per element, in vector order, with the default names ending in the
// element's index. Inserting a row in the middle therefore renames every later instance in
// reports.
INSTANTIATE_TEST_SUITE_P(Alarm, AlarmCommandTable, ::testing::ValuesIn(kCommands));

// clang-format off
const std::vector<StateCase> kStates = {
    {.panel = "AlarmControl24Panel", .steps = {"Option2"},
     .on = {"Command17", "Command19", "Command21", "Command3", "Command6"},
     .off = {"comi", "Comv", "comzbzj", "Command10", "Comfzjz", "Frame1", "Frame6(0)",
             "Frame6(1)", "Command13", "Command14", "Command15", "Command16", "Command18",
             "Command20"}},
    {.panel = "AlarmControl24Panel", .steps = {"Option1"},
     .on = {"comi", "Comv", "comzbzj", "Command10", "Comfzjz", "Frame1", "Frame6(0)",
            "Frame6(1)", "Command13", "Command14", "Command15", "Command16", "Command18",
            "Command20", "Command17", "Command19", "Command21"}},
    {.panel = "AlarmControl6Panel", .steps = {"Option2"},
     .off = {"Comv", "comi", "Comfzjz", "comzbzj", "Frame1", "Frame6(0)", "Frame6(1)",
             "Frame6(2)", "Command15", "Command16", "Command20", "Command10", "Cmd2"},
     .shows = {{"Text10", "250"}, {"Text11", "10"}, {"Text1(0)", "250"}}},
    {.panel = "AlarmControl6Panel", .steps = {"Option1"},
     .on = {"Comv", "comi", "Comfzjz", "comzbzj", "Frame1", "Frame6(0)", "Frame6(1)",
            "Frame6(2)", "Command15", "Command16", "Command20", "Command10", "Cmd2"}},
    {.panel = "AlarmControl6Panel", .steps = {"Option3"},
     .on = {"Frame1", "Frame6(0)", "Frame6(1)", "Frame6(2)", "Command15", "Command16",
            "Command20", "Command10", "Cmd2"},
     .off = {"comi", "Comfzjz", "comzbzj", "Comv"}, .cleared = {"Option1", "Option2"}},
    {.panel = "AlarmControl6Panel", .steps = {"Option3", "Command20"}, .selected = {"Option2"},
     .cleared = {"Option3"}},
};
// clang-format on

class AlarmStateTable : public ::testing::TestWithParam<StateCase> {};

// Each StateCase clicks its .steps in order, then checks which controls are enabled (.on and
// .off), which option buttons are checked (.selected and .cleared), and what .shows text appears.
// The last row clicks Option3 and then Command20 and expects Option2 checked and Option3
// unchecked. So Command20 itself moves the 6-channel panel out of Option3, and a change to that
// click must keep this row true.
TEST_P(AlarmStateTable, ModesEnableAsDescribed) {
    // GetParam supplies the StateCase for this instance, and runStateCase carries out all clicks
    // and checks.
    table::runStateCase(GetParam());
}

// One instance per kStates row. Rows for both panels share the suite, so the index alone tells
// which panel a failing instance used.
INSTANTIATE_TEST_SUITE_P(Alarm, AlarmStateTable, ::testing::ValuesIn(kStates));

// clang-format off
const std::vector<ShowCase> kShows = {
    {.panel = "AlarmControl24Panel",
     .registers = {{0x0000, 5000}, {0x0064, 0x8028}, {0x007C, 3}, {0x0094, 10}, {0x0061, 200},
                   {0x0018, 0x0A0B}, {0x0019, 0x0C0D}},
     .shows = {{"Text3(0)", "5000.0000"}, {"Text3(24)", "40"}, {"Text3(48)", "3"},
               {"Text3(72)", "10"}, {"Txtbjys", "200"}, {"Label3(5)", "通讯正常!"},
               {"Text4", "继电器状态代码:1-8路A 9-16路B 17-24路D "}},
     .typed = {{"Text1(0)", "10000"}}},
    {.panel = "AlarmControl24Panel", .registers = {{0x0061, 200}},
     .shows = {{"Text3(0)", " "}, {"Text3(24)", "X"}, {"Text3(48)", "X"}, {"Text3(72)", "X"},
               {"Label3(5)", "通讯错误!"}},
     .silent = true, .red = {"Text3(24)", "Text3(95)", "Label3(5)"}},
    {.panel = "AlarmControl6Panel",
     .registers = {{0x0000, 5000}, {0x0001, 5000}, {0x0002, 5000}, {0x000E, 0x8000 | 8660},
                   {0x001A, 0x0001}, {0x001B, 0x86A0}, {0x0133, 40}, {0x0141, 2}, {0x013A, 10},
                   {0x012C, 7}, {0x012A, 3}, {0x012B, 10}},
     .shows = {{"Text3(0)", "50.00"}, {"Text3(1)", "200.0000"}, {"Text3(2)", "250.0000"},
               {"Text3(14)", "0.8660"}, {"Text3(26)", "100.0000"}, {"Text3(50)", "40.0000"},
               {"Text3(57)", "2.0000"}, {"Text3(64)", "10.0000"}, {"Text3(71)", "7.0000"},
               {"Text12", "3"}, {"Text13", "10"}, {"Label3(5)", "通讯正常!"}},
     .typed = {{"Text10", "400"}, {"Text11", "500"}}},
    {.panel = "AlarmControl6Panel", .registers = {},
     .shows = {{"Text3(20)", " "}, {"Text3(32)", " "}, {"Text3(44)", " "}, {"Text3(50)", "X"},
               {"Text3(77)", "X"}, {"Label3(5)", "通讯错误!"}, {"Text12", "0"}},
     .silent = true, .red = {"Text3(50)", "Text3(77)", "Label3(5)"}},
};
// clang-format on

class AlarmShowTable : public ::testing::TestWithParam<ShowCase> {};

// Each ShowCase gives register values and the text each control must show once they are read. Some
// rows also type values first, which the expected text assumes. The first row shows how high bits
// are handled: 0x8028 at 0x0064 shows as 40 in Text3(24), because 0x8028 minus 0x8000 is 0x28,
// which is 40, so bit 15 does not reach the number. On the 6-channel panel, 0x8000|8660 at 0x000E
// shows 0.8660. The pair 0x0001, 0x86A0 at 0x001A and 0x001B forms 0x186A0, which is 100000, and
// shows as 100.0000 in Text3(26).
TEST_P(AlarmShowTable, RegisterValuesShowInTheirForms) {
    // runShowCase loads .registers, applies .typed, and compares each control's text with .shows.
    // In .silent rows it also checks that the .red controls are marked, since there is no reply.
    // Those rows expect X or a blank space where values would be, and the communication error
    // label.
    table::runShowCase(GetParam());
}

// One instance per kShows row, numbered in vector order like the other two suites.
INSTANTIATE_TEST_SUITE_P(Alarm, AlarmShowTable, ::testing::ValuesIn(kShows));

// The converter reset waits for the next poll tick, so in debug mode it waits for read mode.
TEST(AlarmControl24Reset, WaitsForTheNextTick) {
    // The bench opens the panel by name, and bench.close at the end shuts it down. Frames written
    // while the bench runs are collected for writesHeard.
    table::TableBench bench;
    QWidget* panel = bench.open(QStringLiteral("AlarmControl24Panel"));
    // Option1 is the mode in which the state table enables the calibration controls. Per the
    // comment above the test, a reset requested here is held rather than sent.
    click(panel, QStringLiteral("Option1"));
    // Lets the mode switch settle before clearFrames, so frames caused by the switch itself are
    // dropped rather than counted against Command21.
    bench.run(3000);
    // Drops every frame heard so far, so the checks below see only writes caused by Command21 and
    // the later switch back.
    bench.clearFrames();
    // Command21 is enabled in both Option1 and Option2 in kStates, so the click is accepted here
    // even though its write is held.
    click(panel, QStringLiteral("Command21"));
    bench.run(3000);
    // No write may be heard while the panel stays in Option1, even after a full 3000 run. Sending
    // the reset at the moment of the click would fail this check.
    EXPECT_TRUE(bench.writesHeard().isEmpty());
    // Switching to Option2 resumes the poll, and the held reset goes out on its next tick.
    click(panel, QStringLiteral("Option2"));
    bench.run(3000);
    // The whole list of writes is compared, so exactly one write is allowed: function 06 setting
    // register 0x00FE to 0. Any other write heard in this window, or a second copy of the reset,
    // fails the check.
    EXPECT_EQ(bench.writesHeard(), table::frames("01 06 00 FE 00 00"));
    // Closes the panel and bench, so no poll tick from this test runs into another.
    bench.close();
}

} // namespace
