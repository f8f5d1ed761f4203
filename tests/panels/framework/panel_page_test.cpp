// Every panel opens whole where the screen allows it and is cut to the screen, with its page
// scrolling, where it does not.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "panels/framework/panel_page.h"
#include "panels/panel_catalog.h"
#include "shell/child_windows.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

TEST(PanelPage, EveryPanelFitsTheScreenAndScrollsWhatItCannotShow) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PanelEntry& entry : panelCatalog()) {
        SCOPED_TRACE(entry.name.toStdString());
        PanelBench bench;
        bench.addStillModule(5, QStringLiteral("generic"));
        QWidget main;
        ChildWindows windows(&main);
        QWidget* panel = entry.make(bench.bench);
        windows.open(panel, ChildWindows::Blocking::No);

        EXPECT_TRUE(available.contains(panel->frameGeometry()))
            << ::testing::PrintToString(panel->frameGeometry());
        auto* page = panel->findChild<PanelPage*>();
        ASSERT_NE(page, nullptr);
        const QSize whole = page->widget()->minimumSizeHint();
        // Whatever the window cannot show, the page scrolls to.
        EXPECT_GE(page->viewport()->height() + page->verticalScrollBar()->maximum(),
                  whole.height());
        EXPECT_GE(page->viewport()->width() + page->horizontalScrollBar()->maximum(),
                  whole.width());
        // A page that fits is shown whole, not cut to a share of the screen.
        const QSize decoration = panel->frameGeometry().size() - panel->size();
        EXPECT_EQ(panel->size(), panel->sizeHint().boundedTo(available.size() - decoration));
        PanelBench::closePanel(panel);
    }
}

} // namespace
