/*
 * Drives the search dialog that a freshly started main window opens over itself, on a simulated
 * bench whose shared state holds the dialog's options. Each lookup finds the dialog again by
 * object name, so once it is closed and closed windows are flushed, the lookups give null. The
 * tests check that its checkboxes write straight through to the bench state and come back checked
 * on reopening, and that clicking a port caption opens the serial settings beside it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "shell/frm_comm.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"

namespace {

class SearchDialog : public ::testing::Test {
protected:
    // Starting the main window is what brings up the search dialog, so each test begins with it in
    // front and the main window disabled.
    SearchDialog() { main.start(); }

    QWidget* search() const { return openWindow(QStringLiteral("frmSearch")); }
    // Gives null both when the dialog is not open and when it has no child of that name and type.
    template <typename T> T* control(const QString& name) const {
        return search() ? search()->findChild<T*>(name) : nullptr;
    }

    SimBench b;
    // Declared after b because it is built from b's bench, and members are built in declaration
    // order.
    frmComm main{b.bench};
};

} // namespace

TEST_F(SearchDialog, StartsInFrontOfTheDisabledMainWindowWhichCancelEnables) {
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isEnabled());
    ASSERT_NE(search(), nullptr);
    EXPECT_EQ(search()->windowTitle(), QStringLiteral("搜索"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("250"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label2(2)"))->text(), QStringLiteral("SIM"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Label2(3)"))->text(), QStringLiteral("9600"));

    ASSERT_TRUE(clickButton(search(), QStringLiteral("Cancel")));
    flushClosedWindows();
    EXPECT_EQ(search(), nullptr);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.findChild<QTreeWidget*>(QStringLiteral("LV"))->topLevelItemCount(), 0);
}

TEST_F(SearchDialog, OptionsOutliveTheDialogAndComeBackChecked) {
    control<QCheckBox>(QStringLiteral("CheckUP"))->click();
    control<QCheckBox>(QStringLiteral("dianchi"))->click();
    control<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("120"));
    search()->close();
    flushClosedWindows();
    EXPECT_TRUE(b.state.UpperBank);
    EXPECT_TRUE(b.state.BatteryFlag);

    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("CheckUP"))->isChecked());
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("dianchi"))->isChecked());
    // Only the checkboxes are kept on reopening: the 120 typed before closing is gone, and the
    // line edits show these values again.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("110"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("250"));

    control<QCheckBox>(QStringLiteral("CheckUP"))->click();
    EXPECT_FALSE(b.state.UpperBank);
}

TEST_F(SearchDialog, PortCaptionsOpenTheSerialSettings) {
    auto* port = control<QLabel>(QStringLiteral("Label2(2)"));
    ASSERT_NE(port, nullptr);
    QTest::mouseClick(port, Qt::LeftButton);
    EXPECT_NE(openWindow(QStringLiteral("frmProper")), nullptr);
    EXPECT_NE(search(), nullptr);
}
