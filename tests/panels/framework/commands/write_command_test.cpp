// The write-command runner on a small panel: the frames of every layout, strict checks of the
// typed values, the question, the request echo, the dump forms, the energy clear variants, and
// commands that pause the poll.
#include <QPushButton>

#include "link/guard_pattern.h"
#include "link/link.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/guarded_calibration.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/window/echo_box.h"
#include "support/command_panel.h"

namespace {

// Each test builds its panel lazily through runWith or make. Debug mode is entered so that no poll
// frames mix with the command frames.
class WriteCommandTest : public CommandPanelTest {
protected:
    // Runs `c` on a panel in debug mode with the boxes holding `typed`.
    bool runWith(const WriteCommand& c, const QList<std::pair<QString, QString>>& typed) {
        // The panel is built only once, with the two text boxes that the commands read, so a
        // sequence of runWith calls shares one panel and its echo box.
        if (!panel) {
            make({QStringLiteral("Text7"), QStringLiteral("checkoutsendtxt")});
            enterDebug();
        }
        for (const auto& [box, value] : typed) {
            setText(panel, box, value);
        }
        // The value returned is run's own: false when a typed value or the question refuses the
        // command. The 1200 ms that follow let the exchange finish whatever the result.
        const bool sent = commands::run(*panel, c);
        bench.run(1200);
        return sent;
    }
};

// Builds a bare command; the tests set the other options, such as the question, the echo, the dump
// and the timeout, afterwards.
WriteCommand command(FrameLayout layout, std::uint16_t reg, std::vector<CommandValue> values) {
    WriteCommand c;
    c.layout = layout;
    c.reg = reg;
    c.values = std::move(values);
    return c;
}

TEST_F(WriteCommandTest, FramesOfEveryLayout) {
    const QString box = QStringLiteral("Text7");
    struct Case {
        const char* name;
        WriteCommand command;
        const char* typed;
        QByteArray frame;
    };
    // Worked examples: the word 1200 is 0x04B0; the alias turns 62580 into FF00. The coils case
    // packs the values 1, 0 and 1 into the bits of 0x05, with count 3 and one data byte. The
    // registers case sends 0 and 255 as two words in four bytes. Channel 15 becomes 0F.
    const Case cases[] = {
        {"coil on", command(FrameLayout::WriteCoil, 2, {CommandValue::byte(box, "v", 0, 1)}), "1",
         framed("03 05 00 02 FF 00")},
        {"register word",
         command(FrameLayout::WriteRegister, 0x012D, {CommandValue::word(box, "v")}), "1200",
         framed("03 06 01 2D 04 B0")},
        {"register alias",
         command(FrameLayout::WriteRegister, 0x0130,
                 {CommandValue::word(box, "v").withAlias(62580, 0xFF00)}),
         "62580", framed("03 06 01 30 FF 00")},
        {"coils",
         command(
             FrameLayout::WriteCoils, 0,
             {CommandValue::fixed(1), CommandValue::fixed(0), CommandValue::byte(box, "v", 0, 1)}),
         "1", framed("03 0F 00 00 00 03 01 05")},
        {"registers",
         command(FrameLayout::WriteRegisters, 0x0010,
                 {CommandValue::fixed(0), CommandValue::byte(box, "v")}),
         "255", framed("03 10 00 10 00 02 04 00 00 00 FF")},
        {"seven-byte vendor",
         command(FrameLayout::Vendor, 0,
                 {CommandValue::fixed(0x55), CommandValue::fixed(0x02),
                  CommandValue::channel(box, 0, 15)}),
         "15", framed("03 CE 55 02 0F")},
        {"guarded calibration",
         guardedCalibration(QStringLiteral("Comfzjz"), QStringLiteral("c"), 0x32,
                            CommandValue::channel(box, 1, 24), 1000),
         "5",
         modbus::vendor(kAddress, 0x32, 5, calibrationGuard().first, calibrationGuard().second)},
        {"guard pattern",
         command(FrameLayout::Vendor, 0,
                 {CommandValue::patternByte(0), CommandValue::patternByte(1),
                  CommandValue::patternByte(2)}),
         "",
         modbus::vendorFrame(kAddress,
                             QByteArray(reinterpret_cast<const char*>(kGuardPattern.data()), 3))},
    };
    // Frames are cleared before each case, so the check sees exactly one frame, the one this
    // command sent.
    for (const Case& c : cases) {
        bench.clearFrames();
        EXPECT_TRUE(runWith(c.command, {{box, QLatin1String(c.typed)}})) << c.name;
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{c.frame}) << c.name;
    }

