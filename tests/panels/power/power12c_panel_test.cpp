// Power12CPanel against a simulated twelve-channel power module.
#include "panels/power/power12c_panel.h"
#include "power_panel_fixture.h"

namespace {

class Power12CPanelTest : public PowerPanelTest<Power12CPanel> {
protected:
    Power12CPanelTest() : PowerPanelTest("power12c", 73) {}
};

// Poll interval 200 ms, ranges 250 V and 32 A, and phase value 20 are the defaults. ComPhaseAngle
// stays disabled even in debug mode.
TEST_F(Power12CPanelTest, OpensWithItsDesignRanges) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75377 12路单相功率产品测试窗口"));
    EXPECT_EQ(panel->pollInterval(), 200);
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("32"));
    EXPECT_EQ(text(QStringLiteral("Txt_Phase")), QStringLiteral("20"));
    EXPECT_EQ(text(QStringLiteral("Comphase")), QStringLiteral("0 "));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Fraphase")));
    enterDebug();
    for (const char* name :
         {"comi", "Comv", "Comfzjz", "comzbzj", "Command7", "Command10", "FraOrder"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
}

TEST_F(Power12CPanelTest, DecodesFromBoxZero) {
    // Box 0 is the frequency with bit 15 dropped: 0x9388 becomes 5000, which shows 50. V1 9200 on
    // 250 V shows 230, and I1 3125 on 32 A is 10.
    setRegs(0, {0x9388});         // frequency without its sign bit: 50.00 Hz
    setRegs(1, {9200});           // V1
    setRegs(13, {3125});          // I1: 10 A on 32 A
    // P12 -5000 gives -0.5 × 250 × 32 = -4000. Energy 12 in registers 71 and 72, raw 28800, gives
    // 28800 / 3600 × 8000 / 1000 = 64.
    setRegs(36, {0xEC78});        // P12 backwards
    setRegs(48, {0xF63C});        // PF12 -0.2500
    setRegs(71, {0x8000, 28800}); // energy 12, bit 31 ignored
    pollOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "50"}, {1, "230"}, {13, "10"}, {36, "-4000.0000"}, {48, "-0.2500"}, {60, "64.0000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
}

TEST_F(Power12CPanelTest, ChannelButtonsAndTheCalibrationFamily) {
    enterDebug();
    // Current buttons enter 2n − 1 and voltage buttons 2n for channel n (I3 gives 5, V12 gives
    // 24).
    const std::pair<const char*, const char*> buttons[] = {
        {"ComI1", "1"}, {"ComV1", "2"}, {"ComI3", "5"}, {"ComV12", "24"}, {"ComI12", "23"}};
    for (const auto& [button, value] : buttons) {
        click(panel, QLatin1String(button));
        EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QLatin1String(value)) << button;
    }
    // One command at a time: the others wait until its reply is in.
    for (const char* button : {"Comfzjz", "comi", "Command7"}) {
        click(panel, QLatin1String(button));
        // Only the first command's frame goes out in the 100 ms after each pair of presses.
        // Command7 sends 0x37 with the phase value 20 from Txt_Phase.
        click(panel, QStringLiteral("comi"));
        bench.run(100);
    }
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{vendor(0x1A, 23, guard.first, guard.second),
                                 vendor(0x0A, 0x30, guard.first, guard.second),
                                 vendor(0x1A, 0x37, 20, guard.second)}));
}

TEST_F(Power12CPanelTest, EnergyClearInDebugModeLeavesThePollStopped) {
    enterDebug();
    // Energy clear writes 0 to 0x00E0, Labfhzj counts the 8-byte reply, and module register 50 is
    // zeroed.
    click(panel, QStringLiteral("Command4"));
    bench.run(2000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{framed("01 10 00 E0 00 01 02 00 00")});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(module->reg(50), 0);
}

TEST_F(Power12CPanelTest, DebugBoxCanBeHiddenAndShownAgain) {
    QWidget* debugBox = child(panel, QStringLiteral("Frame3"));
    // Command5 toggles Frame3 and switches its own caption to match.
    click(panel, QStringLiteral("Command5"));
    EXPECT_TRUE(debugBox->isHidden());
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("打开调试窗口"));
    click(panel, QStringLiteral("Command5"));
    EXPECT_FALSE(debugBox->isHidden());
    EXPECT_EQ(text(QStringLiteral("Command5")), QStringLiteral("隐藏调试窗口"));
}

} // namespace
