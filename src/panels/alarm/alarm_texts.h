/*
 * Holds the operator-facing Chinese texts of the 24- and six-channel alarm panels as inline
 * constants, so every file that includes the header shares one definition of each. The first group
 * serves the 24-channel panel and the second the six-channel one. Labels containing %1 receive a
 * channel or relay number when their boxes are built. The refusal texts state the accepted ranges
 * that the write rules enforce.
 */
#pragma once

#include <QString>

// The texts of the alarm-control panels.
namespace alarm_text {

inline const QString kTitle24 =
    QStringLiteral("QX-75371/75370/73370/73371 24路采集报警控制模块测试-Korvel测试软件");

// Refusal for a threshold outside 5 to 110 on the 24-channel module; kThresholdRefusal6 gives 1 to
// 110 instead.
inline const QString kThresholdRefusal =
    QStringLiteral("写入的报警阀值不正确,请重新输入!阀值范围为5-110!");
inline const QString kThresholdTitle = QStringLiteral("报警阀值错误");
// Refusal for a function code outside 0 to 4.
inline const QString kFunctionRefusal =
    QStringLiteral("写入的功能代码不正确,请重新输入!功能代码范围为0-4!");
inline const QString kFunctionTitle = QStringLiteral("报警功能码错误");
// Shown when a command collides with the running read; it asks the operator to send again.
inline const QString kConflict = QStringLiteral("读取与发送命令冲突，命令发送不成功,请重新发送");
inline const QString kConflictTitle = QStringLiteral("返回提示");

// Confirmation asked before the automatic rated-value calibration; it names Enter as the key.
inline const QString kConfirmAuto = QStringLiteral("你确定要执行自动校准额定值吗？按ENTER确认");
// Stop reasons of the automatic run: no signal read, the signal not removed, and no answer to the
// calibration.
inline const QString kNoSignal = QStringLiteral("未读到信号，校准停止");
inline const QString kSignalStays = QStringLiteral("信号未撤除，校准停止");
inline const QString kNotAnswered = QStringLiteral("校准无应答");
inline const QString kAutoCaption = QStringLiteral("自动校准");
inline const QString kAutoStopCaption = QStringLiteral("停止校准");

inline const QString kRelayState = QStringLiteral("继电器状态代码:");
// Labels of the 24-channel relay state, eight relays each: 1-8, 9-16 and 17-24.
inline const QString kRelayGroup1 = QStringLiteral("1-8路");
inline const QString kRelayGroup2 = QStringLiteral("9-16路");
inline const QString kRelayGroup3 = QStringLiteral("17-24路");

inline const QString kAlarmDelay = QStringLiteral("报警延时");

// The %1 in these labels takes the channel number.
inline const QString kVoltageLabel = QStringLiteral("%1路电压:");
inline const QString kThresholdLabel = QStringLiteral("%1路阀值:");
inline const QString kFunctionLabel = QStringLiteral("%1路功能:");
inline const QString kVoltageFrame = QStringLiteral("电压读出");
inline const QString kThreshold1Frame = QStringLiteral("报警阀值1读出阀值");
inline const QString kFunctionFrame = QStringLiteral("报警功能设定");
inline const QString kThreshold2Frame = QStringLiteral("报警阀值2读出阀值");
inline const QString kRangeLabel = QStringLiteral("电压量程:");
inline const QString kVolt = QStringLiteral("V");
inline const QString kPercent = QStringLiteral("%");
inline const QString kChannelLabel = QStringLiteral("通道:");
inline const QString kValueLabel = QStringLiteral("数值:");
inline const QString kFunctionCodes =
    QStringLiteral("1:下限报警 2:上限报警 3:区域外报警 4:区域内报警");
inline const QString kSet = QStringLiteral("设定");
inline const QString kSetFirstTwelve = QStringLiteral("1-12路设定");
inline const QString kSetSecondTwelve = QStringLiteral("13-24路设定");
inline const QString kThreshold1Set = QStringLiteral("上限报警阀值设定");
inline const QString kThreshold2Set = QStringLiteral("报警阀值2设定");
inline const QString kRelayFrame = QStringLiteral("继电器控制");
inline const QString kRelayPrompt = QStringLiteral("手动输入需控制继电器的路号:");
inline const QString kCloseAll = QStringLiteral("所有继电器闭合");
inline const QString kOpenAll = QStringLiteral("所有继电器断开");
inline const QString kCloseOne = QStringLiteral("单路继电器闭合");
inline const QString kOpenOne = QStringLiteral("单路继电器断开");
inline const QString kSpecialClose = QStringLiteral("继电器闭合(特殊)");
inline const QString kStartAlarm = QStringLiteral("启动检测报警");
inline const QString kDelayWrite = QStringLiteral("报警延时设置");
inline const QString kConverterReset = QStringLiteral("AD手动复位");
// Alarm delay unit: one step is 50 ms, so 20 means one second.
inline const QString kDelayLabel = QStringLiteral("1代表50mS");
inline const QString kStatusOk = QStringLiteral("通讯正常");
inline const QString kCalibrationFrame = QStringLiteral("调试");
inline const QString kZero1 = QStringLiteral("零点调试1");
inline const QString kZero2 = QStringLiteral("零点调试2");
inline const QString kRated1 = QStringLiteral("额定值校正1");
inline const QString kRated2 = QStringLiteral("额定值校正2");
inline const QString kSingle = QStringLiteral("单路校正");

// The six-channel module's panel.
inline const QString kTitle6 = QStringLiteral("QX-75512 6路采集报警控制模块测试-Korvel测试软件");
// Six-channel refusal for 1 to 110, matching lowestThreshold 1 in that panel's write rules.
inline const QString kThresholdRefusal6 =
    QStringLiteral("写入的报警阀值不正确,请重新输入!阀值范围为1-110!");
// Caption of the six-channel third mode, which stops reading to send a command.
inline const QString kSendCommand = QStringLiteral("停止读数，发送命令");
inline const QString kSendCommandNote = QStringLiteral("（更改设置前请先停止读数）");
inline const QString kCurrentRangeLabel = QStringLiteral("电流量程:");
inline const QString kAmpere = QStringLiteral("A");
inline const QString kFrequencyLabel = QStringLiteral("频率:");
inline const QString kVoltageOnlyLabel = QStringLiteral("电压:");
inline const QString kCurrentLabel = QStringLiteral("%1路电流:");
inline const QString kActivePowerLabel = QStringLiteral("%1路有功:");
inline const QString kPowerFactorLabel = QStringLiteral("%1路功率因数:");
inline const QString kReactivePowerLabel = QStringLiteral("%1路无功:");
// The six-channel panel indexes this array by energy group, so reordering it would mislabel the
// boxes.
inline const QString kEnergyLabels[] = {
    QStringLiteral("%1路正有功电能:"), QStringLiteral("%1路正无功电能:"),
    QStringLiteral("%1路反有功电能:"), QStringLiteral("%1路反无功电能:")};
inline const QString kMeasuredFrame = QStringLiteral("测量值");
inline const QString kEnergyFrame = QStringLiteral("电能");
inline const QString kRelayThresholdLabel = QStringLiteral("继电器%1阈值:");
inline const QString kRelayFunctionLabel = QStringLiteral("继电器%1功能:");
inline const QString kRelayThreshold2Label = QStringLiteral("继电器%1阈值2:");
inline const QString kRelayParameterLabel = QStringLiteral("继电器%1报警:");
inline const QString kRelayTablesFrame = QStringLiteral("继电器报警设置读出");
inline const QString kThreshold1Set6 = QStringLiteral("报警阀值1设定");
inline const QString kParameterSet = QStringLiteral("继电器报警参数设定");
inline const QString kSetFirstThree = QStringLiteral("1-3路设定");
inline const QString kSetLastFour = QStringLiteral("4-7路设定");
// Six-channel function codes, which include 0 for alarm off, unlike kFunctionCodes.
inline const QString kFunctionCodes6 =
    QStringLiteral("0:自动报警关闭 1:下限报警 2:上限报警 3:区域外报警 4:区域内报警");
inline const QString kOverRangeLabel = QStringLiteral("继电器报警超范围设置:");
// Over-range delay unit: 1 means the alarm follows 100 ms after going over range.
inline const QString kOverRangeNote = QStringLiteral("（1代表超范围100ms之后报警）");
inline const QString kHysteresisLabel = QStringLiteral("继电器报警回差设置:");
// Hysteresis unit: 10 means 1 %, the factory default, so one step is 0.1 %.
inline const QString kHysteresisNote = QStringLiteral("（10代表报警回差为1%,出厂默认）");
inline const QString kConfirm = QStringLiteral("确认");
// Starting text of the alarm-timing boxes until their first read.
inline const QString kNotYetRead = QStringLiteral("读取");
inline const QString kRelayControlFrame = QStringLiteral("继电器相关控制");
// Timed-close unit: 1 closes the relay for 100 ms.
inline const QString kTimedCloseLabel = QStringLiteral("1代表闭合100ms");
inline const QString kClearEnergy = QStringLiteral("电量清零");
inline const QString kRelayStateButton = QStringLiteral("继电器状态");
inline const QString kRated = QStringLiteral("额定值校正");
// Follows the module address in the relay-state echo.
inline const QString kAddressRelayState = QStringLiteral("号;地址继电器状态代码:");
// Caption placed before the relay-state byte's hex.
inline const QString kRelayGroup7 = QStringLiteral("7-1路");
// Marker that the close-all and open-all dumps place at offset 0.
inline const QString kReplied = QStringLiteral("返回");
inline const QString kOverRangeDelay = QStringLiteral("报警超范围延时");
inline const QString kHysteresis = QStringLiteral("报警回差");
inline const QString kTimedClose = QStringLiteral("闭合时间");

} // namespace alarm_text
