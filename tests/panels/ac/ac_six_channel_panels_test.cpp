// The six-channel AC panels against their simulated modules: the acquisition module's poll,
// its check by quantity, its phase calibration without power factors and its model-code write;
// the harmonic module's poll with its sticky energies, the calibration set it offers and
// refuses, the range write and the energy clear.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/ac/ac6_panel.h"
#include "panels/ac/ac_harmonic6_panel.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "panels/power/power_panel_fixture.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

// Drives the two six-channel AC panels against simulated modules. AcHarmonic6Panel runs through
// its own fixture at address 4; Ac6Panel runs through the shared PowerPanelTest fixture. Tests
// write registers, run the bench until Label16, the tick counter, reaches a count, then compare
// box and echo texts with the frames received. Debug-mode tests click Option1 and clear frames
// first, and prompts are answered through bench.prompter. The last test opens every six-channel
// model code from the catalog on its own bench.
constexpr std::uint8_t kSixChannelAddress = 4;

class AcHarmonic6PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The module exists before the panel is constructed, so the first tick finds it.
        module = bench.addStillModule(kSixChannelAddress, QStringLiteral("ac-harmonic6"));
        panel = new AcHarmonic6Panel(bench.bench);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    // Writes values to consecutive registers starting at first.
    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            module->setReg(first++, v);
        }
    }
    // Label16 counts ticks, and failed ticks count too (see the Ac6 short-reply case).
    bool ticksReach(int n) {
        return bench.runUntil([&] { return text(QStringLiteral("Label16")) == QString::number(n); },
                              5000);
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        // 1000 ms lets a tick in flight finish before its frames are cleared.
        bench.run(1000);
        bench.clearFrames();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<AcHarmonic6Panel> panel;
};

TEST_F(AcHarmonic6PanelTest, DecodesTheThirtyEightRegisters) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("75519H 6路谐波型产品测试窗口"));
    // Full scale on channel 1 shows 250 V. 1000 counts on channel 4 with range 5 show 0.5 A.
    // Register 6 holds 5000 hundredths, which show 50 Hz.
    setRegs(0, {0x2710, 0, 0, 0x03E8, 0, 0, 0x1388});
    setRegs(9, {0xFFFF});
    setRegs(12, {0x8000});
    setRegs(15, {0x2710});
    setRegs(18, {0x8000, 0x0001}); // the top bit of the high register is ignored
    // Box 22 shows register 26, box 25 register 29, and box 28 the pair at 32–33. Past the total
    // energy, the boxes sit four below their registers.
    setRegs(26, {0x0064});
    setRegs(29, {0x0064});
    setRegs(32, {0x0001, 0x86A0});
    // A further 50 ms lets the decoded reply be drawn.
    ASSERT_TRUE(ticksReach(1));
    bench.run(50);
    // -1 count shows -1 × 1250 / 10000 = -0.1250. 0x8000 shows -3.2768. 10000 counts in register
    // 15 show 3750, three times 1250. 100 counts show 12.5000. 0x0001:0x86A0 = 100000 thousandths
    // shows 100.0000.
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
    // Register pair 18–19 is the total energy; the pair at 32–33 is drawn in box 28.
    setRegs(18, {0, 1000});
    setRegs(32, {0, 1000});
    ASSERT_TRUE(ticksReach(1));
    setRegs(18, {0, 2000});
    setRegs(32, {0, 2000});
    // A full reply is address, function, count, 2 × 38 data bytes and 2 CRC bytes: 81 bytes.
    bench.bus.queueFault(sim::FaultKind::Short); // 80 bytes: nothing refreshed
    ASSERT_TRUE(ticksReach(2));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    // The short reply refreshed nothing, so the total stays at 1.0000.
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
    // The rated-value request, sub-command 0x31 with the guard pair.
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kSixChannelAddress, 0x1A, 0x31, guard.first, guard.second));
    const QString rated = text(QStringLiteral("Text4"));
    // The echo opens with the sub-function text rather than the request bytes, then the reply
    // follows after "=>".
    EXPECT_TRUE(rated.startsWith(QStringLiteral(" 26 1A 31 => 04 CE 1A 31")))
        << rated.toStdString();
    // No group markers here, unlike the Ac16 and Ac8 rated dumps.
    EXPECT_FALSE(rated.contains(QStringLiteral("路=>")));
    // A 60-byte reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("60"));

    // Phase A current 4.9 A on a 5 A range: coefficient 5 / 4.9 x 4194304 = 0x414E5E.
    setRegs(3, {9800});
    // Back to reading, so box 3 shows the 4.9 A the coefficient is computed from: 9800 counts on
    // range 5.
    click(panel, QStringLiteral("Option2"));
    ASSERT_TRUE(bench.runUntil([&] { return box(3) == QStringLiteral("4.9"); }, 3000));
    enterDebug();
    click(panel, QStringLiteral("Com75"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    // Only the top two bytes of 0x414E5E go out: 41 4E.
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kSixChannelAddress, 0x1A, 0x75, 0x41, 0x4E));
}

