/*
 * Fixed Chinese texts for production runs: verdict words, the operator prompt's title and hint,
 * and the reasons a step or run can end with. Entries holding %1 or %2 are templates filled with
 * QString::arg where they are used.
 */
#pragma once

#include <QString>

// The production run's texts, shared by the runner, the station window and qxctl's records.
namespace run_text {

inline const QString kPassed = QStringLiteral("合格");
inline const QString kFailed = QStringLiteral("不合格");
inline const QString kAborted = QStringLiteral("中止");
inline const QString kNotSent = QStringLiteral("未发送");
// StationPrompts takes over only those prompts whose title starts with this text, so changing it
// changes which prompts open in large type.
inline const QString kPromptTitle = QStringLiteral("生产测试");
inline const QString kPromptHint = QStringLiteral("\n\n按“确定”继续，按“取消”中止本模块的测试。");
inline const QString kOperatorAborted = QStringLiteral("操作员中止");
inline const QString kPanelClosed = QStringLiteral("测试面板已关闭");
inline const QString kPanelSilent = QStringLiteral("面板 %1 秒内没有读数");
inline const QString kIncomplete = QStringLiteral("末次读数不完整");
inline const QString kNotSteady = QStringLiteral("%1 次读数内未稳定在 ±%2 之内");
inline const QString kSteady = QStringLiteral("第 %1 次读数起稳定");
inline const QString kTicks = QStringLiteral("%1 次读数");
inline const QString kNoReading = QStringLiteral("%1: 无读数");
inline const QString kNotJudged = QStringLiteral("%1: 自动检验未判定");
inline const QString kControlDisabled = QStringLiteral("控件 %1 不可用");
inline const QString kCommandSilent = QStringLiteral("命令 %1 秒内未结束");
inline const QString kNoEcho = QStringLiteral("模块未回显写入");
inline const QString kAttempt = QStringLiteral("第 %1 次");
inline const QString kAttempts = QStringLiteral("%1 次均不合格");
// Each %1% and %2% yields the number followed by a literal percent sign.
inline const QString kAutoPoint = QStringLiteral("U %1% I %2%");
inline const QString kRunBy = QStringLiteral("生产测试 %1");

} // namespace run_text
