// Meter3p3wPanel polling a meter whose replies are often spoiled on the line. Its energies may be
// refreshed by a reply that failed only its length test, so they are the boxes a corrupted reply
// could reach: none of them may ever move on a meter whose energies stand still.
#include <gtest/gtest.h>

#include <QPointer>
#include <cstdio>

#include "link/traffic_log.h"
#include "panels/power/meter3p3w_panel.h"
#include "support/panel_bench.h"

namespace {

constexpr std::uint8_t kStickyAddress = 1;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kReplies = 2000;
#else
constexpr int kReplies = 20000;
#endif

TEST(StickySoak, NoSpoiledReplyMovesAnEnergy) {
    PanelBench bench;
    bench.addStillModule(kStickyAddress, QStringLiteral("meter3p3w"));
    QPointer<Meter3p3wPanel> panel = new Meter3p3wPanel(bench.bench);
    QStringList energyBoxes;
    for (const ReadBlock& block : panel->definition().blocks) {
        for (const Field& field : block.fields) {
            if (field.sticky) {
                energyBoxes << field.box;
            }
        }
    }
    ASSERT_FALSE(energyBoxes.isEmpty());
    const auto shown = [&] {
        QStringList texts;
        for (const QString& box : energyBoxes) {
            texts << textOf(panel, box);
        }
        return texts;
    };
    ASSERT_TRUE(
        bench.runUntil([&] { return !textOf(panel, energyBoxes.first()).isEmpty(); }, 2000));
    const QStringList truth = shown();

    bench.bus.setFaultPlan({.rate = 0.5,
                            .randomKinds = {sim::FaultKind::BadCrc, sim::FaultKind::WrongAddress,
                                            sim::FaultKind::Long, sim::FaultKind::Short},
                            .lateMs = 0,
                            .seed = 11});
    setText(panel, QStringLiteral("Text6"), QStringLiteral("1"));
    click(panel, QStringLiteral("Check1"));
    int replies = 0;
    int moved = 0;
    QObject::connect(&bench.log(), &TrafficLog::appended, &bench.log(),
                     [&](const TrafficEntry& entry) {
                         if (entry.direction == TrafficEntry::Direction::Received) {
                             ++replies;
                             moved += shown() != truth;
                         }
                     });
    while (replies < kReplies) {
        bench.run(1000);
    }
    PanelBench::closePanel(panel);
    std::printf("sticky soak: %d replies, %d faults\n", replies, bench.bus.faultsInjected());
    EXPECT_GT(bench.bus.faultsInjected(), replies / 3);
    EXPECT_EQ(moved, 0);
}

} // namespace
