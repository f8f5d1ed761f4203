// The power panels' shared frames beside their values: however tall the value grid grows, the
// mode, clock and counter frames keep their own height and their controls stay together.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "panels/power/power_panel.h"
#include "support/catalog_panels.h"
#include "support/panel_bench.h"

namespace {

TEST(PowerPanelLayout, SharedFramesKeepTheirHeightBesideATallValueGrid) {
    forEachCatalogPanel<PowerPanel>([](QWidget* panel) {
        for (const char* name : {"Frame1", "Frame2", "Frame5"}) {
            auto* frame = child<QGroupBox>(panel, QString::fromLatin1(name));
            ASSERT_NE(frame, nullptr);
            EXPECT_LE(frame->height(), frame->sizeHint().height()) << name;
        }
        // The period box and the clock buttons are not drawn out across a wide side column.
        auto* stop = child<QPushButton>(panel, QStringLiteral("Command3"));
        auto* period = child<QLineEdit>(panel, QStringLiteral("Text6"));
        ASSERT_TRUE(stop && period);
        EXPECT_LE(stop->width(), std::max(stop->sizeHint().width(), period->sizeHint().width()));
        auto* range = child<QLineEdit>(panel, QStringLiteral("Text1"));
        ASSERT_NE(range, nullptr);
        EXPECT_LE(range->width(), range->sizeHint().width() * 3 / 2);
    });
}

} // namespace
