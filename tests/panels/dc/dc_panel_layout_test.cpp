// The DC panels' shared frames beside their values: however tall the rows of value frames grow,
// the mode, clock and counter frames keep their own height.
#include <QGroupBox>
#include <gtest/gtest.h>

#include "panels/dc/dc_panel.h"
#include "support/catalog_panels.h"

namespace {

TEST(DcPanelLayout, SharedFramesKeepTheirHeightBesideTallValues) {
    forEachCatalogPanel<DcPanel>([](QWidget* panel) {
        for (const char* name : {"Frame1", "Frame2", "Frame5"}) {
            if (auto* frame = panel->findChild<QGroupBox*>(QString::fromLatin1(name))) {
                EXPECT_LE(frame->height(), frame->sizeHint().height()) << name;
            }
        }
    });
}

} // namespace
