// The demo bus as the workstation offers it: each module opens the panel its model code names,
// and that panel's poll finds every register it reads.
#include <gtest/gtest.h>

#include <QPointer>

#include "link/traffic_log.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/profiles.h"
#include "support/panel_bench.h"

namespace {

TEST(DemoBus, EveryModulesPanelPollsItWithoutErrors) {
    for (const sim::DemoModule& demo : sim::demoModules()) {
        SCOPED_TRACE(demo.profile.toStdString());
        PanelBench bench;
        for (const sim::DemoModule& m : sim::demoModules()) {
            bench.addModule(m.address, m.profile);
        }
        bench.selectModule(demo.address);
        const PanelEntry* entry = findPanel(panelForModel(bench.state.CurrentModel));
        if (!entry) {
            continue; // a model code no panel is made for
        }
        QPointer<QWidget> panel = entry->make(bench.bench);
        bench.log().clear();
        bench.run(5000);
        int replies = 0;
        QStringList failures;
        for (const TrafficEntry& e : bench.log().entries()) {
            if (e.direction != TrafficEntry::Direction::Received &&
                e.verdict == Verdict::Accepted) {
                continue;
            }
            if (e.verdict == Verdict::Accepted) {
                ++replies;
            } else if (e.verdict != Verdict::NotSent) {
                failures << trafficHexText(e.bytes) + QStringLiteral(" ") + trafficVerdictText(e);
            }
        }
        EXPECT_GT(replies, 0) << entry->name.toStdString();
        EXPECT_TRUE(failures.isEmpty()) << entry->name.toStdString() << ": "
                                        << failures.join(QStringLiteral("; ")).toStdString();
        PanelBench::closePanel(panel);
    }
}

} // namespace
