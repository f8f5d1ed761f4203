// The power command kit on a small panel: alarm parameters read and written, relay toggles
// whose captions follow the module, the relay pulse served after the reads, the reset and the
// range switch.
#include <QPushButton>

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/kits/range_switch.h"
#include "panels/kits/relay_alarm.h"
#include "support/command_panel.h"

namespace {

using namespace relay_alarm;

// The four alarm boxes in register order: index i pairs with register 0x012C + i in
// alarmParameters, and typeAlarm indexes this list, so it takes at most four values.
const QStringList kAlarmBoxes = {QStringLiteral("Text7(0)"), QStringLiteral("Text7(1)"),
                                 QStringLiteral("Text7(2)"), QStringLiteral("Text7(3)")};

// Pairs each alarm register with its box and entry kind; the byte entry at 0x012F rejects 256 in
// the write test, while the word entries take values such as 1200.
std::vector<AlarmParameter> alarmParameters() {
    return {{0x012C, CommandValue::byte(kAlarmBoxes[0], QStringLiteral("报警参数"))},
            {0x012D, CommandValue::word(kAlarmBoxes[1], QStringLiteral("报警阀值1"))},
            {0x012E, CommandValue::word(kAlarmBoxes[2], QStringLiteral("报警阀值2"))},
            {0x012F, CommandValue::byte(kAlarmBoxes[3], QStringLiteral("报警功能"))}};
}

class RelayAlarmTest : public CommandPanelTest {
protected:
    void typeAlarm(const QStringList& values) {
        for (int i = 0; i < values.size(); ++i) {
            setText(panel, kAlarmBoxes[i], values[i]);
        }
    }
    // The Text4 text expected for one echo: a leading space, then the framed bytes in uppercase
    // hex separated by spaces; several echoes simply concatenate, as in the write test.
    static QString echoDump(const char* hex) {
        return QLatin1Char(' ') + QString::fromLatin1(framed(hex).toHex(' ').toUpper());
    }
};

// The alarm boxes are filled by the alarm block added to the definition; the two queued silences
// fail two exchanges, yet LabErr ends at 1 and box 3 still shows 4.
TEST_F(RelayAlarmTest, AlarmValuesAreReadWithTheirSignBitStrippedAndFailSilently) {
    PanelDefinition d = definition();
    d.blocks.push_back(alarmReads(kAlarmBlock, kAlarmBoxes, 300));
    make(kAlarmBoxes, {}, d);
    for (std::uint16_t r : {0x012C, 0x012D, 0x012E, 0x012F}) {
        // Worked values: 0x012C gets 1, 0x012E gets 3 and 0x012F gets 4 (r - 0x012B), while 0x012D
        // gets 0x8000 | 120 = 32888, whose top bit is dropped so the box shows 120.
        module->setReg(r, r == 0x012D ? 0x8000 | 120 : r - 0x012B);
    }
    bench.run(400);
    EXPECT_EQ(textOf(panel, kAlarmBoxes[0]), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, kAlarmBoxes[1]), QStringLiteral("120"));
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(3000);
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("1")) << "only the main read counts";
    EXPECT_EQ(textOf(panel, kAlarmBoxes[3]), QStringLiteral("4"));
}

TEST_F(RelayAlarmTest, AlarmWritesGoOneAfterTheOtherAndAllValuesAreCheckedFirst) {
    make(kAlarmBoxes);
    enterDebug();
    // 256 is out of range for the byte entry at 0x012F, so nothing is sent, not even the three
    // valid values before it, and a single prompt names that entry.
    typeAlarm(
        {QStringLiteral("1"), QStringLiteral("1200"), QStringLiteral("80"), QStringLiteral("256")});
    writeAlarmParameters(*panel, alarmParameters());
    bench.run(3000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(bench.prompter.texts(),
              QStringList{QStringLiteral("报警功能须为0到255之间的整数！")});

    setText(panel, kAlarmBoxes[3], QStringLiteral("3"));
    // The queued faults apply in turn: the first write is answered and the second is not; the
    // other writes still go out and are echoed.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence); // the second write goes unanswered
    writeAlarmParameters(*panel, alarmParameters());
    bench.run(3000);
    // The module receives all four writes in register order; 1200 goes out as 04 B0 and 80 as 00
    // 50.
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{framed("03 06 01 2C 00 01"), framed("03 06 01 2D 04 B0"),
                                 framed("03 06 01 2E 00 50"), framed("03 06 01 2F 00 03")}));
    // Text4 holds only the three echoes that came back; the unanswered second write adds nothing
    // to it.
    EXPECT_EQ(text(QStringLiteral("Text4")), echoDump("03 06 01 2C 00 01") +
                                                 echoDump("03 06 01 2E 00 50") +
                                                 echoDump("03 06 01 2F 00 03"));
    // Labfhzj shows the byte count of the last echo.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(module->reg(0x012F), 3);
}

