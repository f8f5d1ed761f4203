// Meter3pAlarmPanel against a simulated alarm meter: four reads per tick, the alarm parameters,
// the relay pulse served between the reads, and the commands that pause the poll.
#include <QCheckBox>
#include <QLabel>

#include "link/link.h"
#include "panels/power/meter3p_alarm_panel.h"
#include "power_panel_fixture.h"

namespace {

// Checks Meter3pAlarmPanel through the PowerPanelTest fixture. In read mode each tick sends the
// poll, then three further reads: kLineVoltages, kSecondFrequency and kAlarmRead, in that order.
// tickOnce takes a new kAlarmRead as the end of a tick. Writes asked for in read mode, the relay
// pulse and the alarm parameters, are served between these reads; in debug mode they go at once
// and no poll runs. The tests seed registers, queue bus faults, then compare received frames,
// widget texts and the simulated module's registers.
const QByteArray kLineVoltages = modbus::readRegisters(1, 0x001F, 3);
const QByteArray kSecondFrequency = modbus::readRegisters(1, 0x002F, 1);
const QByteArray kAlarmRead = modbus::readRegisters(1, 0x012C, 5);

class Meter3pAlarmPanelTest : public PowerPanelTest<Meter3pAlarmPanel> {
protected:
    Meter3pAlarmPanelTest() : PowerPanelTest("meter3p-alarm", 24) {}

    // Runs until a whole tick (its fourth read) has been handled.
    void tickOnce() {
        // Counting the reads before and after, rather than only finding one, lets tickOnce be
        // called again and again; the wait is bounded at 5000 ms of bench time.
        const int before = static_cast<int>(bench.framesReceived().count(kAlarmRead));
        ASSERT_TRUE(bench.runUntil(
            [&] { return bench.framesReceived().count(kAlarmRead) > before; }, 5000));
        bench.run(20);
    }
    QString alarm(int i) const { return text(QStringLiteral("Text7(%1)").arg(i)); }
    // Fills Text7(0) onward in order, leaving later boxes as they are. The tests give four values,
    // since the fifth box holds the relay state read back.
    void typeAlarm(const QStringList& values) {
        for (int i = 0; i < values.size(); ++i) {
            setText(panel, QStringLiteral("Text7(%1)").arg(i), values[i]);
        }
    }
};

TEST_F(Meter3pAlarmPanelTest, DecodesFourReadsAndCountsTwicePerTick) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("7578产品测试窗口"));
    setRegs(0, {9200, 0x8000 | 9200});       // voltages; the sign bit is no sign
    setRegs(12, {0xFFFF, 1000, 9990, 4999}); // totals x3, total PF, 49.99 Hz
    setRegs(16, {0, 3600});                  // +kWh
    setRegs(31, {10000, 0, 0});              // UAB
    setRegs(47, {0x8000 | 501});             // frequency 2
    setRegs(0x012C, {2, 0x8000 | 90, 100, 3, 0xFF00});
    // 9200 shows 230 on 250 V. 1000 in a total shows +375.0000, three times 0.1 × 250 × 5, and
    // 0xFFFF, -1, shows -0.3750. 0x8000 | 501 shows 50.1, and 0xFF00 in the alarm block shows
    // 32512, that is 0x7F00 with the top bit dropped. Label16 reads 2 after one tick, two counts
    // per tick.
    tickOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "230"},    {1, "230"},     {12, "-0.3750"}, {13, "+375.0000"}, {14, "+0.9990"},
        {15, "49.99"}, {16, "1.2500"}, {20, "250"},     {21, "0"},         {23, "50.1"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    const char* alarms[] = {"2", "90", "100", "3", "32512"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(alarm(i), QLatin1String(alarms[i])) << i;
    }
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("2"));
    EXPECT_EQ(bench.framesReceived().mid(0, 4),
              (QList<QByteArray>{poll(), kLineVoltages, kSecondFrequency, kAlarmRead}));
    EXPECT_FALSE(child<QLabel>(panel, QStringLiteral("Label25"))->isVisibleTo(panel))
        << "the network model keeps its label";
    // Another model name in CurrentModel makes Label25 visible, with its text, on the next tick.
    bench.state.CurrentModel = QStringLiteral("ZZZZZZ");
    tickOnce();
    EXPECT_EQ(text(QStringLiteral("Label25")), QStringLiteral("非网络版程序"));
    EXPECT_TRUE(child<QLabel>(panel, QStringLiteral("Label25"))->isVisibleTo(panel));
}

