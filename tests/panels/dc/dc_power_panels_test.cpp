// DcPower8Panel and DcPower4Panel against simulated DC power modules.
#include <QCheckBox>

#include "dc_panel_fixture.h"
#include "panels/dc/dc_power_panels.h"
#include "sim_line/sim_port.h"
#include "workbench/prompter.h"

namespace {

// Both fixtures start from the same first poll, 56 registers from 0x0000, so polls() counts the
// same request for either profile.
class DcPower8PanelTest : public DcPanelTest<DcPower8Panel> {
protected:
    DcPower8PanelTest() : DcPanelTest("dcpower8", 0x0000, 56) {}
};

class DcPower4PanelTest : public DcPanelTest<DcPower4Panel> {
protected:
    DcPower4PanelTest() : DcPanelTest("dcpower4", 0x0000, 56) {}
};

// The fixed boxes show the default range 250 and the channel code 6C as soon as the panel opens,
// before any tick; the value boxes are only filled by the first whole poll.
TEST_F(DcPower8PanelTest, DecodesVoltageCurrentPowerAndEnergy) {
    setRegs(0x0000, {0xFF9C});         // -100 x 250 / 10000
    setRegs(0x0008, {0x1388});         // 5000 x 10 / 10000
    setRegs(0x0010, {0x0064});         // 100 x 250 x 10 / 10000
    setRegs(0x0018, {0x8000, 0x0E10}); // bit 31 cleared: 3600 x 2500 / 1000 / 3600
    open();
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("6C"));
    pollOnce();
    // 0xFF9C is -100 as a signed word, and -100 x 250 / 10000 = -2.5; the voltage, current and
    // power boxes carry a plus sign on positive values, the energy box at 24 does not.
    EXPECT_EQ(box(0), QStringLiteral("-2.5000"));
    EXPECT_EQ(box(8), QStringLiteral("+5.0000"));
    EXPECT_EQ(box(16), QStringLiteral("+25.0000"));
    // 0x80000E10 with bit 31 cleared is 3600, and 3600 x 2500 / 1000 / 3600 = 2.5.
    EXPECT_EQ(box(24), QStringLiteral("2.5000"));

    // A long reply still brings the energies; the other boxes keep their values.
    setRegs(0x0000, {0x0064});
    // 7200 doubles the energy to 5.0000, while 0x0064 would turn box 0 into +2.5000, so the two
    // checks below tell which part of the long reply the panel took.
    setRegs(0x0018, {0x0000, 0x1C20});
    // The fault lengthens the next reply; LabErr reaching 1 is the sign that the faulty reply has
    // been handled.
    bench.bus.queueFault(sim::FaultKind::Long);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 5000));
    EXPECT_EQ(box(0), QStringLiteral("-2.5000"));
    EXPECT_EQ(box(24), QStringLiteral("5.0000"));
}

TEST_F(DcPower8PanelTest, TheAutomaticCheckJudgesEachChannel) {
    // 0x2710 is 10000 and 0x2454 is 9300, so only channel 2 falls short and its box turns red.
    setRegs(0x0000, {0x2710, 0x2454}); // channel 1 at full voltage, channel 2 at 93 %
    open();
    child<QCheckBox>(panel, QStringLiteral("CheAutodata"))->click();
    pollOnce();
    EXPECT_FALSE(isRed(panel, QStringLiteral("Text3(0)")));
    EXPECT_TRUE(isRed(panel, QStringLiteral("Text3(1)")));
    // With the automatic check running, a click on Option1 leaves the panel reading.
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(panel->isReading());
}

TEST_F(DcPower8PanelTest, CommandsSendTheirFramesAndRefuseBadValues) {
    open();
    // Command5 can be used before debug mode is entered.
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command5")));
    enterDebug();
    // ComI3 and ComV3 put nothing on the line; they only fill the code box, first 5 and then 6,
    // which is why the frame list below has no frame for them.
    click(panel, QStringLiteral("ComI3"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("5"));
    click(panel, QStringLiteral("ComV3"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("6"));
    click(panel, QStringLiteral("comi"));
    // Comfzjz takes the code 6 left by ComV3; Command7 then sends the Txt_Phase value 24 where the
    // first guard byte would go.
    click(panel, QStringLiteral("Comfzjz"));
    click(panel, QStringLiteral("Command7"));
    child<QCheckBox>(panel, QStringLiteral("Check_Phase"))->setChecked(true);
    setText(panel, QStringLiteral("Txt_Phase"), QStringLiteral("30"));
    // With Check_Phase on, the phase frame carries 0x40 plus the channel code, so code 6 gives
    // 0x46, followed by the typed 30.
    click(panel, QStringLiteral("ComPhaseAngle"));
    setText(panel, QStringLiteral("Text7"), QStringLiteral("0"));
    // Text7 0 selects single-polarity measurement and is written straight to register 0x004E.
    click(panel, QStringLiteral("Command5"));
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::vendor(kAddress, 0x0A, 0x30, guard.first, guard.second),
                                 modbus::vendor(kAddress, 0x1A, 6, guard.first, guard.second),
                                 modbus::vendor(kAddress, 0x1A, 0x37, 24, guard.second),
                                 modbus::vendor(kAddress, 0x2A, 0x46, 30, guard.second),
                                 modbus::writeRegister(kAddress, 0x004E, 0)}));
    EXPECT_EQ(module->reg(0x004E), 0);

    // Each refusal names the box to fill, what is typed there, the button to click and whether
    // Check_Phase is on.
    const struct {
        const char* box;
        const char* typed;
        const char* button;
        bool manual;
    } refusals[] = {
        {"checkoutsendtxt", "6C", "Comfzjz", false}, {"checkoutsendtxt", "25", "Comfzjz", false},
        {"Text7", "2", "Command5", false},           {"Txt_Phase", "300", "ComPhaseAngle", true},
        {"Txt_Phase", "30", "ComPhaseAngle", false}, // no power factor to compute one from
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(std::string(r.button) + " " + r.typed);
        bench.clearFrames();
        // The code box and Text7 are reset to accepted values first, so the typed value is the
        // only bad input in each round.
        setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("3"));
        setText(panel, QStringLiteral("Text7"), QStringLiteral("1"));
        child<QCheckBox>(panel, QStringLiteral("Check_Phase"))->setChecked(r.manual);
        setText(panel, QLatin1String(r.box), QLatin1String(r.typed));
        click(panel, QLatin1String(r.button));
        // 600 ms leaves time for a frame to go out, and none may: 6C and 25 are codes Comfzjz does
        // not take, Text7 takes only 0 or 1, and 300 is refused as a manual phase.
        bench.run(600);
        EXPECT_TRUE(bench.framesReceived().isEmpty());
    }
}