TEST_F(AcHarmonic6PanelTest, RangeWriteAndEnergyClear) {
    setText(panel, QStringLiteral("Text1"), QStringLiteral("300"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    // In one write, Command5 puts 300 = 0x012C and 5 into registers 0x53 and 0x54.
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().contains(
        modbus::writeRegisters(kSixChannelAddress, 0x0053, {0x012C, 0x0005})));
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("模块配置成功!"));
    // The shared state takes the new voltage range only after the write.
    EXPECT_EQ(bench.state.VoltageRange, 300);

    bench.clearFrames();
    // 70000 does not fit in 16 bits. It is refused before any frame, so its truncated form 0x1170
    // is never sent.
    setText(panel, QStringLiteral("Text1"), QStringLiteral("70000"));
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("数据超范围，应小于65536!"));
    EXPECT_FALSE(bench.framesReceived().contains(
        modbus::writeRegisters(kSixChannelAddress, 0x0053, {0x1170, 0x0005})));
    EXPECT_EQ(bench.state.VoltageRange, 300);

    // The total energy is 5000 before the clear.
    setRegs(18, {0, 5000});
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    bench.run(1000);
    // Command4 writes 0 to 0x0080. Since debug mode stopped the poll, this is the only frame.
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::writeRegisters(kSixChannelAddress, 0x0080, {0})});
    // The module's total energy low word is now cleared.
    EXPECT_EQ(module->reg(19), 0);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("041000800001"))
        << "the first six bytes without separators";
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option1")) << "the poll stays stopped";
}

// Gets bench, panel, pollOnce, setRegs, vendor and guard from PowerPanelTest.
class Ac6PanelTest : public PowerPanelTest<Ac6Panel> {
protected:
    Ac6PanelTest() : PowerPanelTest("ac6", 7) {}
    // Six channels at 10000 counts and 5000 hundredths of frequency: 250 V, 5 A and 50 Hz on the
    // default ranges.
    void benchAtFullScale() { setRegs(0, {10000, 10000, 10000, 10000, 10000, 10000, 5000}); }
    // True when the indexed box is drawn red.
    bool red(int index) const { return isRed(panel, QStringLiteral("Text3(%1)").arg(index)); }
};

