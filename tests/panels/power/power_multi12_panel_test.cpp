// PowerMulti12Panel against a simulated multifunction twelve-channel module: the decoding, the
// phase calibration at 45° around the typed neutral code, the relays served by the poll, the
// energy clear and the range switch.
#include <QCheckBox>

#include "panels/power/power_multi12_panel.h"
#include "power_panel_fixture.h"

namespace {

// Runs PowerMulti12Panel on the fixture with a 75-register poll. Boxes follow register numbers:
// box 1 is the frequency, box 2 the voltage, box 3 current 1, box 27 channel 1's power factor and
// box 38 channel 12's. Phase calibration therefore reads channel k's factor from box 26 + k. Phase
// codes go out as vendor frames with sub-code 0x2A and command 0x40 plus the channel. Relay
// requests are served as single-register writes during polling, and the energy clear and range
// switch are checked in debug mode.
class PowerMulti12PanelTest : public PowerPanelTest<PowerMulti12Panel> {
protected:
    PowerMulti12PanelTest() : PowerPanelTest("power-multi12", 75) {}

    // Channel 12 gives command 0x4C, the byte after 01 CE 2A in the echo checked below.
    QByteArray phaseFrame(int channel, std::uint8_t code) const {
        return vendor(0x2A, static_cast<std::uint8_t>(0x40 + channel), code, guard.second);
    }
    // A single-register write to the module at address 1, used for the relays and the range
    // switch.
    QByteArray written(std::uint16_t reg, std::uint16_t value) const {
        return modbus::writeRegister(kAddress, reg, value);
    }
};

TEST_F(PowerMulti12PanelTest, DecodesTheMapAndKeepsTheEnergiesOfTheLastGoodReply) {
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-75512/75832 多功能6路/12路单相功率产品测试窗口"));
    // Ranges 250 and 10 set the scale: 2500 / 10000 × 10 = 2.5 for I1 and -5000 / 10000 × 2500 =
    // -1250 for P1.
    setText(panel, QStringLiteral("Text1"), QStringLiteral("250"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("10"));
    setRegs(0, {0x0005, 0x8000 | 5001, 9200}); // switch input, F by magnitude, V
    setRegs(3, {2500});                        // I1
    setRegs(15, {0xEC78});                     // P1 backwards
    setRegs(27, {0x1B9F});                     // COS1 0.7071
    setRegs(50, {0xFFFF});                     // Q12
    setRegs(51, {0x0000, 0x0E10});             // energy 1: raw 3600
    pollOnce();
    // The frequency 0x8000 | 5001 drops bit 15 and reads 50.01, and energy is 3600 × 250 × 10 /
    // 3,600,000 = 2.5.
    const std::pair<int, const char*> expected[] = {
        {0, "5"},           {1, "50.01"},    {2, "230"},      {3, "2.5"},
        {15, "-1250.0000"}, {27, "+0.7071"}, {50, "-0.2500"}, {51, "2.5000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    setRegs(3, {5000});
    setRegs(51, {0x0000, 7200});
    // A long reply is counted as an error, and box 3 keeps 2.5 from the earlier good reply. Box 51
    // is expected at 7200 × 2500 / 3,600,000 = 5.0000.
    bench.bus.queueFault(sim::FaultKind::Long);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 5000));
    EXPECT_EQ(box(3), QStringLiteral("2.5"));
    EXPECT_EQ(box(51), QStringLiteral("5.0000"));
}

TEST_F(PowerMulti12PanelTest, PhaseCalibrationAtFortyFiveDegreesAroundTheTypedNeutral) {
    enterDebug();
    struct Case {
        const char* factor;
        const char* neutral;
        bool manual;
        std::uint8_t code;
    };
    // With neutral 24, a factor of 0.7071 sends 24 itself, while 0.7080 gives 20, 0.7000 gives 56
    // and 0.7200 gives 222. The code moves away from the neutral as the factor leaves 0.7071.
    // Ticking Check_Phase sends the typed neutral unchanged.
    const Case cases[] = {
        {"+0.7071", "24", false, 24}, {"+0.7080", "24", false, 20}, {"+0.7200", "24", false, 222},
        {"+0.7000", "24", false, 56}, {"+0.7071", "20", false, 20}, {"+0.9000", "30", true, 30},
    };
    for (const Case& c : cases) {
        bench.clearFrames();
        setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("12"));
        // The factor is typed into channel 12's box Text3(38), and the panel reads it from there.
        setText(panel, QStringLiteral("Text3(38)"), QLatin1String(c.factor));
        setText(panel, QStringLiteral("Txt_Phase"), QLatin1String(c.neutral));
        panel->control<QCheckBox>(QStringLiteral("Check_Phase"))->setChecked(c.manual);
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(700);
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{phaseFrame(12, c.code)}) << c.factor;
        // Every accepted case gets an 8-byte reply.
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8")) << c.factor;
    }
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("01 CE 2A 4C ")));

    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(700);
    EXPECT_EQ(text(QStringLiteral("Text4")), QString()) << "no reply leaves the echo empty";

    // A channel past twelve would read a reactive power as a power factor; a code past a byte
    // does not fit the frame.
    panel->control<QCheckBox>(QStringLiteral("Check_Phase"))->setChecked(false);
    const std::pair<const char*, const char*> refused[] = {
        {"13", "24"}, {"0", "24"}, {"1", "256"}, {"1", "x"}};
    // Channel 1 reads Text3(27), here exactly 0.7071, so only the channel and the neutral decide
    // these refusals.
    setText(panel, QStringLiteral("Text3(27)"), QStringLiteral("+0.7071"));
    for (const auto& [channel, neutral] : refused) {
        bench.clearFrames();
        bench.prompter.clear();
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(channel));
        setText(panel, QStringLiteral("Txt_Phase"), QLatin1String(neutral));
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(700);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << channel << neutral;
        EXPECT_EQ(promptTexts().size(), 1) << channel << neutral;
    }
    bench.prompter.clear();
    setText(panel, QStringLiteral("Txt_Phase"), QStringLiteral("24"));
    // A factor of 0.9000 lies too far from 45° for any code, so nothing is sent.
    setText(panel, QStringLiteral("Text3(27)"), QStringLiteral("+0.9000"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(700);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(promptTexts(),
              QStringList{QStringLiteral("相位偏差超出可校准范围,未发送相位校准命令！")});
}

TEST_F(PowerMulti12PanelTest, RelaysRequestedInOneTickAreBothServedAndFollowTheEcho) {
    pollOnce();
    bench.clearFrames();
    click(panel, QStringLiteral("Command8"));
    click(panel, QStringLiteral("Command8")); // one request however often pressed
    click(panel, QStringLiteral("Command11"));
    // Both relays are served within 3000 ms, and each caption changes only once its echo has come.
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Command11")) == QStringLiteral("继电器2分"); }, 3000));
    QList<QByteArray> writes;
    for (const QByteArray& frame : bench.framesReceived()) {
        if (frame != poll()) {
            writes << frame;
        }
    }
    // Each relay is one single-register write of 0x0F, to 0x00E8 and 0x00E9, in request order.
    EXPECT_EQ(writes, (QList<QByteArray>{written(0x00E8, 0x0F), written(0x00E9, 0x0F)}));
    EXPECT_EQ(text(QStringLiteral("Command8")), QStringLiteral("继电器1分"));
    EXPECT_EQ(module->reg(0x00E9), 0x0F);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));

    // No echo: the caption stays, the count says nothing came.
    bench.clearFrames();
    click(panel, QStringLiteral("Command8"));
    // The silence is queued only after a poll has gone out, so that poll is still answered.
    ASSERT_TRUE(bench.runUntil([&] { return polls() == 1; }, 3000));
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(1500);
    EXPECT_TRUE(bench.framesReceived().contains(written(0x00E8, 0)));
    EXPECT_EQ(text(QStringLiteral("Command8")), QStringLiteral("继电器1分"));
    // Labfhzj 0 shows no reply bytes came for the relay write.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("0"));
}

TEST_F(PowerMulti12PanelTest, EnergyClearAndRangeSwitchKeepTheModeTheyFound) {
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    bench.run(1000);
    // The 0 typed in Text7 is the range choice that Command5 writes to register 0x004F.
    setText(panel, QStringLiteral("Text7"), QStringLiteral("0"));
    click(panel, QStringLiteral("Command5"));
    bench.run(1500);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{framed("01 10 00 E0 00 01 02 00 00"), written(0x004F, 0)}));
    // Register 52, the low half of energy 1, is cleared, and no polls means debug mode stayed on.
    EXPECT_EQ(module->reg(52), 0);
    EXPECT_EQ(polls(), 0);
}

} // namespace
