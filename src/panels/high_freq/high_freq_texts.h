/*
 * Holds the fixed captions, prompts and messages of the high-frequency panel as C++17 inline
 * constants, so each text has a single definition across every file that includes it.
 */
#pragma once

#include <QString>
#include <QStringList>

// The texts of the high-frequency acquisition panel.
namespace high_freq_text {

inline const QString kTitle = QStringLiteral("QX-97523/97528/97529 8路高频采集器产品测试－Korvel");

inline const QString kRangeLabel = QStringLiteral("量程值:");
inline const QString kRangeUnit = QStringLiteral("V/A");
// Asks for the actual range, which is printed on the product label, to be typed in the box.
inline const QString kRangeNote = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");

// The four mode captions come in pairs: each names both the mode it stops and the mode it starts.
inline const QString kReadDebug = QStringLiteral("开始读数,停止调试");
inline const QString kDebug = QStringLiteral("停止读数,开始调试");
inline const QString kSettings = QStringLiteral("停止读数,更改设置");
inline const QString kReadSettings = QStringLiteral("开始读数,停止设置");

inline const QString kWrite = QStringLiteral("写入");
// Tells the user that no entry was chosen in the list and that no command was sent.
inline const QString kNoEntry = QStringLiteral("请在列表中选择一项设置,未发送任何命令！");
inline const QString kSettingsFrame = QStringLiteral("设置");

inline const QString kZeroDc = QStringLiteral("直流零点校准");
inline const QString kZeroAc = QStringLiteral("交流零点校准");
inline const QString kRated = QStringLiteral("额定值校正");
inline const QString kRatedDc = QStringLiteral("直流平均额定校正");
inline const QString kSingleBoth = QStringLiteral("单路有效值与平均值校正");
inline const QString kSingleAverage = QStringLiteral("单路平均值校正");
inline const QString kSingleRms = QStringLiteral("单路有效值校正");
// The leading blank is part of the text.
inline const QString kEmpty = QStringLiteral(" 空");
// The blanks around ">=" are part of the suffix.
inline const QString kChannelSuffix = QStringLiteral(" >= ");

} // namespace high_freq_text
