// The DC meter panels against simulated DC meters.
#include "dc_panel_fixture.h"
#include "panels/dc/dc_meter_panels.h"
#include "sim_line/sim_port.h"

namespace {

template <typename P> class MeterTest : public DcPanelTest<P> {
protected:
    // Every meter panel is driven through the fixture with start register 0x0000 and 9 registers,
    // the same read the address test expects at 0x0000 with 9.
    explicit MeterTest(const char* profile) : DcPanelTest<P>(profile, 0x0000, 9) {}
};

class DcMeterPanelTest : public MeterTest<DcMeterPanel> {
protected:
    DcMeterPanelTest() : MeterTest("dcmeter") {}
};
class DcMeterHPanelTest : public MeterTest<DcMeterHPanel> {
protected:
    DcMeterHPanelTest() : MeterTest("dcmeterh") {}
};
class DcMeter2PanelTest : public MeterTest<DcMeter2Panel> {
protected:
    // DcMeter2Panel is run against the same "dcmeter" profile as DcMeterPanel.
    DcMeter2PanelTest() : MeterTest("dcmeter") {}
};

TEST_F(DcMeterPanelTest, DecodesSignedValuesAndEnergies) {
    setRegs(0x0000, {0xFF9C, 5000, 0x8000 | 100, 0x8000, 3600, 0, 7200});
    open();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("7339/7388/7383产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("500"));
    pollOnce();
    EXPECT_EQ(box(1), QStringLiteral("-5.0000"));     // 100 x 500 / 10000
    EXPECT_EQ(box(2), QStringLiteral("+10.0000"));    // 5000 x 20 / 10000
    EXPECT_EQ(box(3), QStringLiteral("-32668.0000")); // two's complement 0x8064
    // The energy checks take two registers each. With bit 31 set the value is negative, and with
    // the pair 0, 7200 it is positive.
    EXPECT_EQ(box(4), QStringLiteral("-10.0000"));    // bit 31 the sign: 3600 x 500 x 20 / 3600000
    EXPECT_EQ(box(5), QStringLiteral("+20.0000"));
    EXPECT_EQ(text(QStringLiteral("Text7(1)")), QStringLiteral("10"));
    // LabTX must count at least the one poll.
    EXPECT_GE(text(QStringLiteral("LabTX")).toInt(), 1);
}

TEST_F(DcMeterHPanelTest, SignAndMagnitudeAndFourAlarmWritesOfOneByte) {
    setRegs(0x0000, {0xFF9C});
    open();
    EXPECT_EQ(panel->windowTitle(), QString());
    pollOnce();
    // This panel reads bit 15 as the sign and the rest as the magnitude, and the window has no
    // title.
    EXPECT_EQ(box(1), QStringLiteral("-653.3600")); // 0x7F9C x 200 / 10000
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Command5")), nullptr);
    enterDebug();
    // The alarm threshold goes out as one byte, so 1000 sends nothing and 120 sends all four
    // writes from 0x012C to 0x012F.
    setText(panel, QStringLiteral("Text7(1)"), QStringLiteral("1000"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "a threshold above 255 does not fit";
    setText(panel, QStringLiteral("Text7(1)"), QStringLiteral("120"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::writeRegister(kAddress, 0x012C, 7),
                                 modbus::writeRegister(kAddress, 0x012D, 120),
                                 modbus::writeRegister(kAddress, 0x012E, 80),
                                 modbus::writeRegister(kAddress, 0x012F, 1)}));
}

TEST_F(DcMeterPanelTest, AlarmWritesAndThePulseFiledForThePoll) {
    open();
    pollOnce();
    // 70000 is refused with a single prompt.
    setText(panel, QStringLiteral("Txtmc"), QStringLiteral("70000"));
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(bench.prompter.prompts().size(), 1);
    const std::pair<const char*, std::uint16_t> pulses[] = {
        {"62580", 0xFF00}, {"200", 0x00C8}, {"300", 0x012C}};
    // The pulse write to 0x0130 is made during the next poll, not on the click, which is why
    // pollOnce runs before the frames are checked.
    for (const auto& [typed, word] : pulses) {
        bench.clearFrames();
        setText(panel, QStringLiteral("Txtmc"), QLatin1String(typed));
        click(panel, QStringLiteral("Command9"));
        pollOnce();
        EXPECT_TRUE(bench.framesReceived().contains(modbus::writeRegister(kAddress, 0x0130, word)))
            << typed;
    }
    enterDebug();
    // Unlike the H panel, this panel writes a threshold of 1000 as it is typed.
    setText(panel, QStringLiteral("Text7(2)"), QStringLiteral("1000"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    // Command5 writes 20 to 0x0131 and then 1 to 0x0132, and the echo shows the request bytes,
    // ">", then the reply.
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::writeRegister(kAddress, 0x012C, 7),
                                 modbus::writeRegister(kAddress, 0x012D, 10),
                                 modbus::writeRegister(kAddress, 0x012E, 1000),
                                 modbus::writeRegister(kAddress, 0x012F, 1),
                                 modbus::writeRegister(kAddress, 0x0131, 20),
                                 modbus::writeRegister(kAddress, 0x0132, 1)}));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("06 01 32> 01 06 01 32")));
}

