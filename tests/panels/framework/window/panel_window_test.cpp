// The panel skeleton on a small panel of its own against a simulated module: modes, clock,
// send period, counters, port toggle, held requests, pauses between blocks and sequences.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "sim/module.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"

namespace {

// Every frame goes to this address; kRead is the poll frame of the main block (two registers from
// 0x0000), and kSecondRead belongs to a second block at 0x0010 that some tests add.
constexpr std::uint8_t kAddress = 4;
const QByteArray kRead = modbus::readRegisters(kAddress, 0x0000, 2);
const QByteArray kSecondRead = modbus::readRegisters(kAddress, 0x0010, 1);

// Lays out whichever of Frame1, Frame2, Frame5 and Frame3 the base window made, then the two value
// boxes and Command8 the definition names, then runs the test's hook, and only after that calls
// open, so hook widgets exist when the window opens.
class TestPanel : public PanelWindow {
public:
    TestPanel(Workbench& bench, PanelDefinition definition,
              const std::function<void(TestPanel&)>& extra = {})
        : PanelWindow(bench, std::move(definition)) {
        auto* page = new QVBoxLayout(this);
        for (const char* frame : {"Frame1", "Frame2", "Frame5", "Frame3"}) {
            // control returns null for a frame this definition does not produce; that frame is
            // skipped.
            if (auto* f = control<QGroupBox>(QLatin1String(frame))) {
                page->addWidget(f);
            }
        }
        page->addWidget(widgets::lineEdit(this, QStringLiteral("Text3(1)")));
        page->addWidget(widgets::lineEdit(this, QStringLiteral("Text3(2)")));
        page->addWidget(widgets::button(this, QStringLiteral("Command8"), QStringLiteral("写")));
        if (extra) {
            extra(*this);
        }
        open();
    }
    using PanelWindow::calibrationButton;
    using PanelWindow::pointListFrames;
};

// Two fields over registers 0 and 1 feed Text3(1) and Text3(2); they differ only in the ninth
// value, false versus true, and the sticky tests below show that only Text3(2) takes values from a
// long reply.
ReadBlock mainBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 2;
    block.fields.push_back({1,
                            RegisterForm::Unsigned,
                            Scale::unscaled(),
                            {},
                            {},
                            DisplayForm::Plain,
                            4,
                            QStringLiteral("Text3(1)"),
                            false,
                            {},
                            {}});
    block.fields.push_back({2,
                            RegisterForm::Unsigned,
                            Scale::unscaled(),
                            {},
                            {},
                            DisplayForm::Plain,
                            4,
                            QStringLiteral("Text3(2)"),
                            true,
                            {},
                            {}});
    return block;
}

// Command8 is the only debug control, so it is the control the tests expect disabled in read mode
// and while a command or hand tick runs.
PanelDefinition basicDefinition(CounterLayout counters = CounterLayout::A) {
    PanelDefinition definition;
    definition.name = QStringLiteral("TestPanel");
    definition.title = QStringLiteral("test");
    definition.counters = counters;
    definition.debugControls = {QStringLiteral("Command8")};
    definition.blocks.push_back(mainBlock());
    return definition;
}

class PanelWindowTest : public ::testing::Test {
protected:
    // Each test starts with a module that holds 11 and 22, so the first good poll shows 11 in
    // Text3(1) and 22 in Text3(2).
    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("generic"));
        module->setReg(0x0000, 11);
        module->setReg(0x0001, 22);
    }
    void TearDown() override {
        // panel is a QPointer and becomes null once a test has closed its own panel, so TearDown
        // does not close it a second time.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    TestPanel* make(PanelDefinition definition, const std::function<void(TestPanel&)>& extra = {}) {
        // Tests that call make in a loop close the previous panel first, because this pointer is
        // simply replaced.
        panel = new TestPanel(bench.bench, std::move(definition), extra);
        return panel;
    }
    // Ticks the send period box with `typed` in Text6.
    void setPeriod(const QString& typed) {
        // Clicking Check1 ticks the box only if it starts unticked; tests that set the period a
        // second time untick it first.
        setText(panel, QStringLiteral("Text6"), typed);
        click(panel, QStringLiteral("Check1"));
    }
    // Only exact copies of the main read count, so frames of a second block or writes are not
    // included.
    int reads() const { return static_cast<int>(bench.framesReceived().count(kRead)); }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<TestPanel> panel;
};

