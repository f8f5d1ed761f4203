// Every panel opens whole where the screen allows it and is cut to the screen, with its page
// scrolling, where it does not.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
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

// A 1366x768 laptop is the smallest screen on the bench: a panel should not need sideways
// scrolling on it (scrolling down a tall page is fine).
TEST(PanelPage, NoPanelIsWiderThanALaptopScreen) {
    constexpr int kLaptopWidth = 1366;
    constexpr int kFrameAllowance = 40; // window frame and the page's vertical scroll bar
    for (const PanelEntry& entry : panelCatalog()) {
        SCOPED_TRACE(entry.name.toStdString());
        PanelBench bench;
        bench.addStillModule(5, QStringLiteral("generic"));
        QWidget main;
        ChildWindows windows(&main);
        QWidget* panel = entry.make(bench.bench);
        windows.open(panel, ChildWindows::Blocking::No);
        auto* page = panel->findChild<PanelPage*>();
        ASSERT_NE(page, nullptr);
        const int needed = page->widget()->minimumSizeHint().width() + kFrameAllowance;
        EXPECT_LE(needed, kLaptopWidth);
        PanelBench::closePanel(panel);
    }
}

// A poll changes captions on every tick. The page must not refit (and so repaint) its scroll
// bars for them, yet must when its contents really grow.
TEST(PanelPage, RefitsItsScrollBarsOnlyWhenThePageChangesSize) {
    PanelBench bench;
    bench.addStillModule(5, QStringLiteral("ac24"));
    QWidget main;
    ChildWindows windows(&main);
    QWidget* panel = findPanel(QStringLiteral("Ac24Panel"))->make(bench.bench);
    windows.open(panel, ChildWindows::Blocking::No);
    auto* page = panel->findChild<PanelPage*>();
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the panel should be taller than the test screen";
    QCoreApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    auto* sent = child<QLabel>(panel, QStringLiteral("LabTX"));
    for (int i = 1000; i < 1010; ++i) {
        sent->setText(QString::number(i));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);

    const int before = bar->maximum();
    auto* extra = new QWidget;
    extra->setFixedHeight(300);
    page->widget()->layout()->addWidget(extra);
    // The layout requests climb one widget per pass of the event loop.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(bar->maximum(), before + 300 + page->widget()->layout()->spacing());
    PanelBench::closePanel(panel);
}

} // namespace
