#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "shell/child_windows.h"
#include "support/temp_settings.h"

TEST(WindowPlaces, AWindowOpensWhereItWasLastClosed) {
    TempSettings temp;
    QWidget main;
    ChildWindows windows(&main);
    auto open = [&windows] {
        auto* window = new QLabel(QStringLiteral("通讯记录"));
        window->setObjectName(QStringLiteral("SomeWindow"));
        windows.open(window, ChildWindows::Blocking::No);
        return window;
    };
    QLabel* first = open();
    first->setGeometry(40, 50, 333, 222);
    const QRect left = first->geometry();
    first->close();
    QApplication::processEvents();

    QLabel* again = open();
    EXPECT_EQ(again->geometry(), left);
    again->close();
}