// 3725 s is 1 h 2 min 5 s, and each part is right-aligned in two characters; the clock keeps
// running even though no poll is sent.
TEST_F(PanelWindowTest, ClockTextAfter3725SecondsInReadMode) {
    make(basicDefinition());
    setPeriod(QStringLiteral("0")); // a period of 0 stops the poll
    EXPECT_EQ(panel->pollInterval(), 0);
    bench.run(3725 * 1000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 1: 2: 5"));
    EXPECT_EQ(reads(), 0);
}

// Command3 stops the clock at 2 s; leaving read mode and entering it again restarts the clock from
// where it stopped, so it shows 3 after one more second; Command1 then resets it, and one second
// later it shows 1.
TEST_F(PanelWindowTest, ReadModeRestartsAStoppedClock) {
    make(basicDefinition());
    bench.run(2000);
    click(panel, QStringLiteral("Command3"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command3")));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command1")));
    bench.run(3000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 0: 0: 2"));
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Option2"));
    bench.run(1000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 0: 0: 3"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command3")));
    click(panel, QStringLiteral("Command1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 0: 0: 3"))
        << "the label waits for the next second";
    bench.run(1000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Label20")), QStringLiteral(" 0: 0: 1"));
}

TEST_F(PanelWindowTest, SendPeriodParsing) {
    make(basicDefinition());
    // A trailing ms is accepted, so the period is 350; in 1050 ms the reads fall at 350, 700 and
    // 1050.
    setPeriod(QStringLiteral("350ms"));
    EXPECT_EQ(panel->pollInterval(), 350);
    bench.clearFrames();
    bench.run(1050);
    EXPECT_EQ(reads(), 3);

    click(panel, QStringLiteral("Check1")); // unticked: 100 ms, not the design interval
    EXPECT_EQ(textOf(panel, QStringLiteral("Text6")), QStringLiteral("100"));
    EXPECT_EQ(panel->pollInterval(), 100);

    // A fractional period is cut to its whole milliseconds: 100.5 gives 100.
    setPeriod(QStringLiteral("100.5"));
    EXPECT_EQ(panel->pollInterval(), 100);
    // Unticks again so that the next setPeriod ticks the box.
    click(panel, QStringLiteral("Check1"));

    setPeriod(QStringLiteral("70000"));
    EXPECT_EQ(panel->pollInterval(), 100) << "refused, the period stays";
    EXPECT_FALSE(child<QCheckBox>(panel, QStringLiteral("Check1"))->isChecked());
    // The refused 70000 is the only input that prompted; the earlier periods were accepted
    // silently.
    EXPECT_EQ(bench.prompter.prompts().size(), 1);
}

// Pairs a counter layout with the label that counts its exchanges.
struct CountCase {
    CounterLayout layout;
    const char* exchanged;
};

