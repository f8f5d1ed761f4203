// The DC panels' shared frames beside their values: however tall the rows of value frames grow,
// the mode, clock and counter frames keep their own height.
#include <QGroupBox>
#include <gtest/gtest.h>

#include "panels/dc/dc_panel.h"
#include "panels/panel_catalog.h"
#include "shell/child_windows.h"
#include "support/panel_bench.h"

namespace {

TEST(DcPanelLayout, SharedFramesKeepTheirHeightBesideTallValues) {
    for (const PanelEntry& entry : panelCatalog()) {
        PanelBench bench;
        bench.addStillModule(5, QStringLiteral("generic"));
        QWidget main;
        ChildWindows windows(&main);
        QWidget* panel = entry.make(bench.bench);
        if (!qobject_cast<DcPanel*>(panel)) {
            delete panel;
            continue;
        }
        SCOPED_TRACE(entry.name.toStdString());
        windows.open(panel, ChildWindows::Blocking::No);
        for (const char* name : {"Frame1", "Frame2", "Frame5"}) {
            if (auto* frame = panel->findChild<QGroupBox*>(QString::fromLatin1(name))) {
                EXPECT_LE(frame->height(), frame->sizeHint().height()) << name;
            }
        }
        PanelBench::closePanel(panel);
    }
}

} // namespace
