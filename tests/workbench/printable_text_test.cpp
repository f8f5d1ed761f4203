// Texts from a module are shown, stored and printed without the characters a terminal or a
// viewer would act on.
#include <gtest/gtest.h>

#include "workbench/printable_text.h"

TEST(PrintableText, ControlAndFormattingCharactersAreWrittenOut) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("758188"), QStringLiteral("758188")},
        {QStringLiteral("正序 +0.5000"), QStringLiteral("正序 +0.5000")},
        {QString(), QString()},
        {QStringLiteral("75\x07"
                        "81"),
         QStringLiteral("75\\x0781")},
        {QStringLiteral("\x1b[2J"), QStringLiteral("\\x1b[2J")},
        {QString::fromLatin1("A\x85"
                             "B\x7f"),
         QStringLiteral("A\\x85B\\x7f")},
        {QString(QChar(0)) + u'x', QStringLiteral("\\x00x")},
        {QStringLiteral("ab") + QChar(0x202E) + QStringLiteral("cd"),
         QStringLiteral("ab\\u{202e}cd")},
        {QString::fromLatin1("\xe9t\xe9"), QString::fromLatin1("\xe9t\xe9")},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(printableText(text), shown) << shown.toStdString();
    }
}
