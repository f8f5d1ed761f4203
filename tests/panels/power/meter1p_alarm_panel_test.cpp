// Meter1pAlarmPanel against a simulated single-phase alarm meter: its two reads, the alarm
// parameters with word thresholds, the pulse after the reads, the swapped I/U coefficient
// write and the 45-degree phase frame with its CRC before the code.
#include <QCheckBox>
#include <optional>

#include "panels/power/meter1p_alarm_panel.h"
#include "power_panel_fixture.h"

namespace {

// Checks Meter1pAlarmPanel through the PowerPanelTest fixture. Each test seeds the simulated
// registers with setRegs and lets the panel poll or runs the bench clock. It then compares the
// frames the bench received and the texts of named widgets. kMeter1pAlarmRead, six registers read
// from 0x012C, follows the poll in each read tick. phaseFrame builds the expected phase frame for
// a given code.
const QByteArray kMeter1pAlarmRead = modbus::readRegisters(1, 0x012C, 6);

class Meter1pAlarmPanelTest : public PowerPanelTest<Meter1pAlarmPanel> {
protected:
    Meter1pAlarmPanelTest() : PowerPanelTest("meter1p-alarm", 22) {}

    // Appends the code and two copies of guard.second as the tail, and passes them with the
    // four-byte head 01 CE 1A 40 to modbus::closedWithTail.
    QByteArray phaseFrame(std::uint8_t code) const {
        QByteArray tail;
        tail.append(static_cast<char>(code));
        tail.append(static_cast<char>(guard.second));
        tail.append(static_cast<char>(guard.second));
        return modbus::closedWithTail(QByteArray::fromHex("01CE1A40"), tail);
    }
};

TEST_F(Meter1pAlarmPanelTest, DecodesBothReadsAndCountsOncePerTick) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-7539/7588/7583产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Option2")), QStringLiteral("开始读数,关闭设置"));
    // On the 250 V and 5 A ranges, 8800 of 10000 shows 220, and 10000 with its top bit set still
    // shows 5, so that bit is dropped. 0xFFFF, -1 as a signed word, shows -0.1250, one
    // ten-thousandth of 1250 with no factor of three. 0xEC78, -5000, shows -0.5000.
    setRegs(0, {8800, 0x8000 | 10000, 0xFFFF, 0, 0xEC78, 5000});
    setRegs(6, {0, 3600});
    // The alarm block also drops the top bit, 0x8000 | 80 showing 80. Label16 reads 1 after one
    // poll, one count per tick.
    setRegs(0x012C, {2, 1200, 0x8000 | 80});
    pollOnce();
    bench.run(100);
    const std::pair<int, const char*> expected[] = {{0, "220"},     {1, "5"},  {2, "-0.1250"},
                                                    {4, "-0.5000"}, {5, "50"}, {6, "1.2500"}};
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }
    EXPECT_EQ(text(QStringLiteral("Text7(1)")), QStringLiteral("1200"));
    EXPECT_EQ(text(QStringLiteral("Text7(2)")), QStringLiteral("80"));
    EXPECT_EQ(text(QStringLiteral("Label16")), QStringLiteral("1"));
}

TEST_F(Meter1pAlarmPanelTest, AlarmParametersTakeWordThresholdsInSettingsModeOnly) {
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    enterDebug();
    setText(panel, QStringLiteral("Text7(1)"), QStringLiteral("1200"));
    setText(panel, QStringLiteral("Text7(5)"), QStringLiteral("300"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("报警回差须为0到255之间的整数！")});
    setText(panel, QStringLiteral("Text7(5)"), QStringLiteral("5"));
    click(panel, QStringLiteral("Command8"));
    bench.run(3000);
    // Only after 300 is replaced by 5 do the writes go out, and 1200 travels as the whole word 04
    // B0. Each Text7(i) goes to 0x012C + i, so Text7(5) lands at 0x0131, and 0x0130, the register
    // the pulse test writes, is passed over.
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{framed("01 06 01 2C 00 01"), framed("01 06 01 2D 04 B0"),
                                 framed("01 06 01 2E 00 50"), framed("01 06 01 2F 00 01"),
                                 framed("01 06 01 31 00 05")}));
}

TEST_F(Meter1pAlarmPanelTest, CoefficientButtonsCalibrateCurrentAndVoltageAgainstTheirRanges) {
    setRegs(0, {9880, 10000}); // 247 V on 250 V, 5 A on 5 A
    pollOnce();
    enterDebug();
    EXPECT_EQ(text(QStringLiteral("Com6C")), QStringLiteral("I"));
    EXPECT_EQ(text(QStringLiteral("Com75")), QStringLiteral("U"));
    for (const char* absent : {"Com6F", "Com72", "Com78", "Com7B"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(absent))) << absent;
    }
    // With U on Com75, the frame comes from box 0, which holds 9880 or 247 V, against 250 V, that
    // is 98.8% of range. The three-wire test gets the same bytes for 24.7 A on 25 A.
    click(panel, QStringLiteral("Com75"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x1A, 0x75, 0x40, 0xC6)})
        << "the voltage box against the voltage range";
}

TEST_F(Meter1pAlarmPanelTest, PhaseFrameCarriesTheOddCodeAfterItsCrc) {
    // Half steps of 0.00045 from 0.7071 counted down from 24, odd codes kept, sent two lower;
    // above the target past 24 steps the count wraps from 255.
    const struct {
        std::uint16_t factor;
        std::optional<std::uint8_t> code;
    } cases[] = {
        {7071, 22}, {7073, 21}, {7062, 26}, {7082, 17}, {7123, std::nullopt}, {7128, 252},
    };
    for (const auto& c : cases) {
        setRegs(4, {c.factor});
        pollOnce();
        enterDebug();
        // ComN comes before ComPhaseAngle, as in the three-wire test, where it is what enables the
        // phase button.
        click(panel, QStringLiteral("ComN"));
        click(panel, QStringLiteral("ComPhaseAngle"));
        bench.run(600);
        if (c.code) {
            EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{phaseFrame(*c.code)}) << c.factor;
            EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
        } else {
            EXPECT_TRUE(bench.framesReceived().isEmpty()) << c.factor;
            EXPECT_TRUE(promptTexts().last().startsWith(QStringLiteral("相位值须为0到255之间")));
        }
        // Option2 returns to reading, so the next round's pollOnce takes the new factor before
        // debug mode is entered again.
        click(panel, QStringLiteral("Option2"));
    }

    enterDebug();
    click(panel, QStringLiteral("ComN"));
    // With Check_Phase ticked, the code is taken from checkoutsendtxt as hex: zz sends nothing and
    // 1f sends code 0x1F. Command7 then sends the fixed code 0x18.
    child<QCheckBox>(panel, QStringLiteral("Check_Phase"))->setChecked(true);
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("zz"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("1f"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(600);
    click(panel, QStringLiteral("Command7"));
    bench.run(600);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{phaseFrame(0x1F), phaseFrame(0x18)}));
}

TEST_F(Meter1pAlarmPanelTest, PulseFollowsTheReadsOfTheNextReadTick) {
    enterDebug();
    setText(panel, QStringLiteral("Txtmc"), QStringLiteral("400"));
    click(panel, QStringLiteral("Command5"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("Option2"));
    bench.run(1000);
    // The 400 in Txtmc, typed in debug mode, goes out only after Option2. It is written to 0x0130
    // as 01 90, right after the poll and the alarm read.
    EXPECT_EQ(bench.framesReceived().mid(0, 3),
              (QList<QByteArray>{poll(), kMeter1pAlarmRead, framed("01 06 01 30 01 90")}));
}

} // namespace
