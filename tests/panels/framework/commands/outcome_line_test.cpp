// Every command a panel sends ends in a plain outcome on the panel's status line, and failed
// polls stay in view until one succeeds.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "link/standard_requests.h"
#include "link/traffic_log.h"
#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "sim/bus.h"
#include "sim/module.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"
#include "workbench/status_line.h"

namespace {

// Bus address of the simulated module; direct submits in the tests use the same address that the
// panel's own buttons get from address().
constexpr std::uint8_t kOutcomeAddress = 4;

// A panel with one read block and a button "写寄存器" that writes one register.
class OutcomePanel : public PanelWindow {
public:
    // The buttons are created and wired before they are laid out, and open() comes last, so the
    // panel opens with every control already in place.
    explicit OutcomePanel(Workbench& bench) : PanelWindow(bench, definition()) {
        QPushButton* write =
            widgets::button(this, QStringLiteral("Command8"), QStringLiteral("写寄存器"));
        connect(write, &QPushButton::clicked, this, [this] {
            // The callback does nothing. The outcome the tests check comes from submit itself, and
            // clicking this button makes the status line show its caption instead of a caption
            // built from the request.
            submit(echoedWrite(modbus::writeRegisters(address(), 0x0010, {7}), 500),
                   [](const ExchangeResult&) {});
        });
        // Three channels one after another, each one write; a second click stops the run.
        QPushButton* automatic =
            widgets::button(this, QStringLiteral("Command19"), QStringLiteral("自动校准"));
        connect(automatic, &QPushButton::clicked, this, [this] {
            // A click while the sequence is running cancels it and returns without starting a new
            // one; this is how the stop case in the tests ends a run.
            if (sequences()->running()) {
                sequences()->cancel();
                return;
            }
            sequences()->start(
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 1,
                [this](SequenceRunner::Step& step) {
                    // Each step is one write. An accepted reply holds the step for 1000 ms before
                    // it passes, so a step lasts about one exchange plus one second. That is why
                    // the tests see step 2 after about 1100 ms and the end after about 4100 ms.
                    step.exchange(echoedWrite(modbus::writeRegisters(address(), 0x0010, {1}), 500),
                                  [&step](const ExchangeResult& r) {
                                      if (r.verdict == Verdict::Accepted) {
                                          step.pause(1000, [&step] { step.pass(); });
                                      } else {
                                          // Any verdict other than Accepted fails only this step;
                                          // the failure test shows the run still goes on to
                                          // channel 3.
                                          step.fail();
                                      }
                                  });
                },
                [](const SequenceReport&) {});
        });
        QVBoxLayout* page = pageLayout();
        page->addWidget(modeFrame());
        page->addWidget(clockFrame());
        page->addWidget(counterFrame());
        page->addWidget(debugFrame());
        page->addWidget(write);
        page->addWidget(automatic);
        open();
    }
    using PanelWindow::submit;

private:
    // Both buttons are listed as debug controls, and the one block polls two registers from
    // 0x0000. The 8/9 byte figure in the poll failure test comes from the reply to this read.
    static PanelDefinition definition() {
        PanelDefinition d;
        d.name = QStringLiteral("OutcomePanel");
        d.title = QStringLiteral("outcome");
        d.counters = CounterLayout::A;
        d.debugControls = {QStringLiteral("Command8"), QStringLiteral("Command19")};
        ReadBlock block;
        block.start = 0x0000;
        block.count = 2;
        d.blocks.push_back(block);
        return d;
    }
};

class OutcomeLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The generic module answers the block's read; PollReason uses a module without these
        // registers instead.
        bench.addStillModule(kOutcomeAddress, QStringLiteral("generic"));
        panel = new OutcomePanel(bench.bench);
    }
    // The panel is held by a QPointer, so TearDown gets a null pointer if the panel has already
    // been destroyed.
    void TearDown() override { PanelBench::closePanel(panel); }

    QString status() const { return panel->statusLine()->text(); }

    PanelBench bench;
    QPointer<OutcomePanel> panel;
};