// After one good poll, a Short fault spoils the next reply: layout A counts only accepted blocks
// and stays at 1, while layout B counts every tick and reaches 2; Command9 clears both counters.
TEST_F(PanelWindowTest, LayoutACountsAcceptedBlocksLayoutBCountsTicks) {
    const CountCase cases[] = {{CounterLayout::A, "LabTX"}, {CounterLayout::B, "Label16"}};
    for (const CountCase& c : cases) {
        make(basicDefinition(c.layout));
        bench.run(210);
        EXPECT_EQ(textOf(panel, QLatin1String(c.exchanged)), QStringLiteral("1"));
        bench.bus.queueFault(sim::FaultKind::Short);
        // runUntil is bounded to 3000 ms and asserted, so a poll that never fails stops the test
        // instead of running on.
        ASSERT_TRUE(bench.runUntil(
            [&] { return textOf(panel, QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
        EXPECT_EQ(textOf(panel, QLatin1String(c.exchanged)),
                  c.layout == CounterLayout::B ? QStringLiteral("2") : QStringLiteral("1"));
        click(panel, QStringLiteral("Command9"));
        EXPECT_EQ(textOf(panel, QLatin1String(c.exchanged)), QStringLiteral("0"));
        EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
        if (c.layout == CounterLayout::B) {
            EXPECT_EQ(textOf(panel, QStringLiteral("Label17")), QStringLiteral("收发:"));
        }
        // Closed here so that the next pass can make a fresh panel over the same module.
        PanelBench::closePanel(panel);
    }
}

// With a second counter, the extra block reports its successes in Labtx1; with resetErrorsOnly,
// Command9 leaves LabTX at 1.
TEST_F(PanelWindowTest, SecondCounterAndErrorOnlyReset) {
    PanelDefinition definition = basicDefinition();
    definition.secondCounter = true;
    definition.resetErrorsOnly = true;
    ReadBlock second;
    second.start = 0x0010;
    second.count = 1;
    second.successCounter = QStringLiteral("Labtx1");
    definition.blocks.push_back(second);
    make(definition);
    bench.run(210);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labtx1")), QStringLiteral("1"));
    setText(panel, QStringLiteral("Text3(1)"), QString());
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
}

// A Long fault sends more bytes than asked: the block counts as an error, Text3(1) keeps 11, yet
// the sticky Text3(2) takes 44 from its cell in that reply.
TEST_F(PanelWindowTest, StickyFieldsFollowTheCellsOfALongReply) {
    make(basicDefinition());
    bench.run(210);
    ASSERT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("11"));
    module->setReg(0x0000, 33);
    module->setReg(0x0001, 44);
    bench.bus.queueFault(sim::FaultKind::Long);
    bench.run(200);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("11"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(2)")), QStringLiteral("44"));
}

// Both faults still give a reply of full length, so length alone cannot decide: the sticky field
// must still stay at 22 after each of them.
TEST_F(PanelWindowTest, StickyFieldsNeverTakeACorruptedReply) {
    // Full length but not from the module as sent: the sticky box keeps its last good value.
    for (const sim::FaultKind fault : {sim::FaultKind::BadCrc, sim::FaultKind::WrongAddress}) {
        SCOPED_TRACE(sim::faultKindName(fault).toStdString());
        make(basicDefinition());
        // The module survives between passes and still holds 44 from the previous one, so it is
        // set back to 22 first.
        module->setReg(0x0001, 22);
        bench.run(210);
        ASSERT_EQ(textOf(panel, QStringLiteral("Text3(2)")), QStringLiteral("22"));
        module->setReg(0x0001, 44);
        bench.bus.queueFault(fault);
        ASSERT_TRUE(bench.runUntil(
            [&] { return textOf(panel, QStringLiteral("LabErr")) == QStringLiteral("1"); }, 3000));
        EXPECT_EQ(textOf(panel, QStringLiteral("Text3(2)")), QStringLiteral("22"));
        PanelBench::closePanel(panel);
    }
}

// A panel in debug mode with a zero calibration button beside Command8.
PanelDefinition withCalibration() {
    // Adding comi to the debug controls makes it behave like Command8: enabled only in debug mode
    // and held while a command runs.
    PanelDefinition definition = basicDefinition();
    definition.debugControls << QStringLiteral("comi");
    return definition;
}
void addZeroButton(TestPanel& p) {
    // Passed to make as the hook, so the button is added before open.
    p.layout()->addWidget(p.calibrationButton(
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 38, 1000)));
}

TEST_F(PanelWindowTest, CommandControlsStayDisabledUntilTheCommandEnds) {
    // Frames are matched by this four-byte prefix, so the count below does not depend on the rest
    // of the calibration frame.
    const QByteArray zero = modbus::vendor(kAddress, 0x0A, 0x30, 0x55, 0xAA).left(4);
    for (const sim::FaultKind ending :
         {sim::FaultKind::None, sim::FaultKind::Silence, sim::FaultKind::Exception}) {
        SCOPED_TRACE(sim::faultKindName(ending).toStdString());
        make(withCalibration(), addZeroButton);
        click(panel, QStringLiteral("Option1"));
        bench.bus.clearReceived();
        bench.bus.queueFault(ending);
        click(panel, QStringLiteral("comi"));
        // The second click lands while the command is under way and must send nothing, which is
        // why exactly one matching frame is counted.
        click(panel, QStringLiteral("comi"));
        EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
        EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
        EXPECT_TRUE(panel->commandUnderWay());
        bench.run(1100);
        EXPECT_FALSE(panel->commandUnderWay());
        EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
        EXPECT_TRUE(enabled(panel, QStringLiteral("Command8")));
        const QList<QByteArray> frames = bench.framesReceived();
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [&](const QByteArray& f) { return f.startsWith(zero); }),
                  1);
        PanelBench::closePanel(panel);
    }
}

// The command finishes while read mode is on, and its ending must not re-enable comi; only going
// back to debug mode does that.
TEST_F(PanelWindowTest, ReadModeEnteredMidCommandKeepsTheCommandsDisabled) {
    make(withCalibration(), addZeroButton);
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("comi"));
    click(panel, QStringLiteral("Option2"));
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Option2"));
    bench.run(1100);
    EXPECT_FALSE(panel->commandUnderWay());
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi")));
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
}