    // The code after the CRC of the first four bytes.
    bench.clearFrames();
    // crcAfter is 2, so the CRC closes the frame after the first two values. The typed byte and
    // the two guard bytes follow it: 4 + 2 + 3 gives 9 bytes.
    WriteCommand late =
        command(FrameLayout::VendorCrcInside, 0,
                {CommandValue::fixed(0x1A), CommandValue::fixed(0x40), CommandValue::byte(box, "v"),
                 CommandValue::guardSecond(), CommandValue::guardSecond()});
    late.crcAfter = 2;
    ASSERT_TRUE(runWith(late, {{box, QStringLiteral("33")}}));
    const QByteArray sent = bench.framesReceived().value(0);
    ASSERT_EQ(sent.size(), 9);
    EXPECT_EQ(sent.left(6), modbus::closed(QByteArray::fromHex("03CE1A40")));
    // Byte 6 is the first byte after the CRC, and it holds the typed 33 unchanged.
    EXPECT_EQ(static_cast<std::uint8_t>(sent.at(6)), 33);
}

TEST_F(WriteCommandTest, TypedValuesAreReadStrictlyAndRefusedWithAMessage) {
    const QString box = QStringLiteral("Text7");
    const WriteCommand c = command(FrameLayout::WriteRegister, 0x012C,
                                   {CommandValue::byte(box, QStringLiteral("报警功能"))});
    // Each input is refused, from out of range (256, -1) and not an integer (1.5, 12abc, 0x10) to
    // empty or too large for any integer type. Each gives one prompt naming the field and its 0 to
    // 255 range, and sends nothing.
    for (const char* typed : {"256", "-1", "1.5", "12abc", "", "0x10", "99999999999999999999"}) {
        bench.prompter.clear();
        bench.clearFrames();
        EXPECT_FALSE(runWith(c, {{box, QLatin1String(typed)}})) << typed;
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_EQ(bench.prompter.texts(),
                  QStringList{QStringLiteral("报警功能须为0到255之间的整数！")})
            << typed;
    }
    // Spaces around the number are allowed; 7 goes out as the word 00 07.
    EXPECT_TRUE(runWith(c, {{box, QStringLiteral(" 7 ")}}));
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{framed("03 06 01 2C 00 07")});
}

TEST_F(WriteCommandTest, CancelAtTheQuestionSendsNothing) {
    WriteCommand c = command(FrameLayout::WriteRegister, 0x0082, {CommandValue::fixed(0)});
    c.confirm = QStringLiteral("你确定要校准额定值吗？按ENTER确认");
    // Only the next question gets Cancel. The second run below has no queued answer, and its
    // question lets the command through.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    EXPECT_FALSE(runWith(c, {}));
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_TRUE(runWith(c, {}));
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{framed("03 06 00 82 00 00")});
}