TEST_F(OutcomeLine, EachCommandEndsInItsCaptionAndAPlainOutcome) {
    // Option1 is clicked first so that no poll reads run between the commands and the status line
    // shows only command outcomes.
    click(panel, QStringLiteral("Option1"));
    const struct {
        sim::FaultKind fault;
        const char* shown;
        StatusLine::Tone tone;
    } cases[] = {
        {sim::FaultKind::None, "写寄存器: 成功", StatusLine::Tone::Good},
        {sim::FaultKind::Silence, "写寄存器: 无应答", StatusLine::Tone::Bad},
        {sim::FaultKind::Short, "写寄存器: 应答不完整 (7/8 字节)", StatusLine::Tone::Bad},
        {sim::FaultKind::Exception, "写寄存器: 异常 (04 从站设备故障)", StatusLine::Tone::Bad},
    };
    // A queued fault affects the next exchange, which is the write sent by the click. Short drops
    // one byte of the 8-byte reply to the write, hence 7/8. The case with no fault runs first, so
    // every case starts with no fault left over.
    for (const auto& c : cases) {
        if (c.fault != sim::FaultKind::None) {
            bench.bus.queueFault(c.fault);
        }
        click(panel, QStringLiteral("Command8"));
        bench.run(1000);
        EXPECT_EQ(status(), QString::fromUtf8(c.shown));
        // Each failure kind has its own text but the same Bad tone; only a success is Good.
        EXPECT_EQ(panel->statusLine()->tone(), c.tone) << c.shown;
    }
}

TEST_F(OutcomeLine, AnAutomaticRunSaysItsStepWhileItRunsAndHowItEnded) {
    click(panel, QStringLiteral("Option1"));
    const std::size_t before = bench.log().entries().size();
    click(panel, QStringLiteral("Command19"));
    // The progress text appears as soon as the click is handled, before any bytes have moved.
    EXPECT_EQ(status(), QStringLiteral("自动校准: 进行中，第 1/3 步（通道 1）"));
    bench.run(100);
    // After 100 ms the step-1 exchange has ended but the step is still in its 1000 ms pause, so
    // the status line still shows step 1.
    EXPECT_EQ(status(), QStringLiteral("自动校准: 进行中，第 1/3 步（通道 1）"))
        << "a step's exchange is no end";
    // The traffic log window opened meanwhile takes nothing over.
    click(panel, QStringLiteral("CmdTraffic"));
    // The traffic window was opened in the middle of the run, yet the status line still follows
    // the run.
    bench.run(1000);
    EXPECT_EQ(status(), QStringLiteral("自动校准: 进行中，第 2/3 步（通道 2）"));
    bench.run(3000);
    EXPECT_EQ(status(), QStringLiteral("自动校准: 完成 3 步"));
    EXPECT_EQ(panel->statusLine()->tone(), StatusLine::Tone::Good);
    QStringList sources;
    // Only entries logged after the run started are gathered, so polls and earlier traffic are
    // left out.
    for (std::size_t i = before; i < bench.log().entries().size(); ++i) {
        sources << bench.log().entries()[i].source;
    }
    // Each step logs two entries, the request and its reply, and both carry the step's caption,
    // giving two entries for each of the three steps.
    EXPECT_EQ(sources, (QStringList{QStringLiteral("自动校准 第 1/3 步（通道 1）"),
                                    QStringLiteral("自动校准 第 1/3 步（通道 1）"),
                                    QStringLiteral("自动校准 第 2/3 步（通道 2）"),
                                    QStringLiteral("自动校准 第 2/3 步（通道 2）"),
                                    QStringLiteral("自动校准 第 3/3 步（通道 3）"),
                                    QStringLiteral("自动校准 第 3/3 步（通道 3）")}));

    // A failed step: its reason, and where the run got to.
    click(panel, QStringLiteral("Command19"));
    // The first 100 ms finish step 1's exchange. The fault queued after that therefore hits the
    // write of step 2.
    bench.run(100);
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(4000);
    // The report names the step that failed and its reason, and still lists channel 3 as passed: a
    // failure does not end the run early.
    EXPECT_EQ(status(), QStringLiteral("自动校准: 失败于第 2/3 步（通道 2）：无应答"
                                       "（通过: 1 3; 失败: 2）"));
    EXPECT_EQ(panel->statusLine()->tone(), StatusLine::Tone::Bad);

    // Stopped by a second click.
    click(panel, QStringLiteral("Command19"));
    // After 1100 ms the run is in step 2, so the second click stops it there. Channel 2 counts as
    // not run because it never passed.
    bench.run(1100);
    click(panel, QStringLiteral("Command19"));
    EXPECT_EQ(status(), QStringLiteral("自动校准: 已停止于第 2/3 步（通道 2）"
                                       "（已取消; 通过: 1; 未执行: 2 3）"));
    bench.run(2000);
    // Two more seconds would have covered any pause still pending; the status line still shows the
    // stop, so nothing after the cancel writes over it.
    EXPECT_TRUE(status().startsWith(QStringLiteral("自动校准: 已停止于第 2/3 步")));
}

