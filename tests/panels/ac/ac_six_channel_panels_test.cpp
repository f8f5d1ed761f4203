// The six-channel AC panels against their simulated modules: the harmonic module's poll with
// its sticky energies, the calibration set it offers and refuses, the range write and the
// energy clear.
#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/ac/ac_harmonic6_panel.h"
#include "panels/framework/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

constexpr std::uint8_t kAddress = 4;

class AcHarmonic6PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("ac-harmonic6"));
        panel = new AcHarmonic6Panel(bench.bench);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            module->setReg(first++, v);
        }
    }
    bool ticksReach(int n) {
        return bench.runUntil([&] { return text(QStringLiteral("Label16")) == QString::number(n); },
                              5000);
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        bench.run(1000);
        bench.clearFrames();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<AcHarmonic6Panel> panel;
};

TEST_F(AcHarmonic6PanelTest, DecodesTheThirtyEightRegisters) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("75519H 6路谐波型产品测试窗口"));
    setRegs(0, {0x2710, 0, 0, 0x03E8, 0, 0, 0x1388});
    setRegs(9, {0xFFFF});
    setRegs(12, {0x8000});
    setRegs(15, {0x2710});
    setRegs(18, {0x8000, 0x0001}); // the top bit of the high register is ignored
    setRegs(26, {0x0064});
    setRegs(29, {0x0064});
    setRegs(32, {0x0001, 0x86A0});
    ASSERT_TRUE(ticksReach(1));
    bench.run(50);
    const std::pair<int, const char*> expected[] = {
        {0, "250"},         {3, "0.5"},     {6, "50"},        {9, "-0.1250"},   {12, "-3.2768"},
        {15, "+3750.0000"}, {18, "0.0010"}, {22, "+12.5000"}, {25, "+12.5000"}, {28, "100.0000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
}

TEST_F(AcHarmonic6PanelTest, TotalEnergiesFollowEveryFullLengthReply) {
    setRegs(18, {0, 1000});
    setRegs(32, {0, 1000});
    ASSERT_TRUE(ticksReach(1));
    setRegs(18, {0, 2000});
    setRegs(32, {0, 2000});
    bench.bus.queueFault(sim::FaultKind::Short); // 80 bytes: nothing refreshed
    ASSERT_TRUE(ticksReach(2));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    EXPECT_EQ(box(18), QStringLiteral("1.0000"));
    bench.bus.queueFault(sim::FaultKind::Long); // 82 bytes: the totals are redrawn
    ASSERT_TRUE(ticksReach(3));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("2"));
    EXPECT_EQ(box(18), QStringLiteral("2.0000"));
    EXPECT_EQ(box(28), QStringLiteral("1.0000")) << "the phase energies wait for an exact reply";
}

TEST_F(AcHarmonic6PanelTest, CalibrationSetWithoutTheZeroAndInitialPhaseButtons) {
    enterDebug();
    for (const char* name : {"comzbzj", "FraOrder", "ComPhaseAngle"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    for (const char* name : {"comi", "Command7", "Comfzjz", "CheAutodata"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Comv")), nullptr);

    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    const GuardPair guard = calibrationGuard();
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kAddress, 0x1A, 0x31, guard.first, guard.second));
    const QString rated = text(QStringLiteral("Text4"));
    EXPECT_TRUE(rated.startsWith(QStringLiteral(" 26 1A 31 => 04 CE 1A 31")))
        << rated.toStdString();
    EXPECT_FALSE(rated.contains(QStringLiteral("路=>")));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("60"));

    // Phase A current 4.9 A on a 5 A range: coefficient 5 / 4.9 x 4194304 = 0x414E5E.
    setRegs(3, {9800});
    click(panel, QStringLiteral("Option2"));
    ASSERT_TRUE(bench.runUntil([&] { return box(3) == QStringLiteral("4.9"); }, 3000));
    enterDebug();
    click(panel, QStringLiteral("Com75"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kAddress, 0x1A, 0x75, 0x41, 0x4E));
}

TEST_F(AcHarmonic6PanelTest, RangeWriteAndEnergyClear) {
    setText(panel, QStringLiteral("Text1"), QStringLiteral("300"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().contains(
        modbus::writeRegisters(kAddress, 0x0053, {0x012C, 0x0005})));
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("模块配置成功!"));
    EXPECT_EQ(bench.state.VoltageRange, 300);

    bench.clearFrames();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("70000"));
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("数据超范围，应小于65536!"));
    EXPECT_FALSE(bench.framesReceived().contains(
        modbus::writeRegisters(kAddress, 0x0053, {0x1170, 0x0005})));
    EXPECT_EQ(bench.state.VoltageRange, 300);

    setRegs(18, {0, 5000});
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::writeRegisters(kAddress, 0x0080, {0})});
    EXPECT_EQ(module->reg(19), 0);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("041000800001"))
        << "the first six bytes without separators";
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option1")) << "the poll stays stopped";
}

TEST(AcSixChannelModels, EveryCodeOpensItsPanelOnItsModule) {
    for (const QString code : {"755199", "755189", "755139", "255199", "255189", "255139"}) {
        EXPECT_EQ(panelForModel(code), QStringLiteral("AcHarmonic6Panel")) << code.toStdString();
        PanelBench bench;
        bench.addModule(1, code);
        bench.selectModule(1);
        const PanelEntry* entry = findPanel(panelForModel(code));
        ASSERT_NE(entry, nullptr) << code.toStdString();
        QPointer<QWidget> p = entry->make(bench.bench);
        ASSERT_TRUE(bench.runUntil(
            [&] { return textOf(p, QStringLiteral("Label16")) == QStringLiteral("2"); }, 5000));
        EXPECT_EQ(textOf(p, QStringLiteral("LabErr")), QStringLiteral("0"));
        EXPECT_FALSE(textOf(p, QStringLiteral("Text3(15)")).isEmpty());
        PanelBench::closePanel(p);
    }
}

} // namespace
