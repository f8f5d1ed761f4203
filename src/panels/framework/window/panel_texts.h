/*
 * Holds the user-facing strings that the panels share, as inline constants, so each text is one
 * object wherever it is used. Some are fragments that are joined to others when they are shown.
 * Others carry %1 or %2 placeholders that are filled with QString::arg.
 */
#pragma once

#include <QString>

#include "workbench/shared_texts.h"

// The user-facing texts every panel shares, in one place.
namespace panel_text {

// The two option captions end before their mode word: kRead followed by kDebugWord gives
// "开始读数,停止调试". kSettingsWord takes that place on panels whose mode word it is.
inline const QString kRead = QStringLiteral("开始读数,停止");
inline const QString kDebug = QStringLiteral("停止读数,开始");
inline const QString kDebugWord = QStringLiteral("调试");
inline const QString kSettingsWord = QStringLiteral("设置");

inline const QString kModeFrame = QStringLiteral("读数据与调试");
inline const QString kClockFrame = QStringLiteral("定时器");
inline const QString kClockStart = QStringLiteral("0:00:00");
inline const QString kRestartClock = QStringLiteral("重新计时");
inline const QString kStopClock = QStringLiteral("停止计时");
inline const QString kSendPeriod = QStringLiteral("发送周期");
// Shown as text in the period box; it agrees with the 200 ms that PanelDefinition polls at unless
// a panel sets another interval.
inline const QString kDefaultPeriod = QStringLiteral("200");
inline const QString kMilliseconds = QStringLiteral("毫秒");

inline const QString kCounterFrame = QStringLiteral("通讯");
inline const QString kSentA = QStringLiteral("发送:");
inline const QString kErrorsA = QStringLiteral("通讯错误:");
inline const QString kExchangedB = QStringLiteral("收发:");
inline const QString kErrorsB = QStringLiteral("通讯错误次数：");
inline const QString kResetCounters = QStringLiteral("计数清零");

inline const QString kDebugFrame = QStringLiteral("调试框");
inline const QString kEchoLabel = QStringLiteral("调试返回值：");
inline const QString kByteCountLabel = QStringLiteral("返回字节数:");
inline const QString kClearByteCount = QStringLiteral("清除计数");
inline const QString kClearEcho = QStringLiteral("清空显示");
inline const QString kChannelFrame = QStringLiteral("单路校准命令");
inline const QString kCommandBoxLabel = QStringLiteral("调试命令发送框:");

// ReadBlock::failText defaults to this; the trailing blank keeps it apart from what follows when a
// block appends it to the echo box.
inline const QString kPollError = QStringLiteral("Error! 通讯错误 ");

inline const QString kClosePort = QStringLiteral("关闭串口");
inline const QString kOpenPort = QStringLiteral("打开串口");

inline const QString kNoCommandHere = QStringLiteral("此模块不接受该按钮的命令：未发送任何内容");
inline const QString kTrafficLog = QStringLiteral("通讯记录");
inline const QString kCountsAnswers = QStringLiteral("应答完整的读数次数（不是发出的请求数）");
inline const QString kCountsTicks = QStringLiteral("读数次数，无论应答成败");
inline const QString kCountsFailures = QStringLiteral("读数失败的次数，最近的原因见计数下方");
inline const QString kNotThisModulesRegisters =
    QStringLiteral("：模块没有此面板读取的寄存器，可能不是此面板的型号");
// What the traffic log names the poll's reads by.
inline const QString kPollSource = QStringLiteral("读数");
inline const QString kReopenPort = QStringLiteral("重新打开串口");
// %1 takes the port's name, as it does in kLineBack below.
inline const QString kLineLost =
    QStringLiteral("串口 %1 已断开：读数已停止，设备接回后自动重新打开，或点击“重新打开串口”");
inline const QString kLineBack = QStringLiteral("串口 %1 已重新打开，继续读数");
// %1 takes the longest wait, in seconds, before the poll starts.
inline const QString kLineBusy =
    QStringLiteral("线路忙：上一个窗口的命令仍在等待应答，最多约 %1 秒后开始读数");

inline const QString kAutoCheck = QStringLiteral("执行自动检验数据");
// The tick box that turns the automatic check on.
inline const QString kAutoCheckBox = QStringLiteral("CheAutodata");
inline const QString kAutoCheckBlocksDebug = QStringLiteral("请先停止'自动检验数据'再进行调试！");
inline const QString kNoticeTitle = QStringLiteral("提示！");
using shared_text::kNotice;

inline const QString kCalibrationTitle = QStringLiteral("产品校准");
inline const QString kConfirmRated = QStringLiteral("你确定要校准额定值吗？按ENTER确认");

// Refusals of typed values that would otherwise go into a frame.
inline const QString kBadChannel = QStringLiteral("通道号须为1到%1之间的整数！");
// %1 takes the typed text and %2 the highest channel. kBadAddress likewise takes the typed text,
// then the address the frame still goes to.
inline const QString kChannelIgnored = QStringLiteral("通道号“%1”超出1到%2，命令未发送");
inline const QString kBadAddress = QStringLiteral("地址“%1”不是0到255之间的整数，仍发往地址%2");
// %1 names the value being refused.
inline const QString kBadByte = QStringLiteral("%1须为0到255之间的整数！");
inline const QString kBadPeriod = QStringLiteral("发送周期须为0到65535之间的毫秒数！");
inline const QString kPeriodNotANumber = QStringLiteral("发送周期“%1”不是数字，周期未改变");
inline const QString kPeriodStopsPolling = QStringLiteral("发送周期为0毫秒：读数已停止");
inline const QString kInputTitle = QStringLiteral("输入提示！");

// Outcome of a write shown in a panel's status label.
inline const QString kWritten = QStringLiteral("写入成功");
inline const QString kNotWritten = QStringLiteral("写入失败");

} // namespace panel_text