TEST_F(Meter3pAlarmPanelTest, OnlyTheMeterReadCountsItsFailures) {
    setRegs(16, {0, 3600});
    tickOnce();
    setText(panel, QStringLiteral("Text2"), QStringLiteral("10"));
    setRegs(0x012C, {7});
    setRegs(0, {0});
    // A Short reply to the poll and silence on the line voltages raise LabErr by one only. Text2
    // at 10 rescales the energies from 1.2500 to 2.5000, while box 0 keeps its old value and the
    // alarm read still lands.
    bench.bus.queueFault(sim::FaultKind::Short);   // the meter read
    bench.bus.queueFault(sim::FaultKind::Silence); // line voltages
    tickOnce();
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("4"));
    EXPECT_EQ(box(16), QStringLiteral("2.5000")) << "the energies redraw, rescaled";
    EXPECT_EQ(box(0), QStringLiteral("230.2")) << "the rest waits for a good reply";
    EXPECT_EQ(alarm(0), QStringLiteral("7")) << "the tick goes on";
    // Now the poll is answered and all three further reads go silent: LabErr stays 1 and Text4
    // stays empty.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Silence);
    tickOnce();
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QString());
}

TEST_F(Meter3pAlarmPanelTest, TheAutomaticCheckBoxHoldsTheMeterValuesButNotTheEnergies) {
    tickOnce();
    // With CheAutodata ticked, box 0 keeps 230.2 though register 0 drops to 0, while the energy
    // box follows its registers.
    child<QCheckBox>(panel, QStringLiteral("CheAutodata"))->setChecked(true);
    setRegs(0, {0});
    setRegs(16, {0, 3600});
    tickOnce();
    EXPECT_EQ(box(0), QStringLiteral("230.2"));
    EXPECT_EQ(box(16), QStringLiteral("1.2500"));
}

