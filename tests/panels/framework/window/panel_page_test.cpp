// Every panel opens whole where the screen allows it and is cut to the screen, with its page
// scrolling, where it does not.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <vector>

#include "panels/framework/window/band_layout.h"
#include "panels/framework/window/panel_page.h"
#include "panels/panel_catalog.h"
#include "shell/child_windows.h"
#include "support/catalog_panels.h"
#include "support/paint_counter.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

TEST(PanelPage, EveryPanelFitsTheScreenAndScrollsWhatItCannotShow) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    forEachCatalogPanel(anyPanel, [&](const QString&, QWidget* panel) {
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
    });
}

// A 1366x768 laptop is the smallest screen on the bench: a panel should not need sideways
// scrolling on it (scrolling down a tall page is fine).
TEST(PanelPage, NoPanelIsWiderThanALaptopScreen) {
    constexpr int kLaptopWidth = 1366;
    constexpr int kFrameAllowance = 40; // window frame and the page's vertical scroll bar
    forEachCatalogPanel(anyPanel, [&](const QString&, QWidget* panel) {
        auto* page = panel->findChild<PanelPage*>();
        ASSERT_NE(page, nullptr);
        const int needed = page->widget()->minimumSizeHint().width() + kFrameAllowance;
        EXPECT_LE(needed, kLaptopWidth);
    });
}

// The value grids that wrap, as the panel is laid out now: how many items they place to a band
// and how many bands that takes, each all told.
struct Wrapping {
    int perBand = 0;
    int bands = 0;
};

Wrapping wrappingOf(const QWidget* panel) {
    Wrapping wrapping;
    for (const BandLayout* grid : panel->findChildren<BandLayout*>()) {
        wrapping.perBand += grid->itemsPerBand();
        wrapping.bands += (grid->count() + grid->itemsPerBand() - 1) / grid->itemsPerBand();
    }
    return wrapping;
}

// Wrapped value columns keep row k of every column in a band on one line.
void expectRowsInLine(const QWidget* panel) {
    for (const BandLayout* grid : panel->findChildren<BandLayout*>()) {
        std::map<int, std::vector<const QGridLayout*>> bands; // by the top of the band
        for (int i = 0; i < grid->count(); ++i) {
            if (auto* column = qobject_cast<const QGridLayout*>(grid->itemAt(i)->layout())) {
                bands[column->geometry().top()].push_back(column);
            }
        }
        for (const auto& [top, columns] : bands) {
            for (int row = 0; row < columns.front()->rowCount(); ++row) {
                for (const QGridLayout* column : columns) {
                    EXPECT_EQ(column->cellRect(row, 1).top(),
                              columns.front()->cellRect(row, 1).top())
                        << "band at " << top << ", row " << row;
                }
            }
        }
    }
}

// Every panel whose value grids wrap keeps each row in line without sideways scrolling, at a
// laptop's width and at a full-HD screen's, and wraps back when narrowed; those that wrap on a
// laptop take more columns to a band on full HD, and never more bands.
TEST(PanelPage, WrappedValueGridsUseTheWidthOfAFullHdScreen) {
    constexpr int kLaptopWidth = 1366;
    constexpr int kFullHdWidth = 1920;
    constexpr int kHeight = 700;
    const QStringList wrapOnALaptop = {
        QStringLiteral("Power7Panel"),      QStringLiteral("Power12DPanel"),
        QStringLiteral("Power12CPanel"),    QStringLiteral("Power3chPanel"),
        QStringLiteral("Power3pLoopPanel"), QStringLiteral("Dc16Panel")};
    forEachCatalogPanel(anyPanel, [&](const QString& name, QWidget* panel) {
        auto* page = panel->findChild<PanelPage*>();
        ASSERT_NE(page, nullptr);
        const auto wrappingAt = [&](int width) {
            panel->resize(width, kHeight);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << width;
            expectRowsInLine(panel);
            return wrappingOf(panel);
        };
        if (!panel->findChild<BandLayout*>()) {
            EXPECT_FALSE(wrapOnALaptop.contains(name));
        } else {
            const Wrapping onALaptop = wrappingAt(kLaptopWidth);
            const Wrapping onFullHd = wrappingAt(kFullHdWidth);
            if (wrapOnALaptop.contains(name)) {
                EXPECT_GT(onFullHd.perBand, onALaptop.perBand);
            }
            EXPECT_LE(onFullHd.bands, onALaptop.bands);
            const Wrapping again = wrappingAt(kLaptopWidth);
            EXPECT_EQ(again.perBand, onALaptop.perBand);
            EXPECT_EQ(again.bands, onALaptop.bands);
        }
    });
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

    PaintCounter counter;
    counter.watch(bar);
    auto* sent = child<QLabel>(panel, QStringLiteral("LabTX"));
    for (int i = 1000; i < 1010; ++i) {
        sent->setText(QString::number(i));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints(bar), 0);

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