TEST_F(PanelWindowTest, ATickByHandHoldsTheCommandControlsUntilItHasEnded) {
    make(basicDefinition());
    // In debug mode the only poll is the one pollByHand starts.
    click(panel, QStringLiteral("Option1")); // debug mode: the timer does not poll
    bench.clearFrames();
    panel->pollByHand();
    EXPECT_TRUE(panel->tickRunning());
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    // A second call while the tick is still running is ignored, so only one read goes out.
    panel->pollByHand(); // one tick at a time
    bench.run(100);
    EXPECT_FALSE(panel->tickRunning());
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command8")));
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(1)")), QStringLiteral("11"));
}

TEST_F(PanelWindowTest, AutoCheckBlocksDebugModeWithOneMessage) {
    // The hook adds the auto-check box, which blocks debug mode while it is ticked.
    make(basicDefinition(), [](TestPanel& p) {
        p.layout()->addWidget(
            widgets::check(&p, QStringLiteral("CheAutodata"), QStringLiteral("执行自动检验数据")));
    });
    click(panel, QStringLiteral("CheAutodata"));
    // Refused: the panel stays in read mode with one prompt, Command8 stays disabled and polling
    // goes on, giving one read in 210 ms.
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(child<QAbstractButton>(panel, QStringLiteral("Option2"))->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(panel, QStringLiteral("Option1"))->isChecked());
    EXPECT_EQ(bench.prompter.texts(),
              QStringList{QStringLiteral("请先停止'自动检验数据'再进行调试！")});
    EXPECT_EQ(bench.prompter.prompts()[0].title, QStringLiteral("提示！"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    bench.run(210);
    EXPECT_EQ(reads(), 1);
    click(panel, QStringLiteral("CheAutodata"));
    // Once the box is unticked, debug mode is allowed, and the auto-check box itself is disabled
    // in debug mode.
    click(panel, QStringLiteral("Option1"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("CheAutodata")));
}

// With SwitchModeFirst the toggle is disabled in read mode; in debug mode a click closes the line
// only after a 50 ms pause and disables both mode options; the next click enters read mode first
// and opens the line after the same pause.
TEST_F(PanelWindowTest, PortToggleThatSwitchesModeFirst) {
    PanelDefinition definition = basicDefinition();
    definition.portToggle = QStringLiteral("Command30");
    definition.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    make(definition);
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command30")));
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Command30"));
    EXPECT_TRUE(bench.link.isOpen()) << "the line closes after a settling pause";
    bench.run(50);
    EXPECT_FALSE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command30")), QStringLiteral("打开串口"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Option1")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Option2")));
    click(panel, QStringLiteral("Command30"));
    EXPECT_TRUE(panel->isReading());
    bench.run(50);
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command30")), QStringLiteral("关闭串口"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Option1")));
}

