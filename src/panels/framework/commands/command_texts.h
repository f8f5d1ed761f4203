/*
 * Holds the user-facing texts of the write commands and the power command kit as inline constants,
 * so every translation unit shares one instance.
 */
#pragma once

#include <QString>

#include "panels/framework/window/panel_texts.h"

// Texts of the write commands and the power command kit.
namespace command_text {

// Placeholders %1, %2 and %3 take the value's name and its lower and upper bounds, filled by
// resolveValue and fitsLayout.
inline const QString kOutOfBounds = QStringLiteral("%1须为%2到%3之间的整数！");
inline const QString kChannel = QStringLiteral("通道号");
// The leading blank lets it follow other echo text directly.
inline const QString kEmptyReply = QStringLiteral(" 空");
inline const QString kNoData = QStringLiteral("数据无返回,请确认输入信号是否正常");
inline const QString kFailed = QStringLiteral("失败");
// An automatic procedure whose button has no caption, and the word for one under way.
inline const QString kProcedure = QStringLiteral("自动过程");
inline const QString kProcedureRunning = QStringLiteral("进行中，");

inline const QString kEnergyCleared = QStringLiteral("电量清零成功!");
inline const QString kEnergyNotCleared = QStringLiteral("电量清零失败!");

inline const QString kAlarmParameter = QStringLiteral("报警参数");
inline const QString kAlarmThreshold1 = QStringLiteral("报警阀值1");
inline const QString kAlarmThreshold2 = QStringLiteral("报警阀值2");
inline const QString kAlarmFunction = QStringLiteral("报警功能");
inline const QString kRelayState = QStringLiteral("继电器状态");
inline const QString kAlarmHysteresis = QStringLiteral("报警回差");
inline const QString kPulseValue = QStringLiteral("脉冲值");

// Tells the user that typing 1 switches to small-current measurement at one fifth of the rated
// range, and 0 switches back.
inline const QString kRangeSwitchNote = QStringLiteral(
    "量程切换在以下文本框中输入1时代表切换为小电流测量，此时量程为额定量程的五分之一；"
    "在文本框中输入0切换为原额定量程！");
inline const QString kRangeSwitchTitle = QStringLiteral("调试错误提示");
inline const QString kRangeSwitchValue = QStringLiteral("量程切换值");

} // namespace command_text
