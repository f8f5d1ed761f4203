// Meter3pPanel against a simulated three-phase four-wire meter, with the three-phase
// calibration set the meters share.
#include "panels/power/meter3p_panel.h"
#include "power_panel_fixture.h"

namespace {

// setFactors loads three consecutive registers from 10, which this panel decodes as the phase A, B
// and C power factors (7071 reads as 0.7071).
class Meter3pPanelTest : public PowerPanelTest<Meter3pPanel> {
protected:
    Meter3pPanelTest() : PowerPanelTest("meter3p", 36) {}

    void setFactors(std::uint16_t a, std::uint16_t b, std::uint16_t c) { setRegs(10, {a, b, c}); }
    // tick sets a check box by object name through setChecked, so handlers of its toggled state
    // run without a mouse click.
    void tick(const char* name, bool on) {
        child<QAbstractButton>(panel, QLatin1String(name))->setChecked(on);
    }
};

TEST_F(Meter3pPanelTest, DecodesPhaseAndTotalQuantitiesWithTheFactorThree) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("75597产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("5"));
    // Full scale is 10000 on the 250 V range, so 8800 shows 220 and 10000 shows 250. 0x8000 on
    // phase B shows 0 rather than a negative voltage.
    setRegs(0, {8800, 0x8000, 10000}); // voltages; B's sign bit is no sign
    // Frequency is in hundredths, so 5000 shows 50. 0xEC78 is -5000 as a signed word, and phase
    // power scales to 250 V × 5 A, so -0.5 × 1250 = -625.
    setRegs(6, {5000, 0xEC78});        // 50 Hz; Pa backwards
    setRegs(10, {0xEC78});             // PFa
    // Totals carry the factor three: 5000 gives 0.5 × 1250 × 3 = 1875, and 0xFFFF (-1) on total Q
    // gives -0.375. Power factors show four decimals with an explicit sign.
    setRegs(13, {5000, 0xFFFF, 9999}); // total P, total Q, total PF
    // Energies are 32-bit pairs, high word first. Raw 3600 at 250 V and 5 A shows 3600 / 3600 ×
    // 1250 / 1000 = 1.25 in box 18, with no factor three and no sign. Raw 7200 on phase A shows
    // 2.5 in box 23.
    setRegs(20, {0, 3600});            // -kWh
    // QA lands in box 20: -1 scaled by 1250 is -0.125.
    setRegs(24, {0xFFFF});             // QA
    setRegs(30, {0, 7200});            // +kWh of phase A
    pollOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "220"},       {1, "0"},        {2, "250"},         {6, "50"},
        {7, "-625.0000"}, {10, "-0.5000"}, {13, "+1875.0000"}, {14, "-0.3750"},
        {15, "+0.9999"},  {18, "1.2500"},  {20, "-0.1250"},    {23, "2.5000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    // Label16 counts poll ticks, so one pollOnce leaves it at 1.
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("1"));
}

// A tick whose reply fails still counts in Label16 and adds one to LabErr. Only the total energies
// are redrawn with the new range; the phase energies keep their last good value.
TEST_F(Meter3pPanelTest, AFailedTickCountsOnceAndRedrawsOnlyTheTotalEnergies) {
    setRegs(16, {0, 3600});
    setRegs(30, {0, 3600});
    pollOnce();
    // Raising the current range to 10 A doubles the energy scale. The total in box 16 (raw 3600)
    // goes from 1.25 to 2.5, while box 23 stays at 1.25.
    setText(panel, QStringLiteral("Text2"), QStringLiteral("10"));
    bench.bus.queueFault(sim::FaultKind::Short);
    // A short reply fails once its time is up.
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(box(16), QStringLiteral("2.5000")) << "the total, rescaled";
    EXPECT_EQ(box(23), QStringLiteral("1.2500")) << "the phase energy waits for a good reply";
    EXPECT_EQ(text(QStringLiteral("Command9")), QStringLiteral("清零计数"));
    // Command9 clears both the tick count and the error count.
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
}

