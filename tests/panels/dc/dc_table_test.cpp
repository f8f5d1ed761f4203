// The DC panels driven command by command from their descriptions: what each click sends, what
// the echo box and the counters show, which controls each mode enables, which boxes the panel
// asks with, and how register values are shown. Frames and replies are reckoned in
// support/panel_table, apart from the program's own frame code.
#include <gtest/gtest.h>

#include "link/traffic_log.h"
#include "panels/framework/window/panel_window.h"
#include "sim/bus.h"
#include "support/panel_table.h"
#include "support/qt_print.h"
#include "workbench/status_line.h"

namespace {

using table::Dump;
using Icon = Prompter::Icon;
using Buttons = Prompter::Buttons;
using Answer = Prompter::Answer;
using table::CommandCase;
using table::ShowCase;
using table::StateCase;

// The confirmation asked before each rated-value calibration, given as message, title, icon and
// buttons; Dc16, DcIso12, DcIso12D, Dc32, DcPower8, DcPower4 and DcIso24 cases share it, and
// answering Cancel, as in the Dc16 cancelled case, leaves the calibration frame out.
const table::Expected kRatedQuestion{"你确定要校准额定值吗？按ENTER确认", "产品校准", Icon::Warning,
                                     Buttons::OkCancel};
// Asked before the upload settings of DcIso12 and DcIso12D, Command25 and Command28; it gives no
// message text, only the title, icon and buttons.
const table::Expected kUploadQuestion{nullptr, "更新是否主动上传", Icon::Warning,
                                      Buttons::OkCancel};

// clang-format off
const std::vector<CommandCase> kCommands = {
    // 16-channel DC panel: gain, calibration and the energy clear.
    {.panel = "Dc16Panel", .control = "Command8", .frame = "01 06 00 D0 00 01",
     .echo = " 1 D0 01 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc16Panel", .control = "Command10", .frame = "01 06 00 D1 00 02",
     .echo = " 1 D1 02 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc16Panel", .control = "Command12", .frame = "01 06 00 D2 00 04",
     .echo = " 1 D2 04 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc16Panel", .control = "Command13", .frame = "01 06 00 D3 00 08",
     .echo = " 1 D3 08 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc16Panel", .control = "Command7", .before = {"Option4", "Command15"},
     .frame = "01 06 00 D9 00 02", .form = Dump::After, .shown = 8, .byteCount = "8",
     .shows = {{"Text7", "217"}}, .note = "channel 3 with gain 2"},
    // The Part sends nothing here and says nothing; a number that is no register is refused
    // with the reason, as every box of the program refuses what does not fit.
    {.panel = "Dc16Panel", .control = "Command7", .typed = {{"Text7", "231"}},
     .prompts = {{"寄存器号须为0到230之间的整数！", "输入提示！", Icon::Warning, Buttons::Ok}},
     .note = "past the last gain register"},
    {.panel = "Dc16Panel", .control = "comi", .frame = "01 CE 1A 37 G1 G2", .vendorLength = 358,
     .echo = " 1 1A 37=>", .form = Dump::After, .shown = 256, .byteCount = "358"},
    {.panel = "Dc16Panel", .control = "Command11", .frame = "01 CE 1A 31 G1 G2",
     .vendorLength = 359, .echo = " 1 CE 1A 31 G1 G2 =>", .form = Dump::After, .shown = 359,
     .byteCount = "359", .prompts = {kRatedQuestion}},
    {.panel = "Dc16Panel", .control = "Command11", .prompts = {kRatedQuestion},
     .answer = Answer::Cancel, .note = "cancelled"},
    {.panel = "Dc16Panel", .control = "Command29", .typed = {{"Text7", "5"}},
     .frame = "01 CE 1A 31 G1 05", .echo = " 1 ce 1A 31 =>5", .form = Dump::After, .shown = 8,
     .byteCount = "8"},
    {.panel = "Dc16Panel", .control = "Command29", .typed = {{"Text7", "5"}},
     .frame = "01 CE 1A 31 G1 05", .echo = "数据无返回,请确认输入值是否正常", .silent = true,
     .note = "no reply"},
    {.panel = "Dc16Panel", .control = "Command29", .typed = {{"Text7", "231"}},
     .prompts = {{"通道号须为0到230之间的整数！", "输入提示！", Icon::Warning, Buttons::Ok}},
     .note = "past the last register"},
    {.panel = "Dc16Panel", .control = "Command4", .frame = "01 10 00 E0 00 01 02 00 00",
     .echo = "", .form = Dump::Run, .shown = 8, .byteCount = "8"},

    // 12-channel isolated DC panel.
    {.panel = "DcIso12Panel", .control = "Command8", .frame = "01 06 00 E8 00 00",
     .echo = " 1 E8 01 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command10", .frame = "01 06 00 E8 00 01",
     .echo = " 1 E8 02 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command12", .frame = "01 06 00 E8 00 02",
     .echo = " 1 E8 04 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command13", .frame = "01 06 00 E8 00 03",
     .echo = " 1 E8 08 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command5", .frame = "01 06 00 E8 00 04",
     .echo = " 1 E8 10 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command7", .frame = "01 06 00 E8 00 05",
     .echo = " 1 E8 20 =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command14", .frame = "01 06 00 E8 00 06",
     .echo = " 1 E8 40=>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "Command15", .mode = "Option3",
     .frame = "01 06 00 E8 00 00", .echo = " 1 E8 00=>", .form = Dump::After, .shown = 8,
     .byteCount = "8"},
    {.panel = "DcIso12Panel", .control = "comi", .frame = "01 CE 1A 37 G1 G2",
     .vendorLength = 358, .echo = " 1 1A 37=>", .form = Dump::After, .shown = 256,
     .byteCount = "358"},
    {.panel = "DcIso12Panel", .control = "Command11", .frame = "01 CE 1A 31 G1 G2",
     .vendorLength = 359, .echo = " 1 CE 1A 31 G1 G2 =>", .form = Dump::After, .shown = 359,
     .byteCount = "359", .prompts = {kRatedQuestion}},
    {.panel = "DcIso12Panel", .control = "Command25", .mode = "Option3",
     .typed = {{"Texta", "10"}}, .frame = "01 06 00 EE 00 0A", .echo = " 1 00 EE=>",
     .form = Dump::After, .shown = 8, .byteCount = "8", .prompts = {kUploadQuestion}},
    {.panel = "DcIso12Panel", .control = "Command29", .mode = "Option3",
     .typed = {{"Combo1", "1 上传"}}, .frame = "01 06 00 E4 00 01", .echo = " 1 00 E4=>",
     .form = Dump::After, .shown = 8, .byteCount = "8",
     .prompts = {{"你确定要更新RS485是否主动上传吗？按ENTER确认", "更新是否主动上传",
                  Icon::Warning, Buttons::OkCancel}}},
    {.panel = "DcIso12Panel", .control = "Command30", .typed = {{"Combo2", "5"}},
     .frame = "01 06 00 E5 00 05", .echo = " 1 00 E5=>", .form = Dump::After, .shown = 8,
     .byteCount = "8",
     .prompts = {{"你确定要更新主动上传个数吗？按ENTER确认", "更新是否主动上传", Icon::Warning,
                  Buttons::OkCancel}}},
    {.panel = "DcIso12Panel", .control = "Command31", .typed = {{"Combo3", "1 不上传"}},
     .frame = "01 06 00 E6 00 01", .echo = " 1 00 E6=>", .form = Dump::After, .shown = 8,
     .byteCount = "8",
     .prompts = {{"你确定要更新CAN是否主动上传吗？按ENTER确认", "更新是否主动上传",
                  Icon::Warning, Buttons::OkCancel}}},
    {.panel = "DcIso12Panel", .control = "Command31", .typed = {{"Combo3", "1 不上传"}},
     .prompts = {{"你确定要更新CAN是否主动上传吗？按ENTER确认", "更新是否主动上传",
                  Icon::Warning, Buttons::OkCancel}},
     .answer = Answer::Cancel, .note = "cancelled"},
    {.panel = "DcIso12Panel", .control = "Command28", .typed = {{"Combo4", "9 500Hz"}},
     .frame = "01 06 00 EF 00 09", .form = Dump::After, .shown = 8,
     .prompts = {kUploadQuestion}},

    // The reduced 12-channel variant.
    {.panel = "DcIso12DPanel", .control = "comi", .frame = "01 CE 0A 30 G1 G2",
     .echo = " 1 30 1A=>", .form = Dump::After, .shown = 8},
    {.panel = "DcIso12DPanel", .control = "Command11", .frame = "01 CE 1A 32 G1 G2",
     .echo = " 1 CE 1A 32 G1 G2 =>", .form = Dump::After, .shown = 8,
     .prompts = {kRatedQuestion}},
    {.panel = "DcIso12DPanel", .control = "Command25", .mode = "",
     .typed = {{"Texta", "20"}}, .frame = "01 06 00 EE 00 14", .prompts = {kUploadQuestion},
     .note = "in read mode"},

    // 32-channel DC panel: calibration codes and settings.
    {.panel = "Dc32Panel", .control = "Comv", .frame = "01 CE 30 1A G1 G2",
     .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc32Panel", .control = "Comjl", .frame = "01 CE 30 2A G1 G2",
     .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc32Panel", .control = "comvi", .frame = "01 CE 30 0A G1 G2",
     .echo = " 130 0A =>", .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc32Panel", .control = "comzbzj", .frame = "01 CE 31 1A G1 G2",
     .echo = " 1 31 1A=>", .form = Dump::After, .shown = 8, .byteCount = "8",
     .prompts = {kRatedQuestion}},
    {.panel = "Dc32Panel", .control = "comzbzj", .frame = "01 CE 31 1A G1 G2",
     .echo = " 1 31 1A=>校准不成功", .prompts = {kRatedQuestion}, .silent = true,
     .note = "no reply"},
    {.panel = "Dc32Panel", .control = "Command10", .frame = "01 CE 33 1A G1 G2",
     .echo = " 1 33 1A=>", .form = Dump::After, .shown = 8, .byteCount = "8",
     .prompts = {kRatedQuestion}},
    {.panel = "Dc32Panel", .control = "Com8rms", .frame = "01 CE 32 E0 G1 G2", .echo = "",
     .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc32Panel", .control = "Com32pjz", .frame = "01 CE 34 E3 G1 G2", .echo = "",
     .form = Dump::After, .shown = 8, .byteCount = "8"},
    {.panel = "Dc32Panel", .control = "Com16rms", .frame = "01 CE 32 E1 G1 G2",
     .echo = "校准不成功", .silent = true, .note = "no reply"},
    {.panel = "Dc32Panel", .control = "ComOneRms", .typed = {{"checkoutsendtxt", "27"}},
     .frame = "01 CE 36 1B G1 G2", .echo = "", .form = Dump::After, .shown = 8},
    {.panel = "Dc32Panel", .control = "ComOneRange", .typed = {{"checkoutsendtxt", "5"}},
     .frame = "01 CE 32 05 G1 G2", .echo = "", .form = Dump::After, .shown = 8},
    {.panel = "Dc32Panel", .control = "ComOnepjz", .before = {"ComOne32"},
     .frame = "01 CE 34 20 G1 G2", .echo = "", .form = Dump::After, .shown = 8},
    {.panel = "Dc32Panel", .control = "Command13", .mode = "Option7",
     .typed = {{"Combo3", "时间减半"}}, .frame = "01 06 00 E9 00 01"},
    {.panel = "Dc32Panel", .control = "Command4", .mode = "Option7",
     .typed = {{"Combo1", "10"}}, .frame = "01 06 00 EA 00 01"},
    {.panel = "Dc32Panel", .control = "Command7", .mode = "Option7",
     .typed = {{"Combo2", "1"}}, .frame = "01 06 00 EB 00 02"},
    {.panel = "Dc32Panel", .control = "Command15", .mode = "Option7",
     .typed = {{"Combo5", "5Hz高通滤波"}}, .frame = "01 06 00 ED 00 01"},
    {.panel = "Dc32Panel", .control = "Command16", .typed = {{"Text7", "50"}},
     .frame = "01 06 00 EE 00 32"},

    // DC meters.
    {.panel = "DcMeterPanel", .control = "Comv", .frame = "01 CE 0A 31 G1 G2", .vendorLength = 18,
     .echo = "CE 0A 31>", .form = Dump::Before, .shown = 18, .byteCount = "18"},
    {.panel = "DcMeterPanel", .control = "comi", .frame = "01 CE 0A 30 G1 G2", .vendorLength = 18,
     .echo = "CE 0A 30>", .form = Dump::Before, .shown = 18, .byteCount = "18"},
    {.panel = "DcMeterPanel", .control = "comzbzj", .frame = "01 CE 0A 37 G1 G2",
     .vendorLength = 18, .echo = "", .form = Dump::Before, .shown = 18, .byteCount = "18",
     .prompts = {{"你确定要置标准数吗？按ENTER确认", "产品复位", Icon::Warning,
                  Buttons::OkCancel}}},
    {.panel = "DcMeterPanel", .control = "Command8",
     .typed = {{"Text7(0)", "7"}, {"Text7(1)", "10"}, {"Text7(2)", "80"}, {"Text7(3)", "1"},
               {"Text7(5)", "20"}},
     .frame = "01 06 01 2C 00 07|01 06 01 2D 00 0A|01 06 01 2E 00 50|01 06 01 2F 00 01|"
              "01 06 01 31 00 14",
     .echo = "", .form = Dump::Before, .shown = 8, .byteCount = "8"},
    {.panel = "DcMeterPanel", .control = "Command5", .typed = {{"Text7(6)", "1"}},
     .frame = "01 06 01 32 00 01", .echo = "06 01 32>", .form = Dump::Before, .shown = 8,
     .byteCount = "8"},
    {.panel = "DcMeterPanel", .control = "Command10", .frame = "01 10 00 56 00 01 02 38 38",
     .byteCount = "8"},
    {.panel = "DcMeterPanel", .control = "Command4", .frame = "01 10 00 80 00 01 02 00 00",
     .echo = "", .form = Dump::Run, .shown = 8, .byteCount = "8"},
    {.panel = "DcMeterPanel", .control = "Comfzjz", .before = {"Com57"},
     .typed = {{"checkoutsendtxt", "6C400000"}}, .frame = "01 CE 1A 6C CRC 40 00 00",
     .echo = "", .form = Dump::Run, .shown = 8, .byteCount = "8",
     .shows = {{"checkoutsendtxt", "6c"}}, .note = "unity coefficient"},
    {.panel = "DcMeterPanel", .control = "Comfzjz", .before = {"Com54"},
     .typed = {{"checkoutsendtxt", "75"}, {"Text1", "250"}, {"Text3(1)", "247"}},
     .frame = "01 CE 1A 75 CRC 40 C6 FE", .echo = "", .form = Dump::Run, .shown = 8,
     .note = "computed coefficient"},
    {.panel = "DcMeterPanel", .control = "Comfzjz", .before = {"Com54"},
     .typed = {{"checkoutsendtxt", "123"}},
     .prompts = {{"请在校验值栏内输入准确的校验值！", "错误提示", Icon::Critical, Buttons::Ok}},
     .note = "three characters"},
    {.panel = "DcMeterPanel", .control = "Com40", .before = {"Com54", "Com40"},
     .prompts = {{"文本框中字符有错或已经输入“400000”！", "输入提示！", Icon::Information,
                  Buttons::Ok}},
     .shows = {{"checkoutsendtxt", "75400000"}}, .note = "pressed twice"},
    {.panel = "DcMeterPanel", .control = "Command7", .typed = {{"Text1", "500"}, {"Text2", "20"}},
     .frame = "01 10 00 53 00 02 04 01 F4 00 14",
     .prompts = {{"模块配置成功!", "成功!", Icon::Information, Buttons::Ok}}},
    {.panel = "DcMeterPanel", .control = "Command7", .typed = {{"Text1", "70000"}},
     .prompts = {{"数据超范围，应小于65536!", "失败!", Icon::Critical, Buttons::Ok}},
     .note = "range too large"},
    {.panel = "DcMeterPanel", .control = "Command9", .mode = "", .typed = {{"Txtmc", "62580"}},
     .frame = "01 06 01 30 FF 00", .echo = "", .form = Dump::Before, .shown = 8,
     .byteCount = "8", .note = "pulse served by the poll"},
    {.panel = "DcMeterPanel", .control = "Command9", .mode = "", .typed = {{"Txtmc", "300"}},
     .frame = "01 06 01 30 01 2C", .note = "pulse of 300"},
    {.panel = "DcMeterHPanel", .control = "Command8",
     .typed = {{"Text7(0)", "7"}, {"Text7(1)", "10"}, {"Text7(2)", "80"}, {"Text7(3)", "1"}},
     .frame = "01 06 01 2C 00 07|01 06 01 2D 00 0A|01 06 01 2E 00 50|01 06 01 2F 00 01"},
    {.panel = "DcMeter2Panel", .control = "Command11", .before = {"Option3(1)"},
     .frame = "01 05 00 01 FF 00", .echo = "FF 00>", .form = Dump::Before, .shown = 8,
     .byteCount = "8"},
    {.panel = "DcMeter2Panel", .control = "Command12", .before = {"Option3(2)"},
     .frame = "01 05 00 02 00 00", .echo = "", .form = Dump::Before, .shown = 8,
     .byteCount = "8"},
    {.panel = "DcMeter2Panel", .control = "comi", .frame = "01 CE 0A 30 G1 G2",
     .vendorLength = 22, .form = Dump::Before, .shown = 22, .byteCount = "22"},

    // Multi-channel DC power panels.
    {.panel = "DcPower8Panel", .control = "comi", .frame = "01 CE 0A 30 G1 G2",
     .vendorLength = 26, .echo = " 1 0A 30 =>", .form = Dump::After, .shown = 26,
     .byteCount = "26"},
    {.panel = "DcPower8Panel", .control = "Comv", .frame = "01 CE 0A 31 G1 G2",
     .vendorLength = 26, .form = Dump::After, .shown = 26, .byteCount = "26"},
    {.panel = "DcPower8Panel", .control = "comzbzj", .frame = "01 CE 1A 32 G1 G2",
     .vendorLength = 26, .echo = " 1 1A 32 =>", .form = Dump::Before, .shown = 26,
     .byteCount = "26", .prompts = {kRatedQuestion}},
    {.panel = "DcPower8Panel", .control = "Command10", .frame = "01 CE 1A 33 G1 G2",
     .vendorLength = 26, .echo = " 26 1A 33 =>", .form = Dump::Before, .shown = 26,
     .byteCount = "26", .prompts = {kRatedQuestion}},
    {.panel = "DcPower8Panel", .control = "Comfzjz", .before = {"ComI3"},
     .frame = "01 CE 1A 05 G1 G2", .vendorLength = 5, .echo = " 1 1A  =>5",
     .form = Dump::Before, .shown = 5, .byteCount = "5", .shows = {{"checkoutsendtxt", "5"}}},
    {.panel = "DcPower8Panel", .control = "Command7", .typed = {{"Txt_Phase", "24"}},
     .frame = "01 CE 1A 37 18 G2", .echo = "", .form = Dump::After, .shown = 8},
    {.panel = "DcPower8Panel", .control = "ComPhaseAngle", .before = {"Check_Phase"},
     .typed = {{"checkoutsendtxt", "3"}, {"Txt_Phase", "30"}}, .frame = "01 CE 2A 43 1E G2",
     .echo = "", .form = Dump::After, .shown = 8, .note = "manual phase value"},
    {.panel = "DcPower8Panel", .control = "Command5", .typed = {{"Text7", "0"}},
     .frame = "01 06 00 4E 00 00",
     .prompts = {{"量程切换在以下文本框中输入1时代表为正负极性测量；在文本框中输入0切换单极性测量！",
                  "提示", Icon::Information, Buttons::Ok}}},
    {.panel = "DcPower8Panel", .control = "Command4", .frame = "01 10 00 E0 00 01 02 00 00",
     .echo = "", .form = Dump::Run, .shown = 8, .byteCount = "8"},
    {.panel = "DcPower4Panel", .control = "comzbzj", .frame = "01 CE 1A 32 G1 G2",
     .vendorLength = 26, .echo = " 1 1A 32 =>", .form = Dump::Before, .shown = 26,
     .byteCount = "26", .prompts = {kRatedQuestion}},
    {.panel = "DcPower4Panel", .control = "ComPhaseAngle", .before = {"Check_Phase"},
     .typed = {{"checkoutsendtxt", "2"}, {"Txt_Phase", "30"}}, .frame = "01 CE 2A 42 1E G2",
     .echo = "", .form = Dump::After, .shown = 8, .note = "manual phase value"},
    {.panel = "DcPower4Panel", .control = "Command8", .typed = {{"Text1", "250"}, {"Text2", "10"}},
     .frame = "01 10 00 53 00 02 04 00 FA 00 0A", .echo = "", .form = Dump::After, .shown = 8,
     .lateMs = 500, .shows = {{"Label4", "写入成功"}}, .note = "answered after half a second"},
    {.panel = "DcPower4Panel", .control = "Command8", .typed = {{"Text1", "250"}, {"Text2", "10"}},
     .frame = "01 10 00 53 00 02 04 00 FA 00 0A", .echo = "", .silent = true,
     .shows = {{"Label4", "写入失败"}}, .note = "no reply"},
    {.panel = "DcPower4Panel", .control = "Command5", .frame = "01 06 00 57 38 38",
     .shows = {{"Label4", "写入成功"}}},

    // 24-channel isolated DC panels.
    {.panel = "DcIso24Panel", .control = "comi", .frame = "01 CE 0A 30 G1 G2", .vendorLength = 18,
     .echo = " 1 0A 30 =>", .form = Dump::After, .shown = 18, .byteCount = "18"},
    {.panel = "DcIso24Panel", .control = "Comv", .frame = "01 CE 1A 34 G1 G2", .vendorLength = 5,
     .echo = " 1 CE 1A 34 =>", .form = Dump::After, .shown = 5, .byteCount = "5"},
    {.panel = "DcIso24Panel", .control = "comzbzj", .frame = "01 CE 1A 32 G1 G2",
     .vendorLength = 18, .echo = " 1 1A 32 =>", .form = Dump::Before, .shown = 18,
     .byteCount = "18", .prompts = {kRatedQuestion}},
    {.panel = "DcIso24Panel", .control = "Command10", .frame = "01 CE 1A 33 G1 G2",
     .vendorLength = 48, .echo = " 26 1A 33 =>", .form = Dump::Before, .shown = 48,
     .byteCount = "48", .prompts = {kRatedQuestion}},
    {.panel = "DcIso24Panel", .control = "Comfzjz",
     .typed = {{"Text1(0)", "10000"}, {"Text3(3)", "9700"}, {"checkoutsendtxt", "3"}},
     .frame = "01 CE 1A 03 01 2C", .vendorLength = 5, .echo = " 1 1A  =>第3路返回:",
     .form = Dump::Before, .shown = 5, .note = "reading too low"},
    {.panel = "DcIso24Panel", .control = "Comfzjz",
     .typed = {{"Text1(0)", "10000"}, {"Text3(3)", "10300"}, {"checkoutsendtxt", "3"}},
     .frame = "01 CE 1A 1B 01 2C", .vendorLength = 5, .note = "reading too high"},
    {.panel = "DcIso24Panel", .control = "Comfzjz", .typed = {{"checkoutsendtxt", "5"}},
     .frame = "01 CE 1A 05 00 00", .vendorLength = 5, .note = "channel without correction"},
    {.panel = "DcIso24Panel", .control = "Comfzjz", .before = {"Check_Phase"},
     .typed = {{"checkoutsendtxt", "4"}, {"Txt_Phase", "20"}}, .frame = "01 CE 1A 04 00 14",
     .vendorLength = 5, .note = "manual"},
    {.panel = "DcIso24Panel", .control = "Comfzjz", .typed = {{"checkoutsendtxt", "49"}},
     .prompts = {{"通道号须为1到48之间的整数！", "输入提示！", Icon::Warning, Buttons::Ok}},
     .note = "past the last code"},
    {.panel = "DcIso24APanel", .control = "Command5",
     .typed = {{"Text1(0)", "200"}, {"Text1(1)", "5"}}, .frame = "01 10 00 53 00 02 04 00 C8 00 05",
     .prompts = {{"模块配置成功!", "成功!", Icon::Information, Buttons::Ok}}},
};
// clang-format on

class DcCommandTable : public ::testing::TestWithParam<CommandCase> {};

// Each CommandCase names a panel and a control to click, with any controls clicked first (before),
// texts put in boxes (typed) and the mode radio to select (mode, empty for read mode). It then
// gives the frame the click must send, with a bar between frames sent in turn, the echo box text,
// the dump form and how many bytes it shows, the byte counter, the prompts asked and the answer
// given, whether the module stays silent or answers late, and box texts afterwards. A case with no
// frame, such as a refused value, expects nothing sent.
TEST_P(DcCommandTable, SendsShowsAndAsksAsDescribed) {
    // Worked from the table: on DcIso12Panel the seven gain buttons Command8, Command10,
    // Command12, Command13, Command5, Command7 and Command14 write 0 to 6 to register 0xE8, while
    // the echo box shows that gain's bit, 1 shifted left by the value, in hex from 01 up to 40. On
    // Dc16Panel the same first four buttons write those bits 01, 02, 04 and 08 themselves, each to
    // its own register from 0xD0 to 0xD3.
    table::runCommandCase(GetParam());
}

// One test runs for each kCommands entry. More traced rows: DcPower8 ComPhaseAngle with code 3 and
// phase 30 sends 2A 43 1E, 0x40 plus the code and then 30 as 0x1E, and DcPower4 with code 2 sends
// 2A 42. DcIso24 Comfzjz with reference 10000 sends the difference 300 as 01 2C, under code 03
// when the reading 9700 is low and under 3 + 24 = 0x1B when 10300 is high; code 5 without
// correction sends 00 00, and codes past 48 are refused.
INSTANTIATE_TEST_SUITE_P(Dc, DcCommandTable, ::testing::ValuesIn(kCommands));

// clang-format off
const std::vector<StateCase> kStates = {
    {.panel = "Dc16Panel", .steps = {},
     .on = {"Command4", "Option3", "Option7", "Command5", "Command28"},
     .off = {"Command11", "comi", "Command8", "Command10", "Command12", "Command13", "Command7",
             "Command29", "Command30", "Text1", "Text2"},
     .selected = {"Option2"}, .shows = {{"Text1", "250"}, {"Text2", "10"}}},
    {.panel = "Dc16Panel", .steps = {}, .on = {"Text1", "Text2"}, .voltageRange = 1,
     .currentRange = 1},
    {.panel = "Dc16Panel", .steps = {"Option1"},
     .on = {"Command11", "comi", "Command8", "Command10", "Command12", "Command13", "Command7",
            "Command29", "Command30", "Command4"}},
    {.panel = "Dc16Panel", .steps = {"Option1", "Command30"}, .off = {"Option1", "Option2"},
     .selected = {"Option1"}, .shows = {{"Command30", "打开串口"}}},
    {.panel = "Dc16Panel", .steps = {"Option1", "Command30", "Command30"},
     .on = {"Option1", "Option2"}, .selected = {"Option2"}, .cleared = {"Option3"},
     .shows = {{"Command30", "关闭串口"}}},

    {.panel = "DcIso12Panel", .steps = {},
     .on = {"Command4"},
     .off = {"Command11", "comi", "Command8", "Command10", "Command12", "Command13", "Command5",
             "Command7", "Command14", "Command15", "Command16", "Combo1", "Combo2", "Combo3",
             "Combo4", "Command28", "Command29", "Command30", "Command31", "Command25"},
     .selected = {"Option2"}},
    {.panel = "DcIso12Panel", .steps = {"Option1"},
     .on = {"Command11", "comi", "Command8", "Command10", "Command12", "Command13", "Command5",
            "Command7", "Command14", "Command15", "Command16", "Combo1", "Combo2", "Combo3",
            "Combo4", "Command28", "Command29", "Command30", "Command31", "Command25"},
     .cleared = {"Option2", "Option3", "Option4"}},
    {.panel = "DcIso12Panel", .steps = {"Option3"},
     .on = {"Command8", "Command15", "Command16", "Combo4", "Command28", "Command25"},
     .off = {"Command11", "comi"}},
    {.panel = "DcIso12Panel", .steps = {"Option3", "Option4"},
     .off = {"Command8", "Command16", "Command25", "Command11"}},
    {.panel = "DcIso12Panel", .steps = {"Option3", "Command16", "Command16"},
     .on = {"Option1", "Option2"}, .selected = {"Option2"}, .cleared = {"Option3"}},

    {.panel = "DcIso12DPanel", .steps = {}, .on = {"Command16", "Command25", "Command4"},
     .off = {"Command11", "comi"}, .selected = {"Option4"}},
    {.panel = "DcIso12DPanel", .steps = {"Option1"}, .on = {"Command11", "comi", "Command16"}},
    {.panel = "DcIso12DPanel", .steps = {"Command16"}, .off = {"Option1", "Option2"},
     .selected = {"Option1"}, .shows = {{"Command16", "打开串口"}}},
    {.panel = "DcIso12DPanel", .steps = {"Command16", "Command16"}, .on = {"Option1", "Option2"},
     .selected = {"Option2"}, .cleared = {"Option4", "Option3"},
     .shows = {{"Command16", "关闭串口"}}},

    {.panel = "Dc32Panel", .steps = {},
     .on = {"Command16", "CheAutodata"},
     .off = {"Comv", "comvi", "Comjl", "comzbzj", "Com8rms", "Com16rms", "Com24rms", "Com32rms",
             "Com8pjz", "Com16pjz", "Com24pjz", "Com32pjz", "ComOneRange", "ComOnepjz",
             "ComOneRms", "Command5", "Command10", "Command4", "Command7", "Command13",
             "Command15"}},
    {.panel = "Dc32Panel", .steps = {"Option1"},
     .on = {"Comv", "comvi", "Comjl", "comzbzj", "Com8rms", "Com32pjz", "ComOneRange",
            "ComOnepjz", "ComOneRms", "Command5", "Command10", "FraOrder"},
     .off = {"CheAutodata"}},
    {.panel = "Dc32Panel", .steps = {"Option7"},
     .on = {"Command4", "Command7", "Command13", "Command15", "Command5"},
     .cleared = {"Option1", "Option2"}},
    {.panel = "Dc32Panel", .steps = {"Option1", "Command5"}, .off = {"Option2"},
     .shows = {{"Command5", "打开串口"}}},
    {.panel = "Dc32Panel", .steps = {"Option1", "Command5", "Command5"}, .on = {"Option2"},
     .shows = {{"Command5", "关闭串口"}}},

    {.panel = "DcMeterPanel", .steps = {},
     .on = {"Command9", "Command5", "Command7", "Command4", "CheAutodata"},
     .off = {"Comv", "Comajfw", "Comfzjz", "comzbzj", "comi", "Command8", "Command10",
             "FraOrder", "Fravolt"},
     .shows = {{"Comajfw", "产品复位"}}},
    {.panel = "DcMeterPanel", .steps = {"Option1"},
     .on = {"Comv", "comi", "Comajfw", "comzbzj", "Command8", "Command10", "FraOrder"},
     .off = {"CheAutodata", "Comfzjz"}},
    {.panel = "DcMeterPanel", .steps = {"Option1", "Com54"}, .on = {"Comfzjz"},
     .shows = {{"checkoutsendtxt", "75"}}},
    {.panel = "DcMeterPanel", .steps = {"Option1", "Com57"}, .on = {"Comfzjz"},
     .shows = {{"checkoutsendtxt", "6c"}}},
    {.panel = "DcMeterPanel", .steps = {"CheAutodata"}, .on = {"Fravolt", "Fraline"}},
    {.panel = "DcMeterHPanel", .steps = {}, .on = {"Command10"}, .off = {"Comajfw"},
     .shows = {{"Comajfw", "产品复位"}}},
    {.panel = "DcMeter2Panel", .steps = {}, .on = {"Command10"},
     .off = {"Command13", "Command11", "Command12", "Comajfw"}},
    {.panel = "DcMeter2Panel", .steps = {"Option1"},
     .on = {"Command13", "Comv", "comi", "Comajfw", "comzbzj", "Command8", "Command11",
            "Command12", "FraOrder"}},
    {.panel = "DcMeter2Panel", .steps = {"Option1", "Command13"}, .off = {"Option2"},
     .shows = {{"Command13", "打开串口"}}},
    {.panel = "DcMeter2Panel", .steps = {"Option1", "Command13", "Command13"}, .on = {"Option2"},
     .shows = {{"Command13", "关闭串口"}}},

    {.panel = "DcPower8Panel", .steps = {},
     .on = {"Command5", "Command4", "CheAutodata"},
     .off = {"comi", "Comv", "Comfzjz", "Command7", "Command10", "comzbzj", "ComPhaseAngle",
             "FraOrder", "Fravolt", "Fraline", "Fraphase"},
     .shows = {{"Text1", "250"}, {"Text2", "10"}, {"checkoutsendtxt", "6C"}}},
    {.panel = "DcPower8Panel", .steps = {"Option1"},
     .on = {"comi", "Comv", "ComPhaseAngle", "Comfzjz", "comzbzj", "Command7", "Command10",
            "FraOrder", "Command5", "Command4"},
     .off = {"CheAutodata"}},
    {.panel = "DcPower8Panel", .steps = {"CheAutodata"}, .on = {"Fravolt", "Fraline", "Fraphase"}},
    {.panel = "DcPower8Panel", .steps = {"Option1", "ComV3"}, .shows = {{"checkoutsendtxt", "6"}}},

    {.panel = "DcPower4Panel", .steps = {},
     .off = {"comi", "Comv", "Comfzjz", "Command7", "Command10", "comzbzj", "ComPhaseAngle",
             "Command11", "Command12"},
     .shows = {{"Label4", ""}, {"Option1", "停止读数,开始设置"}, {"Option2", "开始读数,停止设置"}}},
    {.panel = "DcPower4Panel", .steps = {"Option1"},
     .on = {"Command11", "Command12", "comzbzj", "ComPhaseAngle"}},
    {.panel = "DcPower4Panel", .steps = {"Option1", "Command11"}, .off = {"Command12", "Option2"},
     .shows = {{"Command11", "打开串口"}}},
    {.panel = "DcPower4Panel", .steps = {"Option1", "Command11", "Command11"},
     .on = {"Command12", "Option2"}, .shows = {{"Command11", "关闭串口"}}},

    {.panel = "DcIso24Panel", .steps = {},
     .off = {"comi", "Comv", "Comfzjz", "comzbzj", "FraOrder", "Command10", "Command7"},
     .shows = {{"Text1(0)", "250"}, {"Text1(1)", "10"}}},
    {.panel = "DcIso24Panel", .steps = {"Option1"},
     .on = {"comi", "Comv", "Comfzjz", "comzbzj", "FraOrder", "Command10"},
     .off = {"Command7"}},
};
// clang-format on

class DcStateTable : public ::testing::TestWithParam<StateCase> {};

// Each StateCase opens a panel, clicks its steps in order, and lists controls that must then be
// enabled (on) or disabled (off), radios checked (selected) or unchecked (cleared), and texts
// shown; an empty steps list checks the panel as it opens. voltageRange and currentRange set the
// stored ranges, as in the second Dc16 case, where ranges of 1 leave Text1 and Text2 enabled
// though the first case has them disabled, showing 250 and 10.
TEST_P(DcStateTable, ModesAndPortTogglesEnableAsDescribed) {
    // The port toggle works alike on Command30 of Dc16, Command16 of DcIso12D, Command5 of Dc32,
    // Command13 of DcMeter2 and Command11 of DcPower4: the first click shows 打开串口 and disables
    // Option2, with Option1 too on Dc16 and DcIso12D, and the second click shows 关闭串口 and enables
    // them again. On Dc16 and DcIso12D that second click also leaves Option2 selected and the
    // debug radios cleared.
    table::runStateCase(GetParam());
}

// One test runs for each kStates entry. More traced rules: DcIso12 Option3 enables only some debug
// controls, Command11 and comi staying off, and Option4 after it turns Command8, Command16,
// Command25 and Command11 off; Dc32 Option7 enables the setting commands and clears Option1 and
// Option2; on Dc32, DcMeter and DcPower8 entering debug mode disables CheAutodata, while checking
// CheAutodata on DcMeter and DcPower8 enables the value frames Fravolt and Fraline.
INSTANTIATE_TEST_SUITE_P(Dc, DcStateTable, ::testing::ValuesIn(kStates));

// clang-format off
const std::vector<ShowCase> kShows = {
    // Ranges 250 and 10: divisors 100 and 1000 (16-bit), 1000 and 10000 (32-bit).
    {.panel = "Dc16Panel",
     .registers = {{0x0000, 5000}, {0x0001, 0x9388}, {0x0008, 5000}, {0x0010, 2500},
                   {0x0020, 0x0001}, {0x0021, 0x86A0}, {0x0040, 0xFFFF}, {0x0041, 0xFF9C},
                   {0x0042, 0x8000}, {0x0043, 0x0000}, {0x00D7, 4}},
     .shows = {{"Text3(0)", "50.0000"}, {"Text3(1)", "50.0000"}, {"Text3(8)", "5.0000"},
               {"Text3(16)", "25.0000"}, {"Text3(32)", "100"}, {"Text3(48)", "-0.1"},
               {"Text3(49)", "2147483.648"}, {"Text5(0)", "4"}}},
    {.panel = "Dc16Panel", .registers = {{0x0000, 5000}},
     .shows = {{"Text3(0)", "2.5000"}}, .typed = {{"Text1", "5"}}, .voltageRange = 1,
     .currentRange = 1},
    {.panel = "Dc16Panel", .registers = {{0x0000, 5000}, {0x00D7, 2}},
     .shows = {{"Text3(0)", ""}, {"Text5(0)", "2"}}, .voltageRange = 0, .currentRange = 0},
    {.panel = "DcIso12Panel",
     .registers = {{0x0000, 0xFF38}, {0x0018, 100}, {0x0024, 5000}, {0x00B0, 0xFFFF},
                   {0x00B1, 0xFF9C}, {0x00B2, 0x0000}, {0x00B3, 10000}, {0x00E8, 3}},
     .shows = {{"Text3(0)", "-0.2000"}, {"Text3(24)", "+0.1000"}, {"Text3(36)", "500"},
               {"Text3(60)", "-0.0010"}, {"Text3(61)", "0.1"}, {"Text5", "3"}},
     .typed = {{"Text1", "10"}}},
    {.panel = "DcIso12Panel", .registers = {{0x000C, 0x8123}}, .shows = {{"Text3(12)", "0.0291"}},
     .typed = {{"Text1", "1"}}},
    {.panel = "DcIso12DPanel", .registers = {{0x0036, 0xFF38}, {0x0000, 0x8123}},
     .shows = {{"Text3(0)", "-0.0200"}, {"Text3(12)", "0.291"}}, .typed = {{"Text1", "10"}}},
    {.panel = "Dc32Panel", .registers = {{0x0100, 0xFFF6}}, .shows = {{"Text3(0)", "-0.2500"}},
     .typed = {{"Text1", "250"}}, .before = {"OptReadRms"}},
    {.panel = "Dc32Panel", .registers = {{0x0140, 0x9388}}, .shows = {{"Text3(0)", "50"}},
     .before = {"Option3"}},
    {.panel = "DcMeterPanel",
     .registers = {{0x0000, 0xFF9C}, {0x0003, 0}, {0x0004, 3600}, {0x012D, 0x800A}},
     .shows = {{"Text3(1)", "-5.0000"}, {"Text3(4)", "+10.0000"}, {"Text7(1)", "10"}},
     .typed = {{"Text1", "500"}, {"Text2", "20"}}},
    {.panel = "DcMeterHPanel", .registers = {{0x0000, 0xFF9C}, {0x0003, 0}, {0x0004, 3600}},
     .shows = {{"Text3(1)", "-653.3600"}, {"Text3(4)", "+4.000"}},
     .typed = {{"Text1", "200"}, {"Text2", "20"}}},
    {.panel = "DcPower8Panel",
     .registers = {{0x0000, 0xFF9C}, {0x0008, 5000}, {0x0010, 1000}, {0x0018, 0x8000},
                   {0x0019, 3600}},
     .shows = {{"Text3(0)", "-2.5000"}, {"Text3(8)", "+5.0000"}, {"Text3(16)", "+250.0000"},
               {"Text3(24)", "2.5000"}}},
    {.panel = "DcPower4Panel",
     .registers = {{0x0004, 5000}, {0x000C, 0}, {0x000D, 3600}, {0x0038, 5000}, {0x003C, 0xFF9C}},
     .shows = {{"Text3(4)", "+5.0000"}, {"Text3(12)", "2.5000"}, {"Text3(20)", "+125.0000"},
               {"Text3(24)", "-0.1000"}}},
    {.panel = "DcIso24Panel", .registers = {{0x0000, 5000}, {0x000C, 5000}},
     .shows = {{"Text3(1)", "125"}, {"Text3(13)", "5"}}},
    {.panel = "DcIso24APanel", .registers = {{0x0000, 5000}, {0x0001, 5000}},
     .shows = {{"Text3(2)", "5"}, {"Text3(3)", "5"}}, .model = "77373A"},
    {.panel = "DcIso24APanel", .registers = {{0x0000, 5000}, {0x0001, 5000}},
     .shows = {{"Text3(1)", "125"}, {"Text3(2)", "5"}}, .model = "77353A",
     .hidden = {"Text3(22)", "Text3(25)"}},
};
// clang-format on

class DcShowTable : public ::testing::TestWithParam<ShowCase> {};

// Each ShowCase puts values in registers, may type boxes, click controls first and pick ranges or
// a model, then expects box texts, with hidden naming boxes expected to be hidden. Worked from the
// first Dc16 case: 5000 / 100 = 50.0000 in Text3(0), and 0x9388 also shows 50.0000 since with its
// top bit cleared it is 0x1388 = 5000; current 5000 / 1000 = 5.0000. The 32-bit pairs divide by
// 1000: 0x000186A0 = 100000 gives 100, 0xFFFFFF9C = -100 gives -0.1, and 0x80000000 gives
// 2147483.648, read as unsigned.
TEST_P(DcShowTable, RegisterValuesShowInTheirForms) {
    // With both ranges 0, Dc16 leaves Text3(0) empty but still shows register 0xD7 in Text5(0).
    // DcIso12 with Text1 10 turns 0xFF38 = -200 into -200 x 10 / 10000 = -0.2000, and 100 into
    // +0.1000; with Text1 1, 0x8123 loses its top bit to 0x0123 = 291, and 291 / 10000 = 0.0291.
    table::runShowCase(GetParam());
}

// More traced rows: Dc32 after OptReadRms with range 250 turns 0xFFF6 = -10 into -10 x 250 / 10000
// = -0.2500; DcMeter with Text1 500 turns 0xFF9C into -5.0000, and 0x800A at 0x012D shows 10 with
// bit 15 cleared; DcPower8 power 1000 x 250 x 10 / 10000 = +250.0000; DcPower4 shows 5000 at
// 0x0038 as 5000 x 250 / 10000 = +125.0000 and 0xFF9C at 0x003C as -100 x 10 / 10000 = -0.1000.
// DcIso24A models 77373A and 77353A place the same registers in different boxes.
INSTANTIATE_TEST_SUITE_P(Dc, DcShowTable, ::testing::ValuesIn(kShows));

// The DC meter's address box redirects every later request; what is no address is refused on
// the status line, as the send-period box refuses what is no period, and changes nothing.
TEST(DcMeterAddressBox, TakesAnAddressAndRefusesWhatIsNone) {
    // Each pair is what is typed and the address expected in the shared state afterwards; every
    // refused entry expects the 5 typed just before it, so a refusal keeps the last good address.
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"}, {"256", "5"}, {"abc", "5"}, {"", "5"}};
    for (const auto& [typed, address] : cases) {
        // A new bench for each case, so neither the stored address nor the status line carries
        // over from the round before.
        table::TableBench bench;
        // The refusal is read from the status line, which only a PanelWindow offers, so the cast
        // has to succeed.
        auto* panel = qobject_cast<PanelWindow*>(bench.open(QStringLiteral("DcMeterPanel")));
        ASSERT_NE(panel, nullptr);
        // Typing 5 first gives a good address that the refused entries must leave in place.
        setText(panel, QStringLiteral("Text8(0)"), QStringLiteral("5"));
        setText(panel, QStringLiteral("Text8(0)"), QString::fromUtf8(typed));
        // CurrentAddress is kept as text, so the expected address is compared as a string.
        EXPECT_EQ(bench.state.CurrentAddress, QString::fromUtf8(address)) << typed;
        // Only 12 lies within 0 to 255; 256 is past it, and abc and the empty text are no number,
        // so each of those three must put the 0到255 range on the status line.
        const bool refused = std::string_view(typed) != "12";
        EXPECT_EQ(panel->statusLine()->text().contains(QStringLiteral("0到255")), refused)
            << typed << ": " << panel->statusLine()->text().toStdString();
        bench.close();
    }
}

// The reduced 12-channel panel's 24-register reads are accepted and logged as such.
TEST(DcIso12DTraffic, AcceptedReadsAreLoggedAsAccepted) {
    // A fresh bench, whose log is cleared after opening so that only the traffic of the next 3000
    // ms is judged.
    table::TableBench bench;
    QWidget* panel = bench.open(QStringLiteral("DcIso12DPanel"));
    bench.log().clear();
    bench.run(3000);
    int received = 0;
    // Only received entries are judged; the panel's own requests are skipped.
    for (const TrafficEntry& entry : bench.log().entries()) {
        if (entry.direction == TrafficEntry::Direction::Received) {
            ++received;
            // The bytes are printed in hex so a failure shows which reply was not accepted.
            EXPECT_EQ(entry.verdict, Verdict::Accepted)
                << trafficHexText(entry.bytes).toStdString();
        }
    }
    // At least one reply must have come, or the loop above would have checked nothing.
    EXPECT_GT(received, 0);
    // With every reply accepted, LabErr must still read 0.
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
    bench.close();
}

} // namespace
