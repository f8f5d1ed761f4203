// The power panels open from the panel catalog by the names the model-code table uses.
#include <QPointer>
#include <gtest/gtest.h>

#include "panels/panel_catalog.h"
#include "panels/power/meter1p_alarm_panel.h"
#include "panels/power/meter3p3w_panel.h"
#include "panels/power/meter3p_alarm_panel.h"
#include "panels/power/meter3p_panel.h"
#include "panels/power/power12a_panel.h"
#include "panels/power/power12b_panel.h"
#include "panels/power/power12c_panel.h"
#include "panels/power/power12d_panel.h"
#include "panels/power/power3ch_panel.h"
#include "panels/power/power3p_loop4_panel.h"
#include "panels/power/power3p_loop_panel.h"
#include "panels/power/power7_panel.h"
#include "panels/power/power_multi12_panel.h"
#include "panels/power/safety3p_panel.h"
#include "support/panel_bench.h"

namespace {

// Opens each of the fourteen power panels through the panel catalog and checks how it opens and
// closes. Each catalog name is looked up with findPanel, and the entry's title must equal the
// class's kTitle. The panel is built on a bench that holds one still module at address 1 with the
// power7 profile, and every panel shares it. The built widget must carry the catalog name as its
// object name, show the title and have WA_DeleteOnClose set. Closing it through PanelBench must
// destroy it, which the QPointer shows by turning null.
TEST(PowerCatalog, EveryPowerPanelOpensByItsName) {
    const std::pair<const char*, QString> panels[] = {
        {"Power7Panel", Power7Panel::kTitle},
        {"Power12CPanel", Power12CPanel::kTitle},
        {"Meter3pPanel", Meter3pPanel::kTitle},
        {"Meter3p3wPanel", Meter3p3wPanel::kTitle},
        {"Power3chPanel", Power3chPanel::kTitle},
        {"Meter3pAlarmPanel", Meter3pAlarmPanel::kTitle},
        {"Power12APanel", Power12APanel::kTitle},
        {"Power12DPanel", Power12DPanel::kTitle},
        {"Safety3pPanel", Safety3pPanel::kTitle},
        {"Meter1pAlarmPanel", Meter1pAlarmPanel::kTitle},
        {"Power12BPanel", Power12BPanel::kTitle},
        {"PowerMulti12Panel", PowerMulti12Panel::kTitle},
        {"Power3pLoopPanel", Power3pLoopPanel::kTitle},
        {"Power3pLoop4Panel", Power3pLoop4Panel::kTitle},
    };
    PanelBench bench;
    bench.addStillModule(1, QStringLiteral("power7"));
    for (const auto& [name, title] : panels) {
        const PanelEntry* entry = findPanel(QLatin1String(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->title, title);
        QPointer<QWidget> panel = entry->make(bench.bench);
        EXPECT_EQ(panel->objectName(), QLatin1String(name));
        EXPECT_EQ(panel->windowTitle(), title);
        EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
        PanelBench::closePanel(panel);
        EXPECT_TRUE(panel.isNull());
    }
}

} // namespace