// In debug mode Command5 writes both ranges with function 0x10 to two registers from 0x0053. The
// data 0x00FA is 250 and 0x0005 is 5, the values of Text1 and Text2.
TEST_F(Meter3pPanelTest, RangeWriteFollowsTheRegisterBank) {
    enterDebug();
    click(panel, QStringLiteral("Command5"));
    bench.run(500);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{framed("01 10 00 53 00 02 04 00 FA 00 05")});
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("模块配置成功!")});

    bench.clearFrames();
    bench.prompter.clear();
    // With the simulated module's upper bank selected, the same write starts at 0x00F3, 0xA0
    // higher.
    bench.state.UpperBank = true;
    click(panel, QStringLiteral("Command5"));
    bench.run(500);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{framed("01 10 00 F3 00 02 04 00 FA 00 05")});
    // This meter keeps its ranges in the lower bank and refuses the write.
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("模块配置失败!")});
    // Two more seconds with no poll show that neither the success path nor the failure path
    // restarts polling in debug mode.
    bench.run(2000);
    EXPECT_EQ(polls(), 0) << "debug mode stays without polling";
}

TEST_F(Meter3pPanelTest, ModelCodeWriteGivesTheModuleTheWholeCode) {
    enterDebug();
    click(panel, QStringLiteral("Command8"));
    bench.run(600);
    // Command8 puts four data bytes into two registers from 0x0056. Afterwards the module reports
    // the six-character code checked below.
    const QByteArray write = framed("01 10 00 56 00 02 04 35 31 39 38");
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{write});
    EXPECT_EQ(module->modelCode(), QStringLiteral("755198"));
    // The expected reply echoes the request's first six bytes, closed into the 8-byte frame that
    // Labfhzj counts. Text4 shows it as space-separated uppercase hex with a leading space.
    const QByteArray reply = modbus::closed(write.left(6));
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QLatin1Char(' ') + QString::fromLatin1(reply.toHex(' ').toUpper()));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

TEST_F(Meter3pPanelTest, EnergyClearDumpsSixBytes) {
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    bench.run(600);
    // Energy clear writes one zero register at 0x0080. Text4 shows only the first six reply bytes
    // as unspaced hex, Labfhzj counts all 8, and module register 17 is zeroed.
    const QByteArray clear = framed("01 10 00 80 00 01 02 00 00");
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{clear});
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("011000800001"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(module->reg(17), 0);
    bench.run(2000);
    EXPECT_EQ(polls(), 0);
}

TEST_F(Meter3pPanelTest, ModesEnableTheCalibrationSet) {
    // Outside debug mode every calibration control is off and only the automatic check can be
    // ticked; entering debug mode reverses this.
    for (const char* name :
         {"comi", "Comv", "Comfzjz", "comzbzj", "Command7", "ComPhaseAngle", "FraOrder"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_TRUE(enabled(panel, QStringLiteral("CheAutodata")));
    enterDebug();
    for (const char* name : {"comi", "Comv", "comzbzj", "Command7", "ComPhaseAngle", "Com6C"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz"))) << "only a quantity enables it";
    EXPECT_FALSE(enabled(panel, QStringLiteral("CheAutodata")));
    // Choosing a quantity enables the coefficient write and disables phase calibration. Option2
    // then disables both the write and the quantity buttons.
    click(panel, QStringLiteral("Com75"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    click(panel, QStringLiteral("Option2"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Com75")));
}

TEST_F(Meter3pPanelTest, CoefficientWriteFromTheMeasuredPhase) {
    // With 0x4000 (16384) as unity, phase C needs 16384 × 250 / 247 ≈ 16582.996. The frame carries
    // 16582, which is 0x40C6.
    setRegs(0, {10000, 10000, 9880}); // phase C reads 247 V on a 250 V range
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("Com72"));
    // Com72 enters its quantity code. Comfzjz then sends vendor command 0x1A with that code and
    // the coefficient computed from the last reading.
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("72"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x1A, 0x72, 0x40, 0xC6)});
    EXPECT_TRUE(promptTexts().isEmpty());
    // The 6-byte reply is shown at three characters per byte (a space and two hex digits), so
    // Text4 is 18 long and Labfhzj reads 6.
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 01 CE 1A 72 ")));
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), 6 * 3);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("6"));

    bench.clearFrames();
    // A typed six-digit entry is sent as it stands, quantity and coefficient together. Afterwards
    // the box keeps only the quantity code.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("7b4000"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x1A, 0x7B, 0x40, 0x00)});
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("7b"));

    bench.clearFrames();
    // Coefficients below unity, such as 0x3F80, are sent as well.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("6C3F80"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x1A, 0x6C, 0x3F, 0x80)});
}

TEST_F(Meter3pPanelTest, CoefficientWriteRefusesWhatIsNoQuantity) {
    enterDebug();
    click(panel, QStringLiteral("Com6C"));
    // Each entry sends nothing and gets the same single prompt: too short, four digits, non-hex,
    // the unknown quantity 12, or empty. The prompter is cleared every round so the count stays at
    // one.
    for (const char* typed : {"1", "12", "123", "6C40", "6Czz00", "124000", ""}) {
        bench.prompter.clear();
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        click(panel, QStringLiteral("Comfzjz"));
        bench.run(600);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("请在校验值栏内输入准确的校验值！")})
            << typed;
    }
}

