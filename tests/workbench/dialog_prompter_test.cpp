// The real message boxes: which button Enter and Escape press.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "workbench/prompter.h"

namespace {

// Presses `key` on the message box as soon as it is up.
void pressOnTheBox(Qt::Key key) {
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, key);
    });
}

TEST(DialogPrompter, EnterAndEscapePressTheButtonsThePromptNames) {
    DialogPrompter dialogs;
    const struct {
        Qt::Key key;
        std::optional<Prompter::Answer> defaultButton;
        Prompter::Answer expected;
    } cases[] = {
        {Qt::Key_Return, std::nullopt, Prompter::Answer::Ok},
        {Qt::Key_Return, Prompter::Answer::Cancel, Prompter::Answer::Cancel},
        {Qt::Key_Escape, std::nullopt, Prompter::Answer::Cancel},
    };
    for (const auto& c : cases) {
        pressOnTheBox(c.key);
        EXPECT_EQ(dialogs.question(QStringLiteral("改名?"), QStringLiteral("提示"),
                                   Prompter::Buttons::OkCancel, Prompter::Icon::Question,
                                   c.defaultButton),
                  c.expected);
    }
}

} // namespace