TEST_F(WriteCommandTest, EchoSuffixesAndEmptyReplies) {
    const QString box = QStringLiteral("checkoutsendtxt");
    WriteCommand c = command(FrameLayout::Vendor, 0,
                             {CommandValue::fixed(0x32), CommandValue::channel(box, 1, 12),
                              CommandValue::guardFirst(), CommandValue::guardSecond()});
    // The echo box gets the fixed text, then the typed channel, then the suffix, then the reply
    // bytes.
    c.echoText = QStringLiteral(" CE 32 ");
    c.echoFromBox = box;
    c.echoSuffix = QStringLiteral(" >= ");
    c.emptyReply = QStringLiteral(" 空");
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};

    ASSERT_TRUE(runWith(c, {{box, QStringLiteral("5")}}));
    const QString echoed = QStringLiteral(" CE 32 5 >= ");
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(echoed));
    // ByteSpacing::Before puts a space in front of each byte, three characters for each of the 8
    // bytes, so 24 characters follow the echoed prefix.
    EXPECT_EQ(text(QStringLiteral("Text4")).size(), echoed.size() + 8 * 3) << "eight bytes";
    // Labfhzj counts reply bytes; here it shows the 8 bytes of the reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));

    bench.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(runWith(c, {{box, QStringLiteral("5")}}));
    // A silent reply appends the emptyReply text in place of bytes. CountMode::Add adds zero, so
    // the count stays 8.
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" CE 32 5 >=  空"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8")) << "the count adds nothing";

    c.emptyReply = QStringLiteral("数据无返回,请确认输入信号是否正常");
    // With emptyReplaces, the empty reply text replaces the whole echo, prefix included.
    c.emptyReplaces = true;
    bench.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(runWith(c, {{box, QStringLiteral("5")}}));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("数据无返回,请确认输入信号是否正常"));

    // A channel the module does not have is refused before the echo is written.
    bench.clearFrames();
    // Channel 13 is outside the 1 to 12 range, so the command is refused at the prompt; no frame
    // goes out and the echo box keeps its earlier text.
    EXPECT_FALSE(runWith(c, {{box, QStringLiteral("13")}}));
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("通道号须为1到12之间的整数！"));
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("数据无返回,请确认输入信号是否正常"));
}

TEST_F(WriteCommandTest, ACompleteReplyOnlyIsDumped) {
    WriteCommand c = command(FrameLayout::WriteRegister, 0x012C, {CommandValue::fixed(1)});
    c.test = LengthTest::Exactly;
    c.dumpWhen = DumpWhen::CompleteReply;
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    // The queued Short fault leaves 7 of the 8 bytes. The check is Exactly and the dump is only
    // for complete replies: CountMode::Set records 7, but the echo stays empty.
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(runWith(c, {}));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("7"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QString());
    ASSERT_TRUE(runWith(c, {}));
    // The full reply to function 06 repeats the request frame, so the dump is that frame in
    // upper-case hex, with a space in front of each byte.
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QLatin1Char(' ') +
                  QString::fromLatin1(framed("03 06 01 2C 00 01").toHex(' ').toUpper()));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

TEST_F(WriteCommandTest, APausingCommandPutsThePollBackAsItFoundIt) {
    WriteCommand c = command(FrameLayout::WriteRegister, 0x0082, {CommandValue::fixed(0)});
    c.pausePoll = true;
    c.timeoutMs = 1000;
    // The panel is left in read mode so that polling runs. The silent fault makes the command wait
    // out its whole 1000 ms timeout.
    make({});
    bench.run(500);
    bench.bus.queueFault(sim::FaultKind::Silence);
    commands::run(*panel, c);
    bench.run(100);
    bench.clearFrames();
    // Frames are cleared 100 ms after the send, so any read counted in the next 700 ms would come
    // from a poll that failed to pause.
    bench.run(700);
    EXPECT_EQ(reads(), 0) << "no poll while the command waits";
    bench.run(1000);
    EXPECT_GT(reads(), 0) << "read mode polls again";

    // The same command in debug mode must not start polling when it ends; over 2000 ms only its
    // own frame appears.
    enterDebug();
    commands::run(*panel, c);
    bench.run(2000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{framed("03 06 00 82 00 00")})
        << "debug mode stays without polling";
}

