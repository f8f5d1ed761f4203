/*
 * Collects the battery-inspection panel's captions, prompts and echo prefixes; the panel uses them
 * through a using-directive, so they appear there unqualified.
 */
#pragma once

#include <QString>

// The user-facing texts of the battery-inspection panel.
namespace battery_text {

inline const QString kTitle = QStringLiteral("QX-79379 24路电池巡检仪测试窗口");
inline const QString kModel24 = QStringLiteral("79379 24路巡检仪");
inline const QString kModel54 = QStringLiteral("79079 54路巡检仪");
inline const QString kModelFrame = QStringLiteral("型号");

inline const QString kTemperature2 = QStringLiteral("电池组温度2:");
inline const QString kTotalVoltage = QStringLiteral("总电压:");
inline const QString kCurrent = QStringLiteral("电池组电流:");
inline const QString kTemperature1 = QStringLiteral("电池组温度1:");
// %1 takes the cell number, 1 to 54, for each cell's caption.
inline const QString kCellLabel = QStringLiteral("第%1节电压:");
// Caption of the grid for cells 25 to 54, which is hidden for the 24-cell model.
inline const QString kUpperCells = QStringLiteral("25到54节电压");

inline const QString kRangeLabel = QStringLiteral("实际量程:");
inline const QString kRangeUnit = QStringLiteral("A");
inline const QString kRangeNote = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
inline const QString kReadRange = QStringLiteral("量程读取");
inline const QString kWriteRange = QStringLiteral("写入量程");
inline const QString kRangeWhat = QStringLiteral("量程");
inline const QString kBaudLabel = QStringLiteral("波特率修改:");
inline const QString kChangeBaud = QStringLiteral("修改");
inline const QString kNoBaud = QStringLiteral("请先选择波特率！");

// Shown in the echo box when the range read fails, and used as both read blocks' failText.
inline const QString kPollFailed = QStringLiteral("Error! 通讯错误 ");
inline const QString kConfirmRange = QStringLiteral("你确定要写入吗？按ENTER确认");
inline const QString kConfirmRangeTitle = QStringLiteral("量程写入");
inline const QString kConfirmBaud = QStringLiteral("你确定要修改波特率吗？按ENTER确认");
inline const QString kConfirmBaudTitle = QStringLiteral("波特率修改");
// Echo prefixes placed before a reply's bytes; they spell the 24-cell model's range and baud
// registers, 0x5006 and 0x1016, as hex bytes.
inline const QString kRangeEcho = QStringLiteral(" 50 06 =>");
inline const QString kBaudEcho = QStringLiteral(" 10 16 =>");

} // namespace battery_text
