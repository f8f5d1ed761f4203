// Power3chPanel against a simulated three-channel power module.
#include "panels/power/power3ch_panel.h"
#include "power_panel_fixture.h"

namespace {

// Runs Power3chPanel on the fixture with a 22-register poll and checks what it decodes, sends and
// writes. A set sign bit on its own, 0x8000 in register 1, shows as 0. 0xEC78, which is -5000 as a
// signed 16-bit value, shows as -625.0000 in box 6. Phase calibration uses the power factor boxes
// that a poll filled, here from 7080 in registers 19 to 21, and sends one vendor frame with
// sub-code 0x2A. The range write sends 300 (0x012C) and 5 to register 0x0053, and the bench state
// follows. Command9 then sets Label16 back to 0.
class Power3chPanelTest : public PowerPanelTest<Power3chPanel> {
protected:
    Power3chPanelTest() : PowerPanelTest("power3ch", 22) {}
};

TEST_F(Power3chPanelTest, DecodesMagnitudesAndSignedValues) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("77519产品测试窗口"));
    setRegs(0, {9200, 0x8000, 0});
    setRegs(6, {0xEC78});
    setRegs(9, {5000});
    setRegs(12, {0xEC78});
    setRegs(15, {0xF000});
    setRegs(18, {5000, 8660});
    pollOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "230"},      {1, "0"},          {6, "-625.0000"}, {9, "+125.0000"},
        {12, "-2.5000"}, {15, "-512.0000"}, {18, "50"},       {19, "+0.8660"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
}

TEST_F(Power3chPanelTest, PhaseCalibrationReadsItsOwnPowerFactorBoxes) {
    setRegs(19, {7080, 7080, 7080});
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x2A, 21, 20, 20)});
}

TEST_F(Power3chPanelTest, RangeValueWriteAndCounterReset) {
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("量程值写入"));
    enterDebug();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("300"));
    click(panel, QStringLiteral("Command5"));
    bench.run(500);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{framed("01 10 00 53 00 02 04 01 2C 00 05")});
    EXPECT_EQ(bench.state.VoltageRange, 300);
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("0"));
}

} // namespace