TEST_F(WriteCommandTest, EnergyClearVariants) {
    using module_writes::EnergyClear;
    struct Case {
        const char* name;
        EnergyClear clear;
        QByteArray frame;
        QStringList prompts;
        const char* echoStart;
    };
    EnergyClear withQuestion{0x00E0, 8, 16000, 8};
    withQuestion.confirm = QStringLiteral("你确定要校准额定值吗？按ENTER确认");
    withQuestion.echoText = QStringLiteral("10 E0 00 01 02 00 00=>");
    withQuestion.spacing = ByteSpacing::Before;
    withQuestion.countMode = CountMode::Add;
    EnergyClear functionSix{0x00DF, 8, 500, 8};
    functionSix.function = 0x06;
    EnergyClear eightCounters{0x0010, 8, 500, 8};
    eightCounters.registers = 8;
    eightCounters.spacing = ByteSpacing::Before;
    eightCounters.messages = true;
    // Adds register 0x00E0 to the module's range so that the first case's write there is answered.
    module->defineRange(0x00E0, 1);
    const Case cases[] = {
        {"confirmed and echoed",
         withQuestion,
         framed("03 10 00 E0 00 01 02 00 00"),
         {QStringLiteral("你确定要校准额定值吗？按ENTER确认")},
         " 310 E0 00 01 02 00 00=> 03 10"},
        {"function 6", functionSix, framed("03 06 00 DF 00 00"), {}, "030600DF"},
        {"eight counters",
         eightCounters,
         framed("03 10 00 10 00 08 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
         {QStringLiteral("电量清零成功!")},
         " 03 10 00 10 00 08"},
    };
    make({});
    enterDebug();
    for (const Case& c : cases) {
        bench.clearFrames();
        bench.prompter.clear();
        // The byte count is reset before each case, so an 8 afterwards means the reply's bytes
        // were counted, whether by Add or by Set.
        panel->echo()->setByteCount(0);
        module_writes::clearEnergy(*panel, c.clear);
        bench.run(1000);
        EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{c.frame}) << c.name;
        EXPECT_EQ(bench.prompter.texts(), c.prompts) << c.name;
        EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QLatin1String(c.echoStart)))
            << c.name << " " << text(QStringLiteral("Text4")).toStdString();
        EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8")) << c.name;
    }
    // The panel is in debug mode, so all three clears sent no reads before or after.
    EXPECT_EQ(reads(), 0);

    bench.prompter.clear();
    bench.bus.queueFault(sim::FaultKind::Silence);
    // With messages set, a silent reply brings up the failure prompt, leaves the echo box empty
    // and sets the count to 0.
    module_writes::clearEnergy(*panel, eightCounters);
    bench.run(1000);
    EXPECT_EQ(bench.prompter.texts(), QStringList{QStringLiteral("电量清零失败!")});
    EXPECT_EQ(text(QStringLiteral("Text4")), QString());
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("0"));
}

TEST_F(WriteCommandTest, APendingCommandIsCheckedAtThePressAndSentAfterTheReads) {
    const QString box = QStringLiteral("Text7");
    PendingCommand* pending = nullptr;
    // The pending command is built inside make's callback, so it belongs to the panel under
    // construction; pending is set before the test uses it.
    make({box}, [&](CommandPanel& p) {
        pending = new PendingCommand(
            p, QStringLiteral("pulse"),
            command(FrameLayout::WriteRegister, 0x0130,
                    {CommandValue::word(box, QStringLiteral("脉冲值")).withAlias(62580, 0xFF00)}));
    });
    module->defineRange(0x0130, 1);
    enterDebug();
    setText(panel, box, QStringLiteral("70000"));
    // The value is checked when the command is requested: 70000 is above a word's 65535 and is
    // refused at once with a prompt.
    EXPECT_FALSE(pending->request());
    EXPECT_EQ(bench.prompter.texts(),
              QStringList{QStringLiteral("脉冲值须为0到65535之间的整数！")});
    setText(panel, box, QStringLiteral("62580"));
    EXPECT_TRUE(pending->request());
    // A second request while the command is already filed also returns true.
    EXPECT_TRUE(pending->request());
    // Junk typed after the request has no effect on the frame sent later: the value was taken at
    // the press, and 62580 goes out through its alias as FF00.
    setText(panel, box, QStringLiteral("junk"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "debug mode sends nothing";
    // Option2 brings back read mode. The first read goes out, and only after it is the filed write
    // sent; then the command is no longer filed.
    click(panel, QStringLiteral("Option2"));
    bench.run(400);
    EXPECT_EQ(
        bench.framesReceived().mid(0, 2),
        (QList<QByteArray>{modbus::readRegisters(kAddress, 0, 2), framed("03 06 01 30 FF 00")}));
    EXPECT_FALSE(pending->isFiled());
}

} // namespace
