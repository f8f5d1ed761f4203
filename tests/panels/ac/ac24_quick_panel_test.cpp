// Ac24QuickPanel: a fast read-only poll, ranges by groups of six.
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/ac/ac24_quick_panel.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

// Slave address of the simulated module read by the quick panel.
constexpr std::uint8_t kQuickAddress = 3;

TEST(Ac24QuickPanel, OneTypedRangeServesEveryGroup) {
    PanelBench bench;
    sim::Module* module = bench.addStillModule(kQuickAddress, QStringLiteral("ac24"));
    for (std::uint16_t r = 0; r < 24; ++r) {
        module->setReg(r, 0x2710);
    }
    QPointer<QWidget> panel = new Ac24QuickPanel(bench.bench);
    EXPECT_EQ(panel->windowTitle(), Ac24QuickPanel::kTitle);
    // Typing a range in Text1(0) copies it into Text0, Text2 and Text4. With every register at
    // 0x2710 = 10000, each channel shows 10000 × 5 / 10000 = 5.0000.
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("5"));
    for (const char* box : {"Text0", "Text2", "Text4"}) {
        EXPECT_EQ(textOf(panel, QLatin1String(box)), QStringLiteral("5"));
    }
    // The quick poll fires every 80 ms: nothing by 79 ms, one read of all 24 registers by 99 ms.
    bench.run(79);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    bench.run(20);
    EXPECT_EQ(bench.lastFrame(), modbus::readRegisters(kQuickAddress, 0x0000, 24));
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(textOf(panel, QStringLiteral("Text3(%1)").arg(i)), QStringLiteral("5.0000")) << i;
    }
    EXPECT_EQ(textOf(panel, QStringLiteral("Label1")),
              QStringLiteral("12路24系列电压电流采集器测试"))
        << "a poll without counters touches no label";
    // Text4 sets only the last group of six. Index 17 keeps range 5, and index 18, the start of
    // that group (18 = 3 × 6), shows 10000 × 250 / 10000.
    setText(panel, QStringLiteral("Text4"), QStringLiteral("250"));
    bench.run(80);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(17)")), QStringLiteral("5.0000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(18)")), QStringLiteral("250.0000"));
    PanelBench::closePanel(panel);
}

TEST(Ac24QuickPanel, AShortReplyChangesNothing) {
    PanelBench bench;
    sim::Module* module = bench.addStillModule(kQuickAddress, QStringLiteral("ac24"));
    module->setReg(0, 100);
    QPointer<QWidget> panel = new Ac24QuickPanel(bench.bench);
    bench.run(100);
    // Register 0 is 100 and the default range gives 2.5000, the baseline before the fault.
    ASSERT_EQ(textOf(panel, QStringLiteral("Text3(0)")), QStringLiteral("2.5000"));
    module->setReg(0, 200);
    bench.bus.queueFault(sim::FaultKind::Short);
    // The short reply is dropped silently: no prompt, and the old value stays until the next good
    // poll shows 200 as 5.0000.
    bench.run(350); // waits out the 0.3 s limit
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(0)")), QStringLiteral("2.5000"));
    EXPECT_TRUE(bench.prompter.prompts().isEmpty());
    bench.run(200);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(0)")), QStringLiteral("5.0000"));
    PanelBench::closePanel(panel);
}

} // namespace