// While showing its first caption the toggle writes 0xFF00 to register 0x0131, and while showing
// its second it writes 0; it changes caption only once the write is echoed.
TEST_F(RelayAlarmTest, RelayCaptionFollowsOnlyAnEchoedSwitch) {
    RelayToggleButton* relay = nullptr;
    make({}, [&](CommandPanel& p) {
        WriteCommand write;
        write.layout = FrameLayout::WriteRegister;
        write.reg = 0x0131;
        write.test = LengthTest::Exactly;
        write.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
        relay = new RelayToggleButton(p, &p,
                                      {QStringLiteral("Command10"), QStringLiteral("继电器2合"),
                                       QStringLiteral("继电器2分"), write, 0xFF00, 0, true});
        p.pageLayout()->addWidget(relay->button());
    });
    // Gives the simulated module register 0x0131, which the toggle writes.
    module->defineRange(0x0131, 1);
    const QString button = QStringLiteral("Command10");
    bench.run(100);
    // Drops the start-up poll frames so that only the traffic after the click is compared.
    bench.clearFrames();
    click(panel, button);
    bench.run(200);
    // The write goes out after the poll's read of registers 0 and 1.
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{modbus::readRegisters(kAddress, 0, 2),
                                                         framed("03 06 01 31 FF 00")}));
    EXPECT_EQ(text(button), QStringLiteral("继电器2分"));
    EXPECT_EQ(text(QStringLiteral("Text4")), echoDump("03 06 01 31 FF 00"));

    bench.clearFrames();
    click(panel, button);
    // None covers the poll read that comes first; Silence hits the write after it, which value(1)
    // picks out.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(800);
    EXPECT_EQ(bench.framesReceived().value(1), framed("03 06 01 31 00 00"));
    EXPECT_EQ(text(button), QStringLiteral("继电器2分")) << "no echo, no switch";
    // The caption still offers the second state, so this click sends 0 again; this time it is
    // echoed and the caption flips back.
    click(panel, button);
    bench.run(300);
    EXPECT_EQ(text(button), QStringLiteral("继电器2合"));
    EXPECT_EQ(module->reg(0x0131), 0);
}

TEST_F(RelayAlarmTest, RelayPulseValues) {
    PendingCommand* pulse = nullptr;
    make({QStringLiteral("Txtmc")}, [&](CommandPanel& p) {
        pulse = new PendingCommand(p, QStringLiteral("pulse"), relayPulse(QStringLiteral("Txtmc")));
    });
    // Gives the module register 0x0130, the pulse's target.
    module->defineRange(0x0130, 1);
    // Each case pairs a typed value with the frame it yields: 20 goes out as 00 14 and 400 as 01
    // 90, while 62580 goes out as FF 00 rather than as its own value.
    const std::pair<const char*, const char*> cases[] = {
        {"20", "03 06 01 30 00 14"}, {"62580", "03 06 01 30 FF 00"}, {"400", "03 06 01 30 01 90"}};
    for (const auto& [typed, frame] : cases) {
        bench.run(100);
        setText(panel, QStringLiteral("Txtmc"), QLatin1String(typed));
        // request only queues the pulse, and its frame goes out during the run below alongside the
        // poll frames, so the check counts it instead of comparing the whole list.
        ASSERT_TRUE(pulse->request());
        bench.clearFrames();
        bench.run(600);
        EXPECT_EQ(bench.framesReceived().count(framed(frame)), 1) << typed;
        EXPECT_EQ(text(QStringLiteral("Text4")), echoDump(frame)) << typed;
    }
}

// In debug mode the reset writes 0 to register 0x0082 with function 0x10. Its echo dump is the six
// bytes 03 10 00 82 00 01, eight bytes in all as Labfhzj shows, and the poll stays off afterwards.
TEST_F(RelayAlarmTest, ResetPausesThePollAndReopensThePort) {
    make({});
    enterDebug();
    commands::run(*panel, reset(QStringLiteral("Command8"), QStringLiteral("复位")));
    bench.run(1500);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{framed("03 10 00 82 00 01 02 00 00")});
    EXPECT_EQ(text(QStringLiteral("Text4")), echoDump("03 10 00 82 00 01"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_FALSE(panel->isReading());
}

// Text2 starts at 10; each step types into Text7, queues one fault and runs the switch.
TEST_F(RelayAlarmTest, RangeSwitchFollowsTheModuleAndNeverCompounds) {
    RangeSwitch* rangeSwitch = nullptr;
    make({QStringLiteral("Text2"), QStringLiteral("Text7")},
         [&](CommandPanel& p) { rangeSwitch = new RangeSwitch(p, &p, {}); });
    setText(panel, QStringLiteral("Text2"), QStringLiteral("10"));
    enterDebug();
    struct Step {
        const char* typed;
        sim::FaultKind fault;
        const char* range;
        int frames;
    };
    // Traced: 1 turns 10 into 2 with one write; 1 again keeps 2 rather than shrinking it further;
    // 0 with a silent reply is sent but keeps 2; 0 answered restores 10; 2 and -1 are rejected
    // before any frame.
    const Step steps[] = {
        {"1", sim::FaultKind::None, "2", 1},    {"1", sim::FaultKind::None, "2", 1},
        {"0", sim::FaultKind::Silence, "2", 1}, {"0", sim::FaultKind::None, "10", 1},
        {"2", sim::FaultKind::None, "10", 0},   {"-1", sim::FaultKind::None, "10", 0},
    };
    for (const Step& step : steps) {
        bench.clearFrames();
        setText(panel, QStringLiteral("Text7"), QLatin1String(step.typed));
        bench.bus.queueFault(step.fault);
        rangeSwitch->run();
        bench.run(800);
        EXPECT_EQ(text(QStringLiteral("Text2")), QLatin1String(step.range)) << step.typed;
        EXPECT_EQ(bench.framesReceived().size(), step.frames) << step.typed;
    }
    // After the last answered 0, register 0x004F holds 0.
    EXPECT_EQ(module->reg(0x004F), 0);
    EXPECT_TRUE(bench.prompter.texts().contains(QStringLiteral("量程切换值须为0到1之间的整数！")));
    // The switch leaves the poll paused in debug mode.
    EXPECT_FALSE(panel->isReading());
}

} // namespace
