// The outcome line without a window: which caption each command's outcome carries, and what
// the line says while an automatic procedure runs and when it ends.
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "link/standard_requests.h"
#include "link/traffic_log.h"
#include "panels/framework/commands/command_announcer.h"
#include "panels/framework/commands/sequence_runner.h"
#include "sim/fault_plan.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "workbench/status_line.h"

namespace {

// The simulated module is added at this address, so writes to it get a reply unless a fault is
// queued.
constexpr std::uint8_t kAnnouncedAddress = 5;

// Writes the value 7 to register 0x0010; without a button caption, the announcer names the command
// after that register.
ExchangeRequest writeSeven() {
    return echoedWrite(modbus::writeRegisters(kAnnouncedAddress, 0x0010, {7}), 500);
}

// Both buttons are followed, so a click on either sets the caption of later commands, and every
// announced outcome line is collected in done.
struct CommandAnnouncerTest : ::testing::Test {
    CommandAnnouncerTest() {
        bench.addModule(kAnnouncedAddress, QStringLiteral("generic"));
        QObject::connect(&announcer, &CommandAnnouncer::commandDone,
                         [this](const CommandOutcome& outcome) { done << outcome.line(); });
        announcer.follow(&write);
        announcer.follow(&automatic);
    }
    // Sends `request` as a panel's submit() does and announces how it ended.
    void send(const ExchangeRequest& request) {
        // The callback sets ended, and runUntil advances the bench for at most 2000; the assertion
        // fails if the exchange never ends.
        bool ended = false;
        bench.exchange().submit(request, &owner, [&](const ExchangeResult& result) {
            announcer.announce(request, result);
            ended = true;
        });
        ASSERT_TRUE(bench.runUntil([&ended] { return ended; }, 2000));
    }

    SimBench bench;
    QObject owner;
    StatusLine line;
    SequenceRunner sequences{&bench.exchange(), &bench.clock};
    CommandAnnouncer announcer{&line, &sequences, nullptr};
    QPushButton write{QStringLiteral("写入")};
    QPushButton automatic{QStringLiteral("自动校准")};
    QStringList done;
};

TEST_F(CommandAnnouncerTest, ACommandCarriesTheCaptionOfTheLastButtonPressedOrSaysWhatItDoes) {
    const struct {
        std::function<void(CommandAnnouncerTest&)> before;
        sim::FaultKind fault;
        const char* shown;
        StatusLine::Tone tone;
    } cases[] = {
        {[](CommandAnnouncerTest&) {}, sim::FaultKind::None, "写寄存器 0010H: 成功",
         StatusLine::Tone::Good},
        {[](CommandAnnouncerTest& t) { t.write.click(); }, sim::FaultKind::Silence, "写入: 无应答",
         StatusLine::Tone::Bad},
        {[](CommandAnnouncerTest& t) { t.announcer.nameCommand(QStringLiteral("读取类型")); },
         sim::FaultKind::Exception, "读取类型: 异常 (04 从站设备故障)", StatusLine::Tone::Bad},
    };
    // The cases run in order on one fixture, so the third names its command after the write button
    // was clicked in the second, and nameCommand wins over that click.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        c.before(*this);
        if (c.fault != sim::FaultKind::None) {
            bench.bus.queueFault(c.fault);
        }
        send(writeSeven());
        EXPECT_EQ(line.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(line.tone(), c.tone);
        ASSERT_FALSE(done.isEmpty());
        EXPECT_EQ(done.takeLast(), line.text()) << "handed on as shown";
        // captionFor reports the caption the announcement uses for this frame, and the shown line
        // begins with it.
        EXPECT_TRUE(line.text().startsWith(announcer.captionFor(writeSeven().frame)));
    }
}

TEST_F(CommandAnnouncerTest, AProcedureKeepsItsButtonsCaptionAndSaysItsStepsAndItsEnd) {
    automatic.click();
    // Two steps, channels 1 and 2: each writes, then either waits 100 after a good reply and
    // passes, or fails on a bad one.
    sequences.start(
        {QStringLiteral("1"), QStringLiteral("2")}, 1,
        [](SequenceRunner::Step& step) {
            step.exchange(writeSeven(), [&step](const ExchangeResult& result) {
                if (result.ok()) {
                    step.pause(100, [&step] { step.pass(); });
                } else {
                    step.fail();
                }
            });
        },
        [](const SequenceReport&) {});
    // Starting shows the progress line at once, before any exchange completes.
    EXPECT_EQ(line.text(), QStringLiteral("自动校准: 进行中，第 1/2 步（通道 1）"));
    write.click(); // pressed while the procedure runs: its steps keep their caption
    ASSERT_TRUE(bench.runUntil([this] { return done.size() == 1; }, 2000));
    EXPECT_EQ(line.text(), QStringLiteral("自动校准: 进行中，第 1/2 步（通道 1）"))
        << "a step's good exchange is no news";
    // Silence on the second step's write makes that step fail.
    bench.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(bench.runUntil([this] { return done.size() == 2; }, 2000));
    EXPECT_EQ(done, (QStringList{QStringLiteral("自动校准 第 1/2 步（通道 1）: 成功"),
                                 QStringLiteral("自动校准 第 2/2 步（通道 2）: 无应答")}));
    ASSERT_TRUE(bench.runUntil([this] { return !sequences.running(); }, 2000));
    EXPECT_EQ(line.text(), QStringLiteral("自动校准: 失败于第 2/2 步（通道 2）：无应答"
                                          "（通过: 1; 失败: 2）"));
    EXPECT_EQ(line.tone(), StatusLine::Tone::Bad);
    // Sources are gathered in order of first appearance, and entries without a source are skipped.
    QStringList sources;
    for (const TrafficEntry& entry : bench.log().entries()) {
        if (!entry.source.isEmpty() && !sources.contains(entry.source)) {
            sources << entry.source;
        }
    }
    EXPECT_EQ(sources, (QStringList{QStringLiteral("自动校准 第 1/2 步（通道 1）"),
                                    QStringLiteral("自动校准 第 2/2 步（通道 2）")}))
        << "the traffic log names the exchanges by their step";

    // After the procedure the last button pressed names the next command again.
    send(writeSeven());
    // The write button clicked during the procedure is the one that now names the command.
    EXPECT_EQ(line.text(), QStringLiteral("写入: 成功"));
}

} // namespace
