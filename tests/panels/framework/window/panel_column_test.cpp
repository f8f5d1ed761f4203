// The window's column without a panel: bar, page, command dock and foot in their order, and the
// debug frame a panel left on its page moved to the dock at opening.
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "panels/framework/window/panel_column.h"
#include "panels/framework/window/panel_page.h"

namespace {

TEST(PanelColumn, BarPageDockAndFootStandInOrderAndTheDockTakesTheDebugFrame) {
    QWidget window;
    QWidget* foot = nullptr;
    // The factory records the foot it makes, so the fourth item of the window's layout can later
    // be compared with it.
    PanelColumn column(window, [&] { return foot = new QWidget(&window); });
    // The foot factory has not run at construction; the pageLayout call below is what makes the
    // foot.
    EXPECT_EQ(column.foot(), nullptr) << "made with the page";
    QVBoxLayout* page = column.pageLayout();
    auto* debug = new QGroupBox(&window);
    auto* channels = new QGroupBox(&window);
    page->addWidget(debug);
    page->addWidget(channels);
    auto* bar = new QWidget(&window);
    // Put on top before settle, the bar becomes the first of the window's layout items.
    column.putOnTop(bar);
    // Both boxes sit on the page at this point; settle creates a PanelPage named CommandDock and
    // moves both into its widget, so the column reads bar, page, dock, foot.
    column.settle(debug, channels);

    auto* dock = window.findChild<PanelPage*>(QStringLiteral("CommandDock"));
    ASSERT_NE(dock, nullptr);
    const QLayout* whole = window.layout();
    // Exactly four items, so settle adds nothing to the window's layout beyond the dock.
    ASSERT_EQ(whole->count(), 4);
    EXPECT_EQ(whole->itemAt(0)->widget(), bar);
    ASSERT_NE(qobject_cast<PanelPage*>(whole->itemAt(1)->widget()), nullptr);
    EXPECT_EQ(qobject_cast<PanelPage*>(whole->itemAt(1)->widget())->pageLayout(), page);
    EXPECT_EQ(whole->itemAt(2)->widget(), dock);
    EXPECT_EQ(whole->itemAt(3)->widget(), foot);
    EXPECT_TRUE(dock->widget()->isAncestorOf(debug));
    EXPECT_TRUE(dock->widget()->isAncestorOf(channels)) << "the channel buttons beside it";
    EXPECT_GT(dock->minimumHeight(), 0) << "the dock keeps its commands' height";
}

TEST(PanelColumn, ADockThePanelMadeKeepsItsChannelsAndADebugFrameOffThePageStays) {
    {
        QWidget window;
        PanelColumn column(window, [&] { return new QWidget(&window); });
        QVBoxLayout* page = column.pageLayout();
        auto* debug = new QGroupBox(&window);
        auto* channels = new QGroupBox(&window);
        page->addWidget(debug);
        page->addWidget(channels);
        // Here the dock is asked for before settle, so the panel owns it: settle then moves in
        // only the debug frame and does not move the channel box.
        QVBoxLayout* dock = column.commandDock();
        column.settle(debug, channels);
        EXPECT_TRUE(dock->parentWidget()->isAncestorOf(debug));
        EXPECT_FALSE(dock->parentWidget()->isAncestorOf(channels));
    }
    {
        QWidget window;
        PanelColumn column(window, [&] { return new QWidget(&window); });
        column.pageLayout();
        auto* debug = new QGroupBox(&window); // laid out by the panel elsewhere
        // With the debug frame outside the page layout and no channel box, settle creates no dock
        // at all.
        column.settle(debug, nullptr);
        EXPECT_EQ(window.findChild<PanelPage*>(QStringLiteral("CommandDock")), nullptr);
    }
}

} // namespace
