/*
 * Checks that `ChildWindows` remembers where a window was when it closed and restores that place
 * the next time the window opens. It also checks that the settings store is rewritten only when
 * the place actually changed. `TempSettings` gives each test its own `QSettings` store, so the
 * tests neither read nor change real settings.
 */
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <gtest/gtest.h>

#include "shell/child_windows.h"
#include "support/temp_settings.h"

TEST(WindowPlaces, AWindowOpensWhereItWasLastClosed) {
    TempSettings temp;
    QWidget main;
    ChildWindows windows(&main);
    // Each call creates a fresh window with the same object name, so the second window is a new
    // widget that gets the first one's remembered place.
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
    // This lets the close be processed before the next window opens.
    QApplication::processEvents();

    QLabel* again = open();
    EXPECT_EQ(again->geometry(), left);
    again->close();
}

TEST(WindowPlaces, AWindowClosedWhereItWasStoredLeavesTheStoreAlone) {
    TempSettings temp;
    QWidget main;
    ChildWindows windows(&main);
    auto openAndClose = [&windows](QRect place) {
        auto* window = new QLabel(QStringLiteral("搜索模块"));
        window->setObjectName(QStringLiteral("SomeWindow"));
        windows.open(window, ChildWindows::Blocking::No);
        // An invalid QRect means the window keeps whatever place it was given on opening, which is
        // the stored one. It therefore closes exactly where it was stored.
        if (place.isValid()) {
            window->setGeometry(place);
        }
        window->close();
        QApplication::processEvents();
    };
    openAndClose(QRect(40, 50, 333, 222));
    const QString store = QSettings().fileName();
    const QDateTime written = QFileInfo(store).lastModified();
    // The first close must have written the store, otherwise the timestamp comparisons below would
    // prove nothing.
    ASSERT_TRUE(written.isValid());

    openAndClose(QRect());
    // Closing at the stored place must not rewrite the store, so the file's modification time is
    // unchanged.
    EXPECT_EQ(QFileInfo(store).lastModified(), written);

    openAndClose(QRect(60, 70, 333, 222));
    // This flushes pending settings to disk so the new place is in the file before its timestamp
    // is compared.
    QSettings().sync();
    EXPECT_NE(QFileInfo(store).lastModified(), written);
}
