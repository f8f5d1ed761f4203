// Meter3p3wPanel against a simulated three-phase three-wire meter: its totals, its reset with a
// two-byte address and the automatic data check over its own boxes.
#include <QRegularExpression>

#include "panels/framework/window/panel_widgets.h"
#include "panels/power/meter3p3w_panel.h"
#include "power_panel_fixture.h"

namespace {

// Checks Meter3p3wPanel through the PowerPanelTest fixture against a simulated three-wire meter,
// seeding registers, clicking named widgets and comparing received frames and texts.
// benchAtFullScale sets every phase register to full scale, and red reports whether a Text3 box is
// marked. The check tests tick CheAutodata and poll. They then read the failure names in Text5,
// the suffixed box texts and these marks, which stay until the check is ticked off. Debug mode,
// entered through enterDebug and left through Option2, pauses polling, and the reset test relies
// on that.
class Meter3p3wPanelTest : public PowerPanelTest<Meter3p3wPanel> {
protected:
    Meter3p3wPanelTest() : PowerPanelTest("meter3p3w", 24) {}

    // Full scale on every phase at 0°: 400 V, 50 A, 20 kW per phase and in total.
    void benchAtFullScale() {
        setRegs(0, {10000, 10000, 10000, 10000, 10000, 10000});
        setRegs(6, {10000, 10000, 10000, 10000, 10000, 10000});
        // Registers 12 to 15 then hold total active power, a zero, a power factor shown as +1, and
        // 5000, which is 50.00 Hz just as 6200 below is 62.
        setRegs(12, {10000, 0, 10000, 5000});
    }
    bool red(int index) const { return isRed(panel, QStringLiteral("Text3(%1)").arg(index)); }
};

TEST_F(Meter3p3wPanelTest, TotalsHaveNoFactorThreeAndTheRangesAreTheDesignOnes) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("7598产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("400"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("50"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("250"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5"));
    // With 250 V and 5 A typed, 5000 gives +625.0000, half of 250 × 5 with no factor of three.
    // 0xFC18, -1000 as a signed word, gives -125.0000, and 5002 gives 50.02 Hz.
    setRegs(12, {5000, 0xFC18, 0xEC78, 5002});
    setRegs(22, {0, 3600});
    pollOnce();
    EXPECT_EQ(box(12), QStringLiteral("+625.0000"));
    EXPECT_EQ(box(13), QStringLiteral("-125.0000"));
    EXPECT_EQ(box(14), QStringLiteral("-0.5000"));
    EXPECT_EQ(box(15), QStringLiteral("50.02"));
    EXPECT_EQ(box(19), QStringLiteral("1.2500"));
}

TEST_F(Meter3p3wPanelTest, CounterResetLeavesTheTickCount) {
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(600);
    ASSERT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    // The Silence fault made LabErr 1; Command9 sets it back to 0 while Label16 keeps its count.
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
    EXPECT_NE(text(QStringLiteral("Label16")), QStringLiteral("0"));
}

TEST_F(Meter3p3wPanelTest, PhaseButtonIsEnabledByTheNoteButtonOnly) {
    setRegs(9, {7080, 7080, 7080});
    pollOnce();
    enterDebug();
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Chk_75537")), nullptr);
    // Until ComN is clicked, ComPhaseAngle stays disabled even in debug mode. The three factors in
    // registers 9 to 11 then go out in one 2A frame.
    click(panel, QStringLiteral("ComN"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("相位校准时需注意")));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x2A, 21, 20, 20)});
}

TEST_F(Meter3p3wPanelTest, CoefficientOfPhaseACurrentMeasuresItsBox) {
    setRegs(3, {9880}); // 24.7 A on a 25 A range
    setText(panel, QStringLiteral("Text2"), QStringLiteral("25"));
    pollOnce();
    enterDebug();
    // Com75 here takes box 3, phase A current, against the 25 A in Text2. 9880 is 98.8% of range,
    // the same share with the same bytes as the single-phase panel's U button.
    click(panel, QStringLiteral("Com75"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x1A, 0x75, 0x40, 0xC6)});
}

TEST_F(Meter3p3wPanelTest, ResetTravelsWithTheTwoByteAddressAndLeavesDebugModePaused) {
    enterDebug();
    click(panel, QStringLiteral("Command8"));
    bench.run(1200);
    // The reset frame starts with FE 00 ahead of the 01 10 write, while the dump in Text4 starts
    // from 01 10 00 82 00 01. In debug mode no poll follows over 2000 ms; back in read mode,
    // polling resumes at five or more in 2000 ms.
    const QByteArray reset = framed("FE 00 01 10 00 82 00 01 02 00 00");
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{reset});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 01 10 00 82 00 01 ")));
    bench.run(2000);
    EXPECT_EQ(polls(), 0);

    click(panel, QStringLiteral("Option2"));
    click(panel, QStringLiteral("Command8"));
    bench.run(2000);
    EXPECT_GE(polls(), 5);
}