TEST_F(Meter3pPanelTest, UnityCoefficientIsAppendedOnce) {
    enterDebug();
    // Com40 appends unity (4000) to the quantity code. A second press leaves the box unchanged and
    // prompts instead.
    click(panel, QStringLiteral("Com78"));
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("784000"));
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("784000"));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("文本框中字符有错或已经输入“4000”！")});
}

TEST_F(Meter3pPanelTest, PhaseCalibrationFromThePhasePowerFactors) {
    setFactors(7071, 7071, 7071);
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    // 0.7071 on every phase gives 25, 24, 24, so phase A's byte shows as 19 in hex. Text4 holds 6
    // bytes at three characters each.
    EXPECT_EQ(bench.lastFrame(), vendor(0x2A, 25, 24, 24));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("01 CE 2A 19 ")));
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), 6 * 3);

    tick("Chk_75537", true); // two phases: phase C is not calibrated
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_EQ(bench.lastFrame(), vendor(0x2A, 25, 24, 0));

    tick("Check_Phase", true); // typed by hand, all three
    // The typed entry is trimmed before its six hex digits are read.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral(" 1a1b1c "));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_EQ(bench.lastFrame(), vendor(0x2A, 0x1A, 0x1B, 0x1C));
}

TEST_F(Meter3pPanelTest, PhaseCalibrationRefusesWhatHasNoByte) {
    // Phase B at 0.6 lies outside the accepted range, so the automatic calibration prompts and
    // sends nothing. Each of the four manual entries (wrong length, non-hex or signed) adds one
    // more prompt, five in all.
    setFactors(7071, 6000, 7071);
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComPhaseAngle"));
    tick("Check_Phase", true);
    for (const char* typed : {"1a1b", "1a1b1c1d", "1a1g1c", "+11b1c"}) {
        setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        click(panel, QStringLiteral("ComPhaseAngle"));
    }
    bench.run(600);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    ASSERT_EQ(promptTexts().size(), 5);
    EXPECT_EQ(promptTexts().at(0),
              QStringLiteral("功率因数超出相位校准范围(约0.6552至0.7699),未发送相位校准命令！"));
}

TEST_F(Meter3pPanelTest, ZeroAndRatedValueCommands) {
    enterDebug();
    // Zero current (comi), rated voltage (Comv) and comzbzj send their command bytes followed by
    // the fixture's guard bytes.
    click(panel, QStringLiteral("comi"));
    bench.run(11000);
    EXPECT_EQ(bench.lastFrame(), vendor(0x0A, 0x30, guard.first, guard.second));
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 10 0A 30 =>01 CE 0A 30")));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("16"));
    // Labfhzj is not reset between commands: the 6-byte Comv reply takes it from 16 to 22.
    click(panel, QStringLiteral("Comv"));
    bench.run(9000);
    EXPECT_EQ(bench.lastFrame(), vendor(0x0A, 0x31, guard.first, guard.second));
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 CE 0A 31 =>01 CE 0A 31")));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("22"));
    click(panel, QStringLiteral("comzbzj"));
    bench.run(11000);
    EXPECT_EQ(bench.lastFrame(), vendor(0x1A, 0x31, guard.first, guard.second));
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 26 0A 37 => 01 CE 1A 31")));
    // Command7 sends 0x18 for each of the three phases.
    click(panel, QStringLiteral("Command7"));
    bench.run(600);
    EXPECT_EQ(bench.lastFrame(), vendor(0x2A, 0x18, 0x18, 0x18));
}

} // namespace