TEST_F(Ac6PanelTest, DecodesSevenRegistersAndCountsEveryTick) {
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-75518/75513/75519 6路交流采集模块产品测试窗口"));
    // 0x83E8 with its sign bit dropped is 1000 counts, which shows 0.5 A.
    setRegs(0, {0x2710, 0, 0, 0x83E8, 0, 0, 0x1388});
    pollOnce();
    EXPECT_EQ(box(0), QStringLiteral("250"));
    EXPECT_EQ(box(3), QStringLiteral("0.5")) << "the sign bit is no part of the magnitude";
    EXPECT_EQ(box(6), QStringLiteral("50"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("1"));

    // 5000 would show 125, but only if the next read succeeds.
    setRegs(0, {0x1388});
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Label16")) == QStringLiteral("2"); }, 2000));
    // The failed read leaves 250 in place, yet Label16 still counts the tick.
    EXPECT_EQ(box(0), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

// On a wide screen the one column of boxes keeps to the width of the range boxes below it
// instead of stretching across the window.
TEST_F(Ac6PanelTest, ItsColumnOfBoxesDoesNotStretchAcrossAWideWindow) {
    panel->show();
    // 1800 px is far wider than the panel's range boxes.
    panel->resize(1800, panel->height());
    QCoreApplication::processEvents();
    auto* first = panel->findChild<QLineEdit*>(QStringLiteral("Text3(0)"));
    auto* currentRange = panel->findChild<QLineEdit*>(QStringLiteral("Text2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(currentRange, nullptr);
    // Right edge of the first value box, in panel coordinates.
    const int valuesEnd = first->mapTo(panel, QPoint(first->width(), 0)).x();
    // Within 50 px of the current range box's right edge, and under 400 px wide.
    EXPECT_LE(valuesEnd, currentRange->mapTo(panel, QPoint(currentRange->width(), 0)).x() + 50);
    EXPECT_LT(first->width(), 400);
}

TEST_F(Ac6PanelTest, AutomaticCheckJudgesChannelsAndFrequency) {
    benchAtFullScale();
    // Ticking CheAutodata also enables Fraline.
    click(panel, QStringLiteral("CheAutodata"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Fraline")));
    // Full scale passes: Text5 stays empty and no box turns red.
    pollOnce();
    EXPECT_EQ(text(QStringLiteral("Text5")), QString());
    for (int i = 0; i <= 6; ++i) {
        EXPECT_FALSE(red(i)) << i;
    }

    setRegs(1, {9980}); // channel 2: 249.5 V
    setRegs(5, {9980}); // channel 6: 4.99 A
    setRegs(6, {6500}); // 65 Hz
    pollOnce();
    // Text5 lists the out-of-limit channels. The frequency is flagged only in its own box, as 不正常.
    EXPECT_EQ(text(QStringLiteral("Text5")), QStringLiteral(" 2路电压超标 6路电流超标"));
    EXPECT_EQ(box(1), QStringLiteral("249.5超标"));
    EXPECT_EQ(box(5), QStringLiteral("4.99超标"));
    EXPECT_EQ(box(6), QStringLiteral("65不正常"));
    // Text4 lists each channel with its value, marking the failing one.
    EXPECT_TRUE(text(QStringLiteral("Text4")).endsWith(QStringLiteral(" 4:5 5:5 6:4.99超标")))
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_TRUE(red(1) && red(5) && red(6));
    // Channel 1 is still at full scale, so it stays uncoloured.
    EXPECT_FALSE(red(0));
}

TEST_F(Ac6PanelTest, PhaseCalibrationNeedsAHandTypedPhase) {
    pollOnce();
    enterDebug();
    for (const char* name : {"Comv", "comi", "comzbzj", "Command7", "FraOrder", "ComPhaseAngle"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("CheAutodata")));
    // ComN followed by ComPhaseAngle is refused with a prompt and sends nothing: this panel has no
    // power factor to calibrate against.
    click(panel, QStringLiteral("ComN"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_TRUE(promptTexts().last().startsWith(QStringLiteral("本产品没有功率因数显示")));

    // Check_Phase lets the typed hex "181A1C" go out as three bytes after sub-function 0x2A.
    click(panel, QStringLiteral("Check_Phase"));
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("181A1C"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::vendor(kAddress, 0x2A, 0x18, 0x1A, 0x1C)});
    // The reply is 6 bytes.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("6"));
}

TEST_F(Ac6PanelTest, ZeroCalibrationsAndCoefficientWrite) {
    setRegs(0, {9800}); // channel 1: 245 V on 250 V
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Comv"));
    bench.run(100);
    // Comv sends 0x0A 0x31 with the guard; its reply is 22 bytes.
    EXPECT_EQ(bench.lastFrame(), vendor(0x0A, 0x31, guard.first, guard.second));
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 CE 0A 31 =>01 CE 0A 31 ")))
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("22"));

    // After the cancel the last frame is still Comv's, so nothing new was sent.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), vendor(0x0A, 0x31, guard.first, guard.second));
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    // The accepted rated value echoes " 26 0A 37 =>", then the reply.
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 26 0A 37 => 01 CE 1A 31")))
        << text(QStringLiteral("Text4")).toStdString();

    // 250 / 245 x 4194304 = 0x414E5E
    click(panel, QStringLiteral("Com6C"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    // Comfzjz sends the top two bytes of 0x414E5E under 6C: 41 4E. 245 V on 250 is the same 0.98
    // ratio as 4.9 A on 5.
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 0x6C, 0x41, 0x4E));
}

TEST_F(Ac6PanelTest, ModelCodeWriteGivesThePowerMeterCode) {
    pollOnce();
    bench.clearFrames();
    // Command8 writes two registers at 0x0056.
    click(panel, QStringLiteral("Command8"));
    // The poll empties the echo box on its next tick: look as the reply comes in.
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Labfhzj")) == QStringLiteral("8"); }, 1000));
    // The 8-byte reply is dumped with a space before each byte.
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 01 10 00 56 00 02 A1 D8"))
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_TRUE(bench.framesReceived().contains(
        modbus::writeRegisters(kAddress, 0x0056, {0x3539, 0x3738})));
    // The module holds both written words.
    EXPECT_EQ(module->reg(0x0056), 0x3539);
    EXPECT_EQ(module->reg(0x0057), 0x3738);
}

TEST(AcSixChannelModels, EveryCodeOpensItsPanelOnItsModule) {
    // Each model code paired with the panel the catalog must give for it.
    const std::pair<const char*, const char*> codes[] = {
        {"755138", "Ac6Panel"},         {"755188", "Ac6Panel"},
        {"755198", "Ac6Panel"},         {"755199", "AcHarmonic6Panel"},
        {"755189", "AcHarmonic6Panel"}, {"755139", "AcHarmonic6Panel"},
        {"255199", "AcHarmonic6Panel"}, {"255189", "AcHarmonic6Panel"},
        {"255139", "AcHarmonic6Panel"}};
    for (const auto& [codeText, panelName] : codes) {
        const QString code = QLatin1String(codeText);
        EXPECT_EQ(panelForModel(code), QLatin1String(panelName)) << codeText;
        // A fresh bench per code, with that code's module at address 1.
        PanelBench bench;
        bench.addModule(1, code);
        bench.selectModule(1);
        const PanelEntry* entry = findPanel(panelForModel(code));
        ASSERT_NE(entry, nullptr) << code.toStdString();
        QPointer<QWidget> p = entry->make(bench.bench);
        ASSERT_TRUE(bench.runUntil(
            [&] { return textOf(p, QStringLiteral("Label16")) == QStringLiteral("2"); }, 5000));
        EXPECT_EQ(textOf(p, QStringLiteral("LabErr")), QStringLiteral("0"));
        EXPECT_FALSE(textOf(p, QStringLiteral("Text3(5)")).isEmpty());
        PanelBench::closePanel(p);
    }
}

} // namespace
