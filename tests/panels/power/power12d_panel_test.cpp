// Power12DPanel against a simulated grouped twelve-channel module: three reads, the phase
// sequence text, group totals, vector sums and angles, and what differs in its calibration set.
#include "link/guard_pattern.h"
#include "panels/power/power12d_panel.h"
#include "power_panel_fixture.h"

namespace {

// Drives a Power12DPanel through the fixture, which polls 104 registers from address 1, and checks
// sent frames and widget text after simulated time. A tick makes three reads: the poll from
// register 0, 101 registers from 0x0068 and 18 angle registers from 0x0100. tickOnce waits for a
// new angle read to know a tick has been through. Registers are set on the still module before a
// tick and the boxes are read after it. In debug mode the calibration buttons send vendor frames
// or register writes, and no polls go out.
const QByteArray kPower12dSecondRead = modbus::readRegisters(1, 0x0068, 101);
const QByteArray kAngleRead = modbus::readRegisters(1, 0x0100, 18);

class Power12DPanelTest : public PowerPanelTest<Power12DPanel> {
protected:
    Power12DPanelTest() : PowerPanelTest("power12d", 104) {}

    // Counts the angle read frames and waits up to 8000 ms for one more. It then runs 100 ms so
    // that read's reply is handled before any box is checked.
    void tickOnce() {
        const auto angles = [&] { return bench.framesReceived().count(kAngleRead); };
        const auto before = angles();
        ASSERT_TRUE(bench.runUntil([&] { return angles() > before; }, 8000));
        bench.run(100);
    }
};

TEST_F(Power12DPanelTest, DecodesTheThreeReads) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75677A 12路单相功率产品测试窗口"));
    setRegs(1, {0x8000 | 5000});
    setRegs(17, {0x8000 | 1000}); // group 1 active total, shown without sign
    setRegs(25, {950});           // total power factor of group 1
    setRegs(65, {0xFFFF});        // P of A1
    setRegs(101, {0xFFFF});       // UAB
    setRegs(200, {40, 0xFFFC});   // voltage vector sum, current vector sum of group 1
    setRegs(0x0100, {0xD120});    // angle of UA1
    // Each sequence code goes into register 0 and shows in box 0 only after a tick has read it,
    // hence one tickOnce per code.
    const std::pair<std::uint16_t, const char*> sequences[] = {
        {1, "正序"}, {2, "错序"}, {3, "无信号"}};
    for (const auto& [code, shown] : sequences) {
        setRegs(0, {code});
        tickOnce();
        EXPECT_EQ(box(0), QString::fromUtf8(shown)) << code;
    }
    // Worked numbers: register 1 loses its sign bit, so 5000 shows as 50. 0xD120 is -12000 as a
    // signed 16-bit value and shows as -120.00 in box 141. The vector sums 40 and 0xFFFC (-4) show
    // as +1.0000 and -0.1000, both read over 40.
    const std::pair<int, const char*> expected[] = {
        {1, "50"},       {17, "750"},      {25, "0.95"},     {49, "-0.2500"},
        {85, "-0.0250"}, {136, "+1.0000"}, {137, "-0.1000"}, {141, "-120.00"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    // LabErr counts failed reads and stays 0 while every read is answered.
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));

    // Each read fails on its own and the tick goes on.
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Silence);
    // The count reaching 3 within 20000 ms shows each silenced exchange is counted once.
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("3"); }, 20000));
}

TEST_F(Power12DPanelTest, WhatItsCalibrationSetDoesDifferently) {
    // Calibration frames go out only in debug mode, and enterDebug also clears the poll frames
    // seen so far.
    enterDebug();
    click(panel, QStringLiteral("Command11"));
    bench.run(26000);
    // Only the first three bytes of the guard pattern travel in Command11's vendor frame.
    const QByteArray pattern(reinterpret_cast<const char*>(kGuardPattern.data()), 3);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{modbus::vendorFrame(kAddress, pattern)});
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 ce 5a a5 c3=>")));
    // Labfhzj shows the length in bytes of the reply: 144 here and 80 after Command7.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("144"));

    bench.clearFrames();
    click(panel, QStringLiteral("Command7"));
    bench.run(11000);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::vendorFrame(kAddress, QByteArray::fromHex("550300"))});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("80"));

    click(panel, QStringLiteral("ComI4"));
    // The channel buttons write their channel number into checkoutsendtxt.
    EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QStringLiteral("4"));

    bench.clearFrames();
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    // Command4 and Command8 each write 0 to one register, 0x00E0 and 0x0082, and the frames go out
    // in click order.
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{framed("01 10 00 E0 00 01 02 00 00"),
                                                         framed("01 10 00 82 00 01 02 00 00")}));
    // No poll comes between them because the panel is still in debug mode.
    EXPECT_EQ(polls(), 0);
}

} // namespace