TEST_F(Meter3pAlarmPanelTest, RelayPulseWaitsForTheReadsOfTheNextReadTick) {
    enterDebug();
    setText(panel, QStringLiteral("Txtmc"), QStringLiteral("70000"));
    click(panel, QStringLiteral("Command10"));
    // 70000 is refused as above 65535. 62580, clicked twice in debug mode, sends nothing; after
    // Option2, one pulse goes out between the line voltages and the second frequency, and none in
    // the tick after.
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("脉冲值须为0到65535之间的整数！")});
    setText(panel, QStringLiteral("Txtmc"), QStringLiteral("62580"));
    click(panel, QStringLiteral("Command10"));
    click(panel, QStringLiteral("Command10"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "debug mode sends nothing";
    click(panel, QStringLiteral("Option2"));
    tickOnce();
    const QByteArray pulse = framed("01 06 01 30 FF 00");
    EXPECT_EQ(bench.framesReceived().mid(0, 5),
              (QList<QByteArray>{poll(), kLineVoltages, pulse, kSecondFrequency, kAlarmRead}));
    EXPECT_EQ(bench.framesReceived().count(pulse), 1);
    EXPECT_EQ(alarm(4), QString::number(0x7F00)) << "the relay state read back";
    tickOnce();
    EXPECT_EQ(bench.framesReceived().count(pulse), 1);
}

TEST_F(Meter3pAlarmPanelTest, AlarmParametersAreSingleBytesWrittenWithoutCuttingIntoThePoll) {
    typeAlarm(
        {QStringLiteral("1"), QStringLiteral("300"), QStringLiteral("80"), QStringLiteral("3")});
    click(panel, QStringLiteral("Command8"));
    // 300 in Text7(1) is refused before any write is sent.
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("报警阀值1须为0到255之间的整数！")});

    // In read mode the writes follow the reads of the next tick.
    tickOnce();
    bench.clearFrames();
    typeAlarm(
        {QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("80"), QStringLiteral("3")});
    click(panel, QStringLiteral("Command8"));
    tickOnce();
    const QList<QByteArray> writes = {framed("01 06 01 2C 00 02"), framed("01 06 01 2D 00 78"),
                                      framed("01 06 01 2E 00 50"), framed("01 06 01 2F 00 03")};
    const QList<QByteArray>& frames = bench.framesReceived();
    // The four writes go together and in order after either the line voltages or the alarm read,
    // each value as a low byte, 120 as 00 78. The module then holds 120 at 0x012D.
    const qsizetype first = frames.indexOf(writes[0]);
    ASSERT_GT(first, 0);
    EXPECT_EQ(frames.mid(first, 4), writes);
    EXPECT_TRUE(frames.at(first - 1) == kLineVoltages || frames.at(first - 1) == kAlarmRead)
        << "served between the reads of a tick";
    EXPECT_EQ(module->reg(0x012D), 120);

    // In debug mode they go at once; the dumps follow each other.
    enterDebug();
    typeAlarm(
        {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("90"), QStringLiteral("1")});
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    // Only the four writes are sent with no poll around them, and Labfhzj shows 8 as after other
    // sent frames.
    EXPECT_EQ(bench.framesReceived().size(), 4);
    EXPECT_EQ(module->reg(0x012E), 90);
    EXPECT_EQ(text(QStringLiteral("Text4")).count(QStringLiteral(" 01 06 01 2")), 4);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

TEST_F(Meter3pAlarmPanelTest, EnergyClearAndRangeWriteLeaveTheModeAsTheyFoundIt) {
    tickOnce();
    click(panel, QStringLiteral("Command4"));
    bench.run(1500);
    // In read mode the energy clear writes 01 10 00 80 and clears register 17 in the module, and
    // polling starts again.
    EXPECT_TRUE(bench.framesReceived().contains(framed("01 10 00 80 00 01 02 00 00")));
    EXPECT_EQ(module->reg(17), 0);
    const int before = polls();
    bench.run(1000);
    EXPECT_GT(polls(), before) << "read mode polls again";

    enterDebug();
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Command5"));
    bench.run(2000);
    // In debug mode the clear and the range write go out back to back with no poll after them. The
    // range write carries 00 FA, 250, and 00 05, 5, the ranges the other values here are read
    // against.
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{framed("01 10 00 80 00 01 02 00 00"),
                                 framed("01 10 00 53 00 02 04 00 FA 00 05")}));
    EXPECT_EQ(polls(), 0) << "debug mode stays without polling";
}

TEST_F(Meter3pAlarmPanelTest, ReadModeReopensAPortClosedInDebugMode) {
    // Command11 is disabled in read mode and enabled in debug mode. Closing the port there and
    // then clicking Option2 reopens it, restores the button text and disables the button again,
    // while Command4, Command5, Command8 and Command10 stay enabled. The final tickOnce shows
    // reading resumed on the reopened port.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    enterDebug();
    for (const char* name : {"Command11", "comi", "comzbzj", "Command7", "Command8", "Command10"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    click(panel, QStringLiteral("Command11"));
    EXPECT_FALSE(bench.link.isOpen());
    EXPECT_EQ(text(QStringLiteral("Command11")), QStringLiteral("打开串口"));
    click(panel, QStringLiteral("Option2"));
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(text(QStringLiteral("Command11")), QStringLiteral("关闭串口"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    for (const char* name : {"Command4", "Command5", "Command8", "Command10"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name << " is never disabled";
    }
    tickOnce();
}

} // namespace