TEST_F(OutcomeLine, ACommandNoButtonStartedIsNamedByWhatItDoesNotByItsBytes) {
    click(panel, QStringLiteral("Option1")); // no poll reads in the log after the command
    bench.run(1000);
    // With no button behind this submit, the caption comes from the request: a write-registers
    // frame at 0x0010 reads as a register write with its address in hex.
    panel->submit(echoedWrite(modbus::writeRegisters(kOutcomeAddress, 0x0010, {7}), 500),
                  [](const ExchangeResult&) {});
    bench.run(1000);
    EXPECT_EQ(status(), QStringLiteral("写寄存器 0010H: 成功"));
    // nameCommand gives a name to the next submit; both the status line and the traffic log's
    // source use that name instead of the one built from the request.
    panel->nameCommand(QStringLiteral("读取类型"));
    panel->submit(registerRead(kOutcomeAddress, 0x0000, 2, 500), [](const ExchangeResult&) {});
    bench.run(1000);
    EXPECT_EQ(status(), QStringLiteral("读取类型: 成功"));
    EXPECT_EQ(bench.log().entries().back().source, QStringLiteral("读取类型"));
    // A read's caption holds the start address in hex and the count after ×. A vendor frame's
    // caption shows its two code bytes.
    EXPECT_EQ(requestCaption(modbus::readRegisters(1, 0x0200, 16)),
              QStringLiteral("读寄存器 0200H×16"));
    EXPECT_EQ(requestCaption(modbus::vendor(1, 0x0A, 0x30, 0, 0)),
              QStringLiteral("校准命令 0A 30"));
}

TEST_F(OutcomeLine, FailedPollsStayInViewUntilOneSucceeds) {
    // Half a second of normal polling leaves the error counter uncoloured.
    bench.run(500);
    EXPECT_FALSE(isRed(panel, QStringLiteral("LabErr")));
    // Two faults are queued for the next two polls, first a silent one and then a short one.
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Short);
    // Two failed ticks and a good one: after each failure, and across the following ticks of
    // the echo box being rewritten, the counter stays red with the last reason beside it.
    ASSERT_TRUE(
        bench.runUntil([this] { return textOf(panel, QStringLiteral("LabErr")) == "1"; }, 3000));
    EXPECT_TRUE(isRed(panel, QStringLiteral("LabErr")));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErrReason")), QStringLiteral("无应答"));
    ASSERT_TRUE(
        bench.runUntil([this] { return textOf(panel, QStringLiteral("LabErr")) == "2"; }, 3000));
    // Short on the two-register poll leaves 8 of its 9 bytes. The reason shown is always that of
    // the last failure.
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErrReason")),
              QStringLiteral("应答不完整 (8/9 字节)"));
    bench.run(1000);
    // The next good poll clears the red colour and the reason. The status line stays empty because
    // polls never write to it.
    EXPECT_FALSE(isRed(panel, QStringLiteral("LabErr")));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErrReason")), QString());
    EXPECT_EQ(status(), QString()) << "polls are no commands";
}

TEST_F(OutcomeLine, ASendPeriodWithoutANumberIsRefusedAndSaysWhy) {
    // A period that is not a number is refused: the checkbox unchecks itself, the poll keeps its
    // 200 ms interval, and the reason goes to the status line, not to a prompt.
    setText(panel, QStringLiteral("Text6"), QStringLiteral("abc"));
    click(panel, QStringLiteral("Check1"));
    EXPECT_FALSE(child<QCheckBox>(panel, QStringLiteral("Check1"))->isChecked());
    EXPECT_EQ(panel->pollInterval(), 200) << "the poll goes on as it was";
    EXPECT_EQ(status(), QStringLiteral("发送周期“abc”不是数字，周期未改变"));
    EXPECT_TRUE(bench.prompter.prompts().isEmpty());

    // Zero is a number and is accepted; it stops the reads and the status line says so.
    setText(panel, QStringLiteral("Text6"), QStringLiteral("0"));
    click(panel, QStringLiteral("Check1"));
    EXPECT_EQ(panel->pollInterval(), 0);
    EXPECT_EQ(status(), QStringLiteral("发送周期为0毫秒：读数已停止"));
}

