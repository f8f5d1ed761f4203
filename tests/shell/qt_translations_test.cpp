/*
 * Checks that `installQtChinese` loads Qt's own translations into the running application, so Qt's
 * built-in dialog buttons show Chinese text.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/qt_translations.h"

TEST(QtTranslations, QtsOwnButtonsSpeakChinese) {
    // If the Qt translation files are not installed, the call returns false and the test stops
    // here instead of failing on the button labels.
    ASSERT_TRUE(installQtChinese(*QCoreApplication::instance()))
        << "the distribution's Qt translations (qt6-translations-l10n) are missing";
    // The buttons are labelled by Qt itself, so their text reflects only the installed translator,
    // not strings from this program.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}