TEST_F(Meter3p3wPanelTest, AutomaticCheckOfAGoodBenchPointMarksNothing) {
    benchAtFullScale();
    click(panel, QStringLiteral("CheAutodata"));
    for (const char* frame : {"Fraline", "Fravolt", "Fraphase"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(frame))) << frame;
    }
    pollOnce();
    EXPECT_EQ(text(QStringLiteral("Text5")), QString());
    // A full-scale point shows 100 in ComVolt and ComCurren, and "0 " with its trailing space in
    // Comphase. While the check runs, Option1 is refused with a prompt and the panel keeps
    // reading.
    EXPECT_EQ(text(QStringLiteral("ComVolt")), QStringLiteral("100"));
    EXPECT_EQ(text(QStringLiteral("ComCurren")), QStringLiteral("100"));
    EXPECT_EQ(text(QStringLiteral("Comphase")), QStringLiteral("0 "));
    EXPECT_EQ(box(14), QStringLiteral("+1"));
    for (int i = 0; i <= 15; ++i) {
        EXPECT_FALSE(red(i)) << i;
    }
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(panel->isReading());
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("请先停止'自动检验数据'再进行调试！")});
}

TEST_F(Meter3p3wPanelTest, AutomaticCheckNamesTheFailuresAndKeepsTheirMarks) {
    benchAtFullScale();
    setRegs(1, {9980}); // phase B voltage 399.2 V
    setRegs(5, {9980}); // phase C current 49.9 A
    click(panel, QStringLiteral("CheAutodata"));
    pollOnce();
    // 9980 of 10000 is 399.2 V and 49.9 A. Each failing box gets the suffix and the red mark, and
    // Text5 names them in order. The currents line at the end of Text4 carries the same suffix.
    EXPECT_EQ(text(QStringLiteral("Text5")), QStringLiteral(" B相电压超标 C相电流超标"));
    EXPECT_EQ(box(1), QStringLiteral("399.2超标"));
    EXPECT_EQ(box(5), QStringLiteral("49.9超标"));
    EXPECT_TRUE(red(1));
    EXPECT_TRUE(red(5));
    EXPECT_FALSE(red(0));
    const QRegularExpression currents(QStringLiteral(" A:50 B:50 C:49\\.9超标$"));
    EXPECT_TRUE(currents.match(text(QStringLiteral("Text4"))).hasMatch())
        << text(QStringLiteral("Text4")).toStdString();

    benchAtFullScale();
    pollOnce();
    EXPECT_EQ(text(QStringLiteral("Text5")), QString());
    EXPECT_EQ(box(1), QStringLiteral("400"));
    EXPECT_TRUE(red(1)) << "a mark stays while the check runs";

    // Only ticking CheAutodata off clears the mark and disables the frames again.
    click(panel, QStringLiteral("CheAutodata"));
    pollOnce();
    EXPECT_FALSE(red(1));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Fraline")));
}

TEST_F(Meter3p3wPanelTest, AutomaticCheckJudgesPowersAgainstThePanelsOwnTotals) {
    // U = 400, I = 50: totals and phase powers alike may be 3 x 400 x 50 x 0.3 / 100 = 180 W off.
    benchAtFullScale();
    setRegs(12, {9915}); // total active power 19830 W: 170 W off
    setRegs(6, {10085}); // phase A 20170 W: 170 W off
    setRegs(15, {6200}); // 62 Hz
    click(panel, QStringLiteral("CheAutodata"));
    pollOnce();
    // 170 W off stays within the 180 W band, both for the total and for phase A. 62 Hz marks box
    // 15 red without naming it in Text5.
    EXPECT_EQ(text(QStringLiteral("Text5")), QString());
    EXPECT_FALSE(red(12));
    EXPECT_FALSE(red(6));
    EXPECT_EQ(box(15), QStringLiteral("62不正常"));
    EXPECT_TRUE(red(15));

    setRegs(12, {9905}); // 190 W off
    setRegs(6, {9905});  // phase A 190 W off
    setRegs(14, {9900}); // +0.99: outside the band round 1
    pollOnce();
    // At 190 W off both powers fail, and +0.99 fails the power factor; Text5 names total active
    // power, then the power factor, then phase A.
    EXPECT_EQ(text(QStringLiteral("Text5")),
              QStringLiteral(" 有功功率超标 功率因数超标 Pa有功功率超标"));
    EXPECT_EQ(box(12), QStringLiteral("+19810.0000超标"));
    EXPECT_EQ(box(14), QStringLiteral("+0.99超标"));
}

} // namespace