TEST_F(DcMeterPanelTest, CalibrationCorrectionAndConfigurationWrites) {
    open();
    enterDebug();
    click(panel, QStringLiteral("Comv"));
    bench.run(100);
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("CE 0A 31> 01 CE 0A 31")));
    // The Comv reply is 18 bytes.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("18"));
    // Com57 and then Com40 leave "6c400000" in checkoutsendtxt.
    click(panel, QStringLiteral("Com57"));
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("6c400000"));
    bench.clearFrames();
    click(panel, QStringLiteral("Comfzjz"));
    click(panel, QStringLiteral("Command10"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("70000"));
    // The range 70000 sends nothing and leaves VoltageRange at 500. Only the Comfzjz frame and the
    // Command10 write are expected.
    click(panel, QStringLiteral("Command7"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{modbus::closedWithTail(QByteArray("\x01\xCE\x1A\x6C", 4),
                                                        QByteArray("\x40\x00\x00", 3)),
                                 modbus::writeRegisters(kAddress, 0x0056, {0x3838})}));
    EXPECT_EQ(bench.state.VoltageRange, 500) << "a range that does not fit changes nothing";
    // After the send, checkoutsendtxt is cut back to "6c".
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("6c"));
}

TEST_F(DcMeterPanelTest, AddressBoxRetargetsAndTheCheckBlocksDebug) {
    sim::Module* other = bench.addStillModule(12, QStringLiteral("dcmeter"));
    other->setReg(0x0000, 2500);
    bench.selectModule(kAddress);
    open();
    // Typing 12 into Text8(0) sends the poll to the module at address 12 only, whose 2500 gives
    // 2500 × 500 / 10000 = +125.0000.
    setText(panel, QStringLiteral("Text8(0)"), QStringLiteral("12"));
    bench.clearFrames();
    bench.run(400);
    EXPECT_TRUE(bench.framesReceived().contains(modbus::readRegisters(12, 0x0000, 9)));
    EXPECT_FALSE(bench.framesReceived().contains(modbus::readRegisters(kAddress, 0x0000, 9)));
    EXPECT_EQ(box(1), QStringLiteral("+125.0000"));
    // With CheAutodata ticked, Option1 is refused and the panel stays in Option2.
    click(panel, QStringLiteral("CheAutodata"));
    click(panel, QStringLiteral("Option1"));
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option2"));
    bench.run(400);
    EXPECT_EQ(text(QStringLiteral("ComVolt")), QStringLiteral("20"));
}

TEST_F(DcMeterPanelTest, AFailedReadCountsAnErrorAndKeepsTheValues) {
    setRegs(0x0000, {1000});
    open();
    pollOnce();
    bench.bus.remove(kAddress);
    bench.run(1000);
    // With no module, the box keeps 1000 × 500 / 10000 = +50.0000 and Laberr counts the failure.
    EXPECT_EQ(box(1), QStringLiteral("+50.0000"));
    EXPECT_GE(text(QStringLiteral("Laberr")).toInt(), 1);
}

TEST_F(DcMeter2PanelTest, RelaysSwitchTheChosenCoil) {
    open();
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("500"));
    // The relay buttons stay disabled until debug mode is entered.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    enterDebug();
    // Option3(2) chooses coil 2. Command11 turns it on (FF 00) and Command12 turns it off.
    click(panel, QStringLiteral("Option3(2)"));
    click(panel, QStringLiteral("Command11"));
    bench.run(100);
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral("FF 00> 01 05 00 02 FF 00")));
    click(panel, QStringLiteral("Command12"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{modbus::writeCoil(kAddress, 2, true),
                                                         modbus::writeCoil(kAddress, 2, false)}));
    EXPECT_TRUE(module->coil(2) == false);
    // This window awaits 22 bytes of its zero calibration; a meter that answers 18 is shown
    // when the 10 s limit ends the wait.
    click(panel, QStringLiteral("comi"));
    // The run goes past the 10 s limit so that the 18-byte reply is shown.
    bench.run(10500);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("18"));
}

TEST_F(DcMeterPanelTest, CommandsOverALinePacedAtItsSpeed) {
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    open();
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Com54"));
    click(panel, QStringLiteral("Com40"));
    click(panel, QStringLiteral("Comfzjz")); // the nine-byte frame with its CRC inside
    bench.run(500);
    // The nine-byte correction frame still gets an 8-byte reply on a paced line.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    setText(panel, QStringLiteral("Text7(5)"), QStringLiteral("30"));
    click(panel, QStringLiteral("Command8"));
    bench.run(1500);
    EXPECT_EQ(module->reg(0x0131), 30);
    // Text4 must be exactly 5 × 8 × 3 = 120 characters long.
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), 5 * 8 * 3);
}

} // namespace
