// Ac14Panel: two read blocks, signed values, and the port toggle that gates reading.
#include <gtest/gtest.h>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/ac/ac14_panel.h"
#include "panels/framework/commands/calibration_guard.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

// Slave address of the simulated module; every expected request frame below is built with it, so
// the module and the frames must agree.
constexpr std::uint8_t kAc14Address = 9;
// First block of each tick: 21 registers from 0x0000. A correct Modbus reply to it is 3 header
// bytes plus 42 data bytes plus 2 CRC bytes, which is 47 bytes.
const QByteArray kChannels = modbus::readRegisters(kAc14Address, 0x0000, 21);
// Second block of each tick: 13 registers from 0x0024, which are D1 at 0x0024 through D13 at
// 0x0030. D1 shows in Text3(22), so D13 is Text3(34) and Text3(35) has nothing to show.
const QByteArray kSigned = modbus::readRegisters(kAc14Address, 0x0024, 13);

// Each test gets a fresh bench, one simulated module at address 9 whose registers it sets with
// setReg, and a panel that starts polling on its own.
class Ac14PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kAc14Address, QStringLiteral("ac14"));
        panel = new Ac14Panel(bench.bench);
    }
    // The panel is held in a QPointer, which goes null once the panel is deleted, so a test that
    // already closed it leaves nothing for TearDown to close.
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Runs the bench until the named counter label reads exactly n, giving up after 3000 ms of
    // bench time; the caller asserts on the result.
    bool countsReach(const char* counter, int n) {
        return bench.runUntil(
            [&] { return textOf(panel, QLatin1String(counter)) == QString::number(n); }, 3000);
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<Ac14Panel> panel;
};

// Worked scaling: with range 10000, 0x2710 = 10000 shows as 10000. With range 250, channel 8's
// 5000 shows 5000 × 250 / 10000 = 125. D1 is 0xFF9C, which as a signed 16-bit value is -100;
// ×10000/10000 gives -100.0000. D8 is 100, and 100 × 250 / 10000 gives +2.5000.
TEST_F(Ac14PanelTest, ReadsBothBlocksEachTick) {
    module->setReg(0x0000, 0x2710); // channel 1
    module->setReg(0x0007, 5000);   // channel 8
    module->setReg(0x000E, 5000);   // frequency 1: hundredths of a hertz
    module->setReg(0x0024, 0xFF9C); // D1 = -100
    module->setReg(0x0025, 0x0064); // D2 = +100
    module->setReg(0x002B, 0x0064); // D8, second group
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("10000"));
    setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("250"));
    // A LabTX of 2 means both blocks of one tick have been exchanged before any display is
    // checked.
    ASSERT_TRUE(countsReach("LabTX", 2));
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kChannels, kSigned}));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("10000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(8)")), QStringLiteral("125"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(15)")), QStringLiteral("50"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(22)")), QStringLiteral("-100.0000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(23)")), QStringLiteral("+100.0000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(29)")), QStringLiteral("+2.5000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(35)")), QString()) << "the module has no D14";
}

TEST_F(Ac14PanelTest, AFailedFirstBlockShowsOnlyInTheErrorCounter) {
    // The long reply answers the first block with one byte too many, so the channel read fails.
    // The checks below show that the signed block is still requested and no error text is written.
    bench.bus.queueFault(sim::FaultKind::Long); // 48 bytes
    ASSERT_TRUE(countsReach("LabTX", 1));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QString());
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kChannels, kSigned}));
}

TEST_F(Ac14PanelTest, AFailedSecondBlockEndsTheTickWithTheErrorText) {
    // Fault queue entries are used one per exchange in order, so None lets the channel read
    // through and Short hits the signed read.
    bench.bus.queueFault(sim::FaultKind::None); // the first block is answered
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(countsReach("LabErr", 1));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
}

// Command4 is usable only in debug mode: Option2 disables it again while Comv and ComPhaseAngle
// stay off in both modes.
TEST_F(Ac14PanelTest, ZeroTwoAndPhaseDebuggingAreNeverUsable) {
    click(panel, QStringLiteral("Option1"));
    for (const char* name :
         {"comi", "Comfzjz", "comzbzj", "Command7", "FraOrder", "Command10", "Command4"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comv")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    click(panel, QStringLiteral("Option2"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command4")));
}

TEST_F(Ac14PanelTest, CommandsAwaitTheirOwnReplyLengths) {
    click(panel, QStringLiteral("Option1"));
    // Leaves time for a tick that was already running to finish, so the calibration command does
    // not meet a busy exchange.
    bench.run(2000);
    const GuardPair guard = calibrationGuard();
    click(panel, QStringLiteral("comi"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kAc14Address, 0x0A, 0x30, guard.first, guard.second));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("42"));
    // Command6 zeroes Labfhzj. The 42 checked at the end is therefore the byte count of the
    // comzbzj and Command10 exchanges only.
    click(panel, QStringLiteral("Command6"));
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QStringLiteral(" 9 1A 32 =>")));
    click(panel, QStringLiteral("Command10"));
    bench.run(100);
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QStringLiteral(" 26 1A 33 =>")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("42"));
}

// Closing the port also disables Option2, so the panel cannot go back to polling on a closed link
// until Command4 reopens it.
TEST_F(Ac14PanelTest, PortToggleClosesAndReopensAndGatesReading) {
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Command4"));
    EXPECT_FALSE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command4")), QStringLiteral("打开串口"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Option2")));
    click(panel, QStringLiteral("Command4"));
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command4")), QStringLiteral("关闭串口"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Option2")));
}

} // namespace
