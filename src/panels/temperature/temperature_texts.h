/*
 * Holds the fixed user-facing texts of the temperature panels as inline QString constants, one
 * instance shared by every file that includes them. The texts with %1 to %3 are filled by
 * QString::arg where they are used: kChannelLabel and kTypeLabel take the 1-based channel number,
 * and kBadType takes the channel, the text typed and the list of accepted names.
 */
#pragma once

#include <QString>

// The user-facing texts of the temperature panels.
namespace temperature_text {

// The two titles become the kTitle of the panel classes; the two thermocouple panels share the
// first.
inline const QString kThermocoupleTitle = QStringLiteral("8路/16路热电偶温度采集模块产品测试窗口");
inline const QString kRtdTitle = QStringLiteral("8路/16路热电阻温度采集模块产品测试窗口");

inline const QString kChannelLabel = QStringLiteral("%1路温度:");
inline const QString kColdJunctionLabel = QStringLiteral("冷端温度:");
inline const QString kErrorTypeLabel = QStringLiteral("错误类型:");

inline const QString kTypesFrame = QStringLiteral("传感器类型");
inline const QString kTypeLabel = QStringLiteral("%1路:");
// Every type box starts with this name; it is code 4 for both families, since the resistance table
// also names code 4 "K".
inline const QString kDefaultType = QStringLiteral("K");
inline const QString kReadTypes = QStringLiteral("传感器类型读取");
inline const QString kWriteTypes = QStringLiteral("传感器规格设置");
// The two-complement panel captions its type buttons with these instead of kReadTypes and
// kWriteTypes.
inline const QString kReadOutputTypes = QStringLiteral("输出规格读出");
inline const QString kWriteOutputTypes = QStringLiteral("输出规格设置");
inline const QString kTypeStatus = QStringLiteral("读取状态");
// Shown below the type boxes only when the design's typeNote is set, which the resistance design
// clears.
inline const QString kTypeNote = QStringLiteral("支持B/C/E/J/K/N/R/S/T传感器类型修改！");

inline const QString kSpeedFrame = QStringLiteral("采样速度");
inline const QString kWriteSpeed = QStringLiteral("速度修改");
inline const QString kReadSpeed = QStringLiteral("速度值读取");
inline const QString kSpeedStatus = QStringLiteral("速度");

// Request echoes and reply captions of the debug box.
inline const QString kReadTemperaturesEcho = QStringLiteral(" >>读温度:");
inline const QString kReadTypesEcho = QStringLiteral(" >>读类型:");
inline const QString kReplyCaption = QStringLiteral("返回数据：");
inline const QString kColdJunctionCaption = QStringLiteral("冷端返回：");

// The numbers in these three texts match the error types 1, 2 and 3 that the channel,
// cold-junction and type reads write into Laberr_type.
inline const QString kChannelsFailed = QStringLiteral("Error! 通讯错误1 ");
inline const QString kColdJunctionFailed = QStringLiteral("Error! 通讯错误2 ");
inline const QString kTypesFailed = QStringLiteral("Error! 通讯错误3 ");

inline const QString kReadOk = QStringLiteral("读取成功");
inline const QString kReadFailed = QStringLiteral("读取失败");
inline const QString kWriteOk = QStringLiteral("修改成功");
inline const QString kWriteFailed = QStringLiteral("修改不成功");
inline const QString kSpeedReadOk = QStringLiteral("速度读取成功");
inline const QString kSpeedReadFailed = QStringLiteral("速度读取错误");
inline const QString kSpeedWriteOk = QStringLiteral("速度修改成功");
inline const QString kSpeedWriteFailed = QStringLiteral(" 速度修改出错");

// Refusals: a type text that names no type, a speed write with no speed chosen.
inline const QString kBadType = QStringLiteral("第%1路传感器类型“%2”无效,请输入%3！");
// The thermocouple list matches the whole name table; the resistance list names only the three
// resistance types, although sensor also accepts the letters and the digits 0 to 2.
inline const QString kThermocoupleTypes = QStringLiteral("B/C/E/J/K/N/R/S/T");
inline const QString kRtdTypes = QStringLiteral("PT100/Cu100/Cu50");
inline const QString kNoSpeed = QStringLiteral("请先选择采样速度！");

// Buttons of the two-complement thermocouple panel that have no action.
inline const QString kZeroFirst = QStringLiteral("零点调试1");
inline const QString kZeroSecond = QStringLiteral("零点调试2");
inline const QString kRatedFirst = QStringLiteral("额定值校正1-7");
inline const QString kRatedSecond = QStringLiteral("额定值校正8-14");
inline const QString kSingleChannel = QStringLiteral("单路校正");

} // namespace temperature_text
