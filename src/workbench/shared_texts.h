/*
 * Inline constants for Chinese message texts and titles, so each window that includes this header
 * shares one object per text and the wording stays the same everywhere.
 */
#pragma once

#include <QString>

// Message texts that several windows show alike.
namespace shared_text {

inline const QString kNotice = QStringLiteral("提示");
inline const QString kSuccessTitle = QStringLiteral("成功!");
inline const QString kFailureTitle = QStringLiteral("失败!");
inline const QString kModuleConfigured = QStringLiteral("模块配置成功!");
inline const QString kModuleNotConfigured = QStringLiteral("模块配置失败!");
inline const QString kRangeTooLarge = QStringLiteral("数据超范围，应小于65536!");

} // namespace shared_text