// readModeReopensPort: in debug mode the click closes the line at once, and choosing read mode
// reopens it and resumes polling, one read in 250 ms.
TEST_F(PanelWindowTest, PortToggleVariants) {
    // Read mode opens a line that was closed in debug mode.
    PanelDefinition reopening = basicDefinition();
    reopening.portToggle = QStringLiteral("Command11");
    reopening.readModeReopensPort = true;
    make(reopening);
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Command11"));
    EXPECT_FALSE(bench.link.isOpen());
    click(panel, QStringLiteral("Option2"));
    EXPECT_TRUE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command11")), QStringLiteral("关闭串口"));
    bench.clearFrames();
    bench.run(250);
    EXPECT_EQ(reads(), 1);
    PanelBench::closePanel(panel);

    // A toggle usable in read mode enters debug mode before the line closes.
    PanelDefinition inRead = basicDefinition();
    // portToggleInReadMode keeps the toggle enabled in read mode: a click there enters debug mode,
    // then closes the line after the pause, and a second click returns to read mode with the line
    // open.
    inRead.portToggle = QStringLiteral("Command16");
    inRead.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    inRead.portToggleInReadMode = true;
    make(inRead);
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command16")));
    click(panel, QStringLiteral("Command16"));
    EXPECT_FALSE(panel->isReading());
    bench.run(50);
    EXPECT_FALSE(bench.link.isOpen());
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command16")));
    click(panel, QStringLiteral("Command16"));
    bench.run(50);
    EXPECT_TRUE(panel->isReading());
    EXPECT_TRUE(bench.link.isOpen());
}

TEST_F(PanelWindowTest, PortThatFailsToOpenKeepsItsCaption) {
    PanelDefinition definition = basicDefinition();
    definition.portToggle = QStringLiteral("Command4");
    make(definition);
    click(panel, QStringLiteral("Option1"));
    click(panel, QStringLiteral("Command4"));
    // The port disappears while the line is closed, so the reopening click fails, the line stays
    // closed and the caption is left as it was.
    bench.port().setPresent(false);
    click(panel, QStringLiteral("Command4"));
    EXPECT_FALSE(bench.link.isOpen());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command4")), QStringLiteral("打开串口"));
}

TEST_F(PanelWindowTest, HeldRequestsAreServedAfterTheReadsInTheirOrder) {
    make(basicDefinition(), [](TestPanel& p) {
        // Registers 0x20 and 0x21 are filed under the keys "32" and "33"; each held request writes
        // 1 and calls done after the 8-byte echo of a single-register write.
        for (std::uint16_t reg : {0x0020, 0x0021}) {
            p.holdRequest(QString::number(reg), [&p, reg](std::function<void()> done) {
                ExchangeRequest request;
                request.frame = modbus::writeRegister(kAddress, reg, 1);
                request.awaited = 8;
                p.submit(request, [done](const ExchangeResult&) { done(); });
            });
        }
    });
    // The module must answer for 0x20 and 0x21, or the writes would go unanswered.
    module->defineRange(0x0020, 2);
    panel->fileRequest(QStringLiteral("33"));
    panel->fileRequest(QStringLiteral("32"));
    // Filing "32" twice still serves it once.
    panel->fileRequest(QStringLiteral("32"));
    bench.run(250);
    // The writes follow the tick's read and come in the order the requests were held, 0x20 then
    // 0x21, even though "33" was filed first; the next tick has nothing left to serve.
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{kRead, modbus::writeRegister(kAddress, 0x20, 1),
                                 modbus::writeRegister(kAddress, 0x21, 1)}));
    bench.clearFrames();
    bench.run(200);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kRead});

    click(panel, QStringLiteral("Option1"));
    panel->fileRequest(QStringLiteral("32"));
    bench.run(1000);
    EXPECT_TRUE(panel->heldRequests()->isFiled(QStringLiteral("32"))) << "only a tick serves it";
}