// Register 0x0038 shows in box 20 and 0x003C in box 24: 0xFF9C gives -2.5000 and 5000 gives
// +5.0000; 0x000C and 0x000D hold the energy 3600, shown as 2.5000.
TEST_F(DcPower4PanelTest, FourChannelsAndTheFurtherValues) {
    setRegs(0x0004, {0x1388});
    setRegs(0x000C, {0x0000, 0x0E10});
    setRegs(0x0038, {0xFF9C});
    setRegs(0x003C, {0x1388});
    open();
    pollOnce();
    EXPECT_EQ(box(4), QStringLiteral("+5.0000"));
    EXPECT_EQ(box(12), QStringLiteral("2.5000"));
    EXPECT_EQ(box(20), QStringLiteral("-2.5000"));
    EXPECT_EQ(box(24), QStringLiteral("+5.0000"));
    // comzbzj and Command12 stay disabled until the panel leaves reading.
    EXPECT_FALSE(enabled(panel, QStringLiteral("comzbzj")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command12")));

    click(panel, QStringLiteral("Option1"));
    bench.run(20000);
    EXPECT_FALSE(panel->isReading());
    EXPECT_TRUE(enabled(panel, QStringLiteral("comzbzj")));
    module->setReg(0x0038, 0x0064);
    bench.clearFrames();
    // Command12 reads once on demand: the new 0x0064, that is 100, shows as +2.5000, with exactly
    // two frames recorded.
    click(panel, QStringLiteral("Command12"));
    EXPECT_EQ(box(20), QStringLiteral("+2.5000"));
    EXPECT_EQ(bench.framesReceived().size(), 2);
}

TEST_F(DcPower4PanelTest, WritesAndTheManualCorrection) {
    open();
    click(panel, QStringLiteral("Option1"));
    bench.run(20000);
    bench.clearFrames();
    click(panel, QStringLiteral("Command5"));
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("写入成功"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("300"));
    // 70000 does not fit a register, so this first Command8 sends nothing; only the write with 20
    // appears in the frame list.
    setText(panel, QStringLiteral("Text2"), QStringLiteral("70000"));
    click(panel, QStringLiteral("Command8"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("20"));
    click(panel, QStringLiteral("Command8"));
    EXPECT_EQ(bench.state.CurrentRange, 20);
    EXPECT_FALSE(panel->isReading()); // the range write leaves the mode as it was

    child<QCheckBox>(panel, QStringLiteral("Check_Phase"))->setChecked(true);
    // With Check_Phase on, the typed hex goes out as its own bytes after 01 CE 2A 37; the box then
    // keeps only the first byte 03, and Labfhzj shows 10.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("034A1B2C"));
    click(panel, QStringLiteral("Comfzjz"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("03"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("10"));
    // The box now holds only 03, with no coefficient bytes after it to send.
    click(panel, QStringLiteral("Comfzjz")); // no coefficient: refused
    child<QCheckBox>(panel, QStringLiteral("Check_Phase"))->setChecked(false);
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("3"));
    click(panel, QStringLiteral("Comfzjz"));
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::writeRegister(kAddress, 0x0057, 0x3838),
                                 modbus::writeRegisters(kAddress, 0x0053, {300, 20}),
                                 framed("01 CE 2A 37 03 4A 1B 2C"),
                                 modbus::vendor(kAddress, 0x1A, 3, guard.first, guard.second)}));
}

TEST_F(DcPower8PanelTest, PollAndCalibrationOnAPacedLine) {
    // At line speed each frame takes real line time, so pollOnce with a 5000 ms limit checks that
    // a whole tick still fits in that time.
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    setRegs(0x0000, {0x2710});
    open();
    pollOnce(5000);
    // 0x2710 is 10000, and 10000 x 250 / 10000 = 250.
    EXPECT_EQ(box(0), QStringLiteral("+250.0000"));
    enterDebug();
    click(panel, QStringLiteral("Comv"));
    // Labfhzj shows 26, the reply length the command table gives for Comv on this panel.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("26"));
}

} // namespace