TEST_F(OutcomeLine, ALostLineStopsThePollAndItReopensWhenTheDeviceIsBack) {
    bench.run(500);
    bench.port().setPresent(false);
    bench.run(2000);
    const QString errors = textOf(panel, QStringLiteral("LabErr"));
    // A read already on the wire when the port vanished may count as one error; no more may
    // follow.
    EXPECT_LE(errors.toInt(), 1) << "at most the read on the wire fails";
    EXPECT_TRUE(child<QPushButton>(panel, QStringLiteral("CmdReopen"))->isVisibleTo(panel));
    EXPECT_EQ(status(), QStringLiteral("串口 SIM 已断开：读数已停止，设备接回后自动重新打开，"
                                       "或点击“重新打开串口”"));
    // The frames are cleared, and after three seconds the error count must be unchanged. Once the
    // line is lost, polling stops instead of failing again and again.
    bench.clearFrames();
    bench.run(3000);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), errors) << "no errors against a dead line";

    // Back by itself at the same path.
    bench.port().setPresent(true);
    // Within 1500 ms of the port coming back at the same path, the panel reopens it by itself,
    // hides the reopen button and polls again.
    bench.run(1500);
    EXPECT_EQ(status(), QStringLiteral("串口 SIM 已重新打开，继续读数"));
    EXPECT_FALSE(child<QPushButton>(panel, QStringLiteral("CmdReopen"))->isVisibleTo(panel));
    EXPECT_FALSE(bench.framesReceived().isEmpty());

    // Or with one click, before the next attempt.
    bench.port().setPresent(false);
    // The port goes away and comes back before the next automatic attempt, so only the click can
    // have reopened the link.
    bench.port().setPresent(true);
    click(panel, QStringLiteral("CmdReopen"));
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(status(), QStringLiteral("串口 SIM 已重新打开，继续读数"));
}

TEST(PollReason, ARefusedReadSaysThePanelMayNotBeTheModulesAndTheCountersSayWhatTheyCount) {
    PanelBench bench;
    bench.addStillModule(kOutcomeAddress, QStringLiteral("battery")); // no registers at 0x0000
    QPointer<OutcomePanel> panel = new OutcomePanel(bench.bench);
    bench.run(1000);
    // LabTX counts only complete read replies. Every poll here gets an exception, so it stays 0
    // while LabErr grows.
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("0"));
    EXPECT_NE(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
    // The reason adds to exception 02 that the module lacks this panel's registers and may be of
    // another model.
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErrReason")),
              QStringLiteral("异常 (02 非法数据地址)：模块没有此面板读取的寄存器，"
                             "可能不是此面板的型号"));
    EXPECT_EQ(child<QWidget>(panel, QStringLiteral("LabTX"))->toolTip(),
              QStringLiteral("应答完整的读数次数（不是发出的请求数）"));
    PanelBench::closePanel(panel);
}

TEST(PanelOpening, APortClosedInOnePanelIsOpenForTheNextAndABusyLineIsSaid) {
    PanelBench bench;
    bench.addStillModule(kOutcomeAddress, QStringLiteral("generic"));
    // The link starts closed, so the later isOpen check shows that opening the panel opened the
    // port.
    bench.link.close();
    // A command of a window already gone still holds the line.
    QObject gone;
    bench.link.ensureOpen();
    // A request with a 3000 ms timeout is sent on behalf of an object whose window is gone.
    // Dropping its requests and closing the link still leave it holding the line.
    bench.exchange().submit({.frame = modbus::vendor(9, 0x0A, 1, 0, 0),
                             .awaited = 38,
                             .timeoutMs = 3000,
                             .test = LengthTest::NotEmpty},
                            &gone, [](const ExchangeResult&) {});
    bench.exchange().dropRequestsOf(&gone);
    bench.link.close();
    bench.run(1);

    // The new panel reopens the port, sees that the line is still busy, and sets a busy message
    // whose wait matches the 3000 ms timeout of the request in flight.
    QPointer<OutcomePanel> panel = new OutcomePanel(bench.bench);
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(panel->statusLine()->text(),
              QStringLiteral("线路忙：上一个窗口的命令仍在等待应答，最多约 3 秒后开始读数"));
    PanelBench::closePanel(panel);
}

TEST(CommandOutcomeLine, VendorRepliesAreJudgedByTheBytesAwaited) {
    ExchangeRequest request{.frame = modbus::vendor(1, 0x0A, 0x01, 0x00, 0x00),
                            .awaited = 38,
                            .test = LengthTest::NotEmpty};
    // NotEmpty accepts any reply that has bytes, so the verdict is Accepted. The outcome line
    // still measures the 10 bytes against the 38 awaited and calls the reply incomplete.
    ExchangeResult result{.reply = QByteArray(10, '\x01'), .verdict = Verdict::Accepted};
    EXPECT_EQ(CommandOutcome::of(QStringLiteral("零点调试1"), request, result).line(),
              QStringLiteral("零点调试1: 应答不完整 (10/38 字节)"));
    // With all 38 bytes present, the same request and verdict read as success.
    result.reply = QByteArray(38, '\x01');
    EXPECT_EQ(CommandOutcome::of(QStringLiteral("零点调试1"), request, result).line(),
              QStringLiteral("零点调试1: 成功"));
}

} // namespace