TEST_F(PanelWindowTest, APauseBeforeABlockIsATimer) {
    PanelDefinition definition = basicDefinition();
    ReadBlock second;
    second.start = 0x0010;
    second.count = 1;
    // The 50 ms pause runs on a timer after the first block's reply, so at 230 ms only the first
    // read is out, and by 270 ms the second has followed.
    second.pauseBeforeMs = 50;
    definition.blocks.push_back(second);
    make(definition);
    bench.run(230);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kRead});
    bench.run(40);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kRead, kSecondRead}));
}

TEST_F(PanelWindowTest, ClosedDuringAPauseOrAWait) {
    PanelDefinition definition = basicDefinition();
    ReadBlock second;
    second.start = 0x0010;
    second.count = 1;
    second.pauseBeforeMs = 50;
    definition.blocks.push_back(second);
    make(definition);
    bench.run(230);
    // Closed while the second block waits out its pause: the pending timer must send nothing
    // afterwards.
    PanelBench::closePanel(panel);
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kRead});
}

// A sequence over three channels: the first answers, the second never does, the third is
// skipped.
void threeChannels(SequenceRunner::Step& step) {
    // The third channel is skipped with a reason and sends nothing.
    if (step.index() == 2) {
        step.skip(QStringLiteral("未接信号"));
        return;
    }
    ExchangeRequest request;
    // Only channel 0 goes to the module's address; channel 1 goes to 99, where nothing answers.
    // Nine bytes is the reply to a two-register read: address, function, count, four data bytes
    // and a 2-byte CRC.
    request.frame = modbus::readRegisters(step.index() == 0 ? kAddress : 99, 0, 2);
    request.awaited = 9;
    step.exchange(request, [&step](const ExchangeResult& result) {
        if (result.ok()) {
            // A good reply passes only after a 1000 ms pause; a failure retries the same step.
            step.pause(1000, [&step] { step.pass(); });
        } else {
            step.retry();
        }
    });
}

TEST_F(PanelWindowTest, SequencesAreBoundedAndReportPerChannel) {
    make(basicDefinition());
    click(panel, QStringLiteral("Option1"));
    std::optional<SequenceReport> report;
    // The limit of 3 attempts ends channel 2 after three unanswered frames to address 99, which is
    // then reported as failed while the others pass or are skipped.
    panel->sequences()->start({QStringLiteral("1路"), QStringLiteral("2路"), QStringLiteral("3路")},
                              3, threeChannels, [&](const SequenceReport& r) { report = r; });
    bench.run(10000);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->cancelled);
    EXPECT_EQ(report->outcomes, (std::vector<ItemOutcome>{ItemOutcome::Passed, ItemOutcome::Failed,
                                                          ItemOutcome::Skipped}));
    EXPECT_EQ(bench.framesReceived().count(modbus::readRegisters(99, 0, 2)), 3);
    EXPECT_EQ(report->summary(), QStringLiteral("通过: 1路; 失败: 2路; 跳过: 3路"));
}

TEST_F(PanelWindowTest, SequencesCancelAndStopWithTheirWindow) {
    make(basicDefinition());
    click(panel, QStringLiteral("Option1"));
    std::optional<SequenceReport> report;
    const QStringList items = {QStringLiteral("1路"), QStringLiteral("2路")};
    panel->sequences()->start(items, 3, threeChannels,
                              [&](const SequenceReport& r) { report = r; });
    bench.run(500); // the first channel waits in its pause
    // Cancelled during the first channel's pause: the report comes at once, and the answered first
    // channel counts as not run because it had not yet passed.
    panel->sequences()->cancel();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->cancelled);
    EXPECT_EQ(report->outcomes,
              (std::vector<ItemOutcome>{ItemOutcome::NotRun, ItemOutcome::NotRun}));
    bench.clearFrames();
    bench.run(5000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());

    panel->sequences()->start(items, 3, threeChannels, [](const SequenceReport&) {});
    bench.run(500);
    // Closing the window stops a running sequence just as cancel does, and no frame follows.
    PanelBench::closePanel(panel);
    bench.clearFrames();
    bench.run(5000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
}

} // namespace
