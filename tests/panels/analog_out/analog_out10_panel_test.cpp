// AnalogOut10Panel against simulated ten-channel analog output modules.
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/analog_out/analog_out10_panel.h"
#include "panels/analog_out/analog_out_lock.h"
#include "panels/panel_catalog.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// Drives AnalogOut10Panel through a PanelBench that simulates one module at address 7. It checks,
// as exact Modbus frames, what each tick sends: the tested ticks open with the ten output
// registers from 0x0000 and the eleven lock and calibration registers from 0x0027, then any filed
// commands. open() must run before the helpers. It adds the module, sets the current model and
// runs the bench before nextTick() collects one tick's frames. Boxes the panel shows go through
// the bench prompter, so each test queues answers and inputs before the click that asks.
// Calibration buttons stay disabled until unlock() has written and read back the lock value.
constexpr std::uint8_t kAddress = 7;
// The first two reads are expected at the head of every polled tick; kTypeRead only follows after
// Comd13 or a type write from Comd2.
const QByteArray kOutputRead = modbus::readRegisters(kAddress, 0x0000, 10);
const QByteArray kLockRead = modbus::readRegisters(kAddress, 0x0027, 11);
const QByteArray kTypeRead = modbus::readRegisters(kAddress, 0x0057, 1);

QByteArray writeOne(std::uint16_t reg, std::uint16_t value) {
    return modbus::writeRegisters(kAddress, reg, {value});
}
// Matches the panel's fill-all frames: one value in ten consecutive registers, as for all outputs
// from 0x0000 or all calibration values from 0x0028.
QByteArray writeTen(std::uint16_t start, std::uint16_t value) {
    return modbus::writeRegisters(kAddress, start, QList<std::uint16_t>(10, value));
}

class AnalogOutTest : public ::testing::Test {
protected:
    // The 300 ms run lets the newly built panel finish opening before a test reads widgets or
    // counts frames.
    void open(const QString& model) {
        module = bench.addModule(kAddress, model);
        bench.selectModule(kAddress);
        bench.state.CurrentModel = model;
        panel = new AnalogOut10Panel(bench.bench);
        bench.run(300);
    }
    void TearDown() override {
        // The QPointer is null when a test already closed the panel, as the close test does, so it
        // is not closed twice.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Returns the frames the module received during one poll tick, giving up after 5000 ms.
    QList<QByteArray> nextTick() { return bench.nextTick(panel, 5000); }
    // Opens the calibration gate as the technician does.
    void unlock() {
        click(panel, QStringLiteral("Command9"));
        // The Ok must be queued before Command11 because the confirmation box is asked during the
        // click. The first tick then writes the unlock value, and the second reads register 0x0027
        // back, which is what enables the calibration buttons.
        bench.prompter.answerNext(Prompter::Answer::Ok);
        click(panel, QStringLiteral("Command11"));
        nextTick();
        nextTick();
    }
    int typeIndex() const {
        return child<QComboBox>(panel, QStringLiteral("Combo1"))->currentIndex();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    // Becomes null once the panel is destroyed, which TearDown and the close test rely on.
    QPointer<AnalogOut10Panel> panel;
};

TEST_F(AnalogOutTest, OpeningChoosesTheTypeByTheModelCode) {
    struct Case {
        const char* model;
        int index;
        const char* value;
    };
    // Each model gets its own bench and panel, checked right after construction without running
    // the event loop, so the index and Text2 are already set when the constructor returns. For
    // example, H03858 gives index 2 and 10000, and no prompt is shown.
    for (const Case& c : {Case{"H03859", 0, "5000"}, Case{"H03853", 1, "20000"},
                          Case{"H03858", 2, "10000"}, Case{"H03857", 3, "20000"}}) {
        PanelBench own;
        own.addModule(kAddress, QLatin1String(c.model));
        own.selectModule(kAddress);
        own.state.CurrentModel = QLatin1String(c.model);
        QPointer<AnalogOut10Panel> p = new AnalogOut10Panel(own.bench);
        EXPECT_EQ(child<QComboBox>(p, QStringLiteral("Combo1"))->currentIndex(), c.index);
        EXPECT_EQ(textOf(p, QStringLiteral("Text2")), QLatin1String(c.value));
        EXPECT_EQ(p->defaultValue(), QString::fromLatin1(c.value).toInt());
        EXPECT_TRUE(own.prompter.prompts().isEmpty()) << c.model;
        PanelBench::closePanel(p);
    }
}

TEST_F(AnalogOutTest, PollsOutputsLockAndCalibrationValues) {
    open(QStringLiteral("H03858"));
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-03858/03853/03859/03857 10路DA输出模块测试软件－Korvel"));
    module->setReg(0x0002, 0x8123); // shown as its magnitude
    module->setReg(0x0027, 0x0123);
    module->setReg(0x0031, 4996);
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
    // 0x8123 loses its top bit, leaving 0x0123, which is 291; the lock register's 0x0123 is shown
    // as its bytes 01 and 23 in hex without padding, so 123.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(2)")), QStringLiteral("291"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(10)")), QStringLiteral("123"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(11)")), QStringLiteral("5000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(20)")), QStringLiteral("4996"));

    const int accepted = textOf(panel, QStringLiteral("LabTX")).toInt();
    // The two queued faults spoil both reads of the next tick, so LabErr and LabERR1 each count
    // one failure while LabTX does not move.
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.bus.queueFault(sim::FaultKind::Short);
    nextTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabERR1")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")).toInt(), accepted);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(0)")), QString()); // emptied before the read
    // The calibration fields keep their last good values even though the output fields were
    // cleared before the failed read.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(20)")), QStringLiteral("4996"));

    // The option pair does not stop the poll; the window stays as it is and says why.
    click(panel, QStringLiteral("Option1"));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
    // Clicking Option1 is undone: Option2 stays checked and LabStatus explains that commands are
    // sent between reads.
    EXPECT_TRUE(child<QRadioButton>(panel, QStringLiteral("Option2"))->isChecked());
    EXPECT_EQ(textOf(panel, QStringLiteral("LabStatus")),
              QStringLiteral("本面板读数不停止：各命令在读数间隙发送，无需切换到调试"));
}

TEST_F(AnalogOutTest, TheAllOutputsBoxKeepsToTheTypeMaximum) {
    open(QStringLiteral("H03859"));
    // H03859 is the 0-5V type with maximum 6000, so 7000 is refused with one prompt and the box is
    // set to 6000.
    setText(panel, QStringLiteral("Text2"), QStringLiteral("7000"));
    EXPECT_EQ(bench.prompter.texts(), QStringList{QStringLiteral("0-5V输出，数据最大6000")});
    EXPECT_EQ(bench.prompter.prompts().back().title, QStringLiteral("数据超范围提示"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text2")), QStringLiteral("6000"));
    child<QComboBox>(panel, QStringLiteral("Combo1"))->setCurrentIndex(2);
    // After switching to index 2 (0-10V, maximum 12000), 13000 is refused and the box gets 5000,
    // not the maximum.
    setText(panel, QStringLiteral("Text2"), QStringLiteral("13000"));
    EXPECT_EQ(bench.prompter.texts().back(), QStringLiteral("0-10V输出，数据最大12000"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text2")), QStringLiteral("5000"));
}

TEST_F(AnalogOutTest, TypeWriteIsReadBackInTheSameTick) {
    open(QStringLiteral("H03859"));
    child<QComboBox>(panel, QStringLiteral("Combo1"))->setCurrentIndex(2);
    click(panel, QStringLiteral("Comd2"));
    // The type write follows the poll's two reads and is read back in the same tick. Index 2 is
    // written as 0x3031; the read-back sets the default to 10000, and Labfhzj shows 8, the length
    // of the write's reply.
    EXPECT_EQ(nextTick(),
              (QList<QByteArray>{kOutputRead, kLockRead, writeOne(0x0057, 0x3031), kTypeRead}));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).endsWith(QStringLiteral("修改成功")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(panel->defaultValue(), 10000);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text2")), QStringLiteral("10000"));
}

TEST_F(AnalogOutTest, TypeReadAlsoSetsTheCalibrationFormula) {
    open(QStringLiteral("H03858"));
    bench.bus.handle(writeOne(0x0057, 0x3034)); // the module is a 4-20 mA one after all
    // bus.handle changes the type register behind the panel's back. Comd13 then files only the
    // type read, and reading 0x3034 moves the combo to index 3 and the default to 20000.
    click(panel, QStringLiteral("Comd13"));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead, kTypeRead}));
    EXPECT_EQ(typeIndex(), 3);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text2")), QStringLiteral("20000"));
    EXPECT_EQ(panel->defaultValue(), 20000);
}

TEST_F(AnalogOutTest, CalibrationOpensOnlyThroughTheGate) {
    open(QStringLiteral("H03857"));
    const QStringList gated = {QStringLiteral("Command5"), QStringLiteral("Command4"),
                               QStringLiteral("Command7")};
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    // The module open already is not enough: the calibration button must have been freed.
    module->setReg(0x0027, kDefaultUnlockValue);
    // Reading the unlock value with the gate still shut leaves Command5, Command4 and Command7
    // disabled. The register is zeroed again so the later read-back comes from the panel's own
    // write.
    nextTick();
    for (const QString& name : gated) {
        EXPECT_FALSE(enabled(panel, name)) << name.toStdString();
    }
    module->setReg(0x0027, 0);

    click(panel, QStringLiteral("Command9"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command11")));
    // Cancelling the confirmation files nothing, so the next tick holds only the two reads.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("Command11"));
    EXPECT_EQ(bench.prompter.texts().back(), QStringLiteral("你确定要执行输出校准吗？按ENTER确认"));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));

    bench.prompter.answerNext(Prompter::Answer::Ok);
    click(panel, QStringLiteral("Command11"));
    EXPECT_EQ(nextTick(),
              (QList<QByteArray>{kOutputRead, kLockRead, writeOne(0x0027, kDefaultUnlockValue)}));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    nextTick();
    for (const QString& name : gated) {
        EXPECT_TRUE(enabled(panel, name)) << name.toStdString();
    }
    // The unlock value reads back as 55AA here, and that read is what opens the three calibration
    // buttons.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text3(10)")), QStringLiteral("55AA"));

    // Any other value read back closes it again.
    module->setReg(0x0027, 0x55AB);
    nextTick();
    for (const QString& name : gated) {
        EXPECT_FALSE(enabled(panel, name)) << name.toStdString();
    }
}

TEST_F(AnalogOutTest, FiledCommandsAreServedInTheirOrder) {
    open(QStringLiteral("H03857"));
    unlock();
    // Command4 takes its channel and value from these two inputs at its click: channel 3, value
    // 10010.
    bench.prompter.inputNext(QStringLiteral("3"));
    bench.prompter.inputNext(QStringLiteral("10010"));
    click(panel, QStringLiteral("Command4"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("9000"));
    click(panel, QStringLiteral("Command7"));
    setText(panel, QStringLiteral("Text2"), QStringLiteral("4000"));
    click(panel, QStringLiteral("Comd3"));
    click(panel, QStringLiteral("Comd2"));
    click(panel, QStringLiteral("Comd13"));
    bench.prompter.answerNext(Prompter::Answer::Ok);
    click(panel, QStringLiteral("Command11"));
    // The frames follow a fixed order by kind, not the click order: unlock, type write, all
    // outputs, manual calibration, all calibration values, then the type read.
    EXPECT_EQ(nextTick(),
              (QList<QByteArray>{kOutputRead, kLockRead, writeOne(0x0027, kDefaultUnlockValue),
                                 writeOne(0x0057, 0x3034), writeTen(0x0000, 4000),
                                 writeOne(0x002A, 10010), writeTen(0x0028, 9000), kTypeRead}));
    // 0x002A ends at 9000, not 10010, because the ten-register write from 0x0028 comes later in
    // the tick and covers channel 3. Register 0x0009, the tenth output, holds 4000.
    EXPECT_EQ(module->reg(0x002A), 9000);
    EXPECT_EQ(module->reg(0x0009), 4000);
}

TEST_F(AnalogOutTest, TypedValuesAreCheckedBeforeAnythingIsFiled) {
    open(QStringLiteral("H03859"));
    unlock();
    struct Case {
        const char* button;
        const char* box;
        const char* text;
    };
    // Negative, non-numeric, fractional, zero, above-24000 and empty entries all get the same
    // out-of-range prompt from the fill-all buttons.
    for (const Case& c : {Case{"Comd3", "Text2", "-1"}, Case{"Comd3", "Text2", "abc"},
                          Case{"Comd3", "Text2", "12.5"}, Case{"Command7", "Text1", "0"},
                          Case{"Command7", "Text1", "24001"}, Case{"Command7", "Text1", ""}}) {
        bench.prompter.clear();
        setText(panel, QLatin1String(c.box), QLatin1String(c.text));
        click(panel, QLatin1String(c.button));
        EXPECT_EQ(bench.prompter.texts().back(), QStringLiteral("输入值超范围!")) << c.text;
    }
    // Manual calibration: channel, then value.
    const std::pair<QStringList, const char*> manual[] = {
        {{"0", "5004"}, "输入值超范围!"},  {{"11", "5004"}, "输入值超范围!"},
        {{"x", "5004"}, "输入值超范围!"},  {{"1", "0"}, "输入值超范围!"},
        {{"1", "24001"}, "输入值超范围!"}, {{"1", "-5"}, "输入值超范围!"},
        {{"1", ""}, "输入值为空!"},
    };
    // The channel must be 1 to 10 and the value 1 to 24000. An empty value gets its own message,
    // and every refusal carries the title 输入错误.
    for (const auto& [inputs, message] : manual) {
        bench.prompter.clear();
        for (const QString& text : inputs) {
            bench.prompter.inputNext(text);
        }
        click(panel, QStringLiteral("Command4"));
        EXPECT_EQ(bench.prompter.texts().back(), QString::fromUtf8(message))
            << inputs.join(',').toStdString();
        EXPECT_EQ(bench.prompter.prompts().back().title, QStringLiteral("输入错误"));
    }
    // Cancel in the value box files nothing either.
    bench.prompter.inputNext(QStringLiteral("1"));
    click(panel, QStringLiteral("Command4"));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
}

TEST_F(AnalogOutTest, SingleOutputPausesThePollOnEveryPath) {
    open(QStringLiteral("H03859"));
    // Command12 asks for channel, then value. Cancelling either box, a blank value, a channel
    // outside 1 to 10, or a value of 20001 or -1 writes nothing, and the next tick must still be
    // just the poll.
    const std::pair<QStringList, const char*> refused[] = {
        {{}, nullptr},    // cancelled
        {{"1"}, nullptr}, // cancelled at the value
        {{"1", " "}, "输入值不能为空!"},
        {{"0", "100"}, "输入值超范围!"},
        {{"11", "100"}, "输入值超范围!"},
        {{"1", "20001"}, "输入值超范围!"},
        {{"1", "-1"}, "输入值超范围!"},
    };
    for (const auto& [inputs, message] : refused) {
        bench.prompter.clear();
        for (const QString& text : inputs) {
            bench.prompter.inputNext(text);
        }
        click(panel, QStringLiteral("Command12"));
        if (message) {
            EXPECT_EQ(bench.prompter.texts().back(), QString::fromUtf8(message));
        }
        EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}))
            << inputs.join(',').toStdString();
    }

    // A module whose code has another ending is refused.
    bench.state.CurrentModel = QStringLiteral("H03850");
    // With the same valid inputs, a model code ending in 0 is refused, so the allowed range
    // follows the current model rather than the combo.
    bench.prompter.inputNext(QStringLiteral("2"));
    bench.prompter.inputNext(QStringLiteral("1000"));
    click(panel, QStringLiteral("Command12"));
    EXPECT_EQ(bench.prompter.texts().back(), QStringLiteral("输入值超范围!"));
    bench.state.CurrentModel = QStringLiteral("H03859");

    // The single write goes straight to the bus instead of waiting for a tick, so the test first
    // waits for the poll to be idle. Within 10 ms exactly one frame, for channel 2's register
    // 0x0001, arrives, and Text4 dumps the reply starting with 07 10.
    ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    bench.clearFrames();
    bench.prompter.inputNext(QStringLiteral("2"));
    bench.prompter.inputNext(QStringLiteral("1000"));
    click(panel, QStringLiteral("Command12"));
    bench.run(10);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{writeOne(0x0001, 1000)});
    EXPECT_EQ(module->reg(0x0001), 1000);
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QStringLiteral(" 07 10 00 01")));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
}

TEST_F(AnalogOutTest, AutomaticCalibrationWritesEachChannelAndEnds) {
    open(QStringLiteral("H03857"));
    unlock();
    ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    bench.clearFrames();
    bench.prompter.clear();
    // Channel 1 measured 19990, channel 2 skipped with 0, channel 10 ends the run.
    for (const char* text : {"1", "19990", "2", "0", "10", "20010"}) {
        bench.prompter.inputNext(QLatin1String(text));
    }
    click(panel, QStringLiteral("Command5"));
    bench.run(100);
    // For this 4-20 mA module, channel 1 measured at 19990 writes 10005 to 0x0028 and channel 10
    // at 20010 writes 9995 to 0x0031, matching 10000 × 20000 / measured. Channel 2's 0 is refused
    // and writes nothing.
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{writeOne(0x0028, 10005), writeOne(0x0031, 9995)}));
    const QList<Prompter::Prompt> prompts = bench.prompter.prompts();
    // The channel box is prompt 0 and the value box prompt 1. The next channel box offers 2, and
    // its value box offers the last value 19990. Prompt 4 refuses the 0.
    ASSERT_GE(prompts.size(), 7);
    EXPECT_EQ(prompts[0].text, QStringLiteral("请输入需要修改的数号,输入11结束！"));
    EXPECT_EQ(prompts[2].defaultInput, QStringLiteral("2")); // the next channel is offered
    EXPECT_EQ(prompts[3].defaultInput, QStringLiteral("19990"));
    EXPECT_EQ(prompts[4].text, QStringLiteral("输入值超范围!"));
    // Text4 summarises passed, skipped and unrun channels; ending with 10 leaves 3 to 9 unrun.
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .contains(QStringLiteral("通过: 1 10; 跳过: 2; 未执行: 3 4 5 6 7 8 9")));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
}

TEST_F(AnalogOutTest, AutomaticCalibrationIsCancelledAndBounded) {
    open(QStringLiteral("H03857"));
    unlock();
    ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    bench.clearFrames();
    bench.prompter.inputNext(QStringLiteral("4"));
    bench.prompter.inputNext(QStringLiteral("20000"));
    click(panel, QStringLiteral("Command5")); // the next channel box is cancelled
    bench.run(100);
    // Channel 4 measured at 20000 is written as 10000 to 0x002B before the cancel, which leaves
    // that write in place and reports 已取消.
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{writeOne(0x002B, 10000)});
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("已取消")));
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));

    // Naming channel 1 over and over ends after a bounded number of passes.
    bench.clearFrames();
    for (int i = 0; i < 100; ++i) {
        bench.prompter.inputNext(QStringLiteral("1"));
        bench.prompter.inputNext(QStringLiteral("abc"));
    }
    // This forgets earlier prompts while keeping the queued inputs, which the count below relies
    // on.
    bench.prompter.clear();
    click(panel, QStringLiteral("Command5"));
    bench.run(100);
    // Each pass with channel 1 and the bad value abc shows three boxes: channel, value and
    // refusal. 90 prompts means the run stops after 30 passes although 100 pairs are queued, and
    // no frame is sent.
    EXPECT_EQ(bench.prompter.prompts().size(), 3 * 30);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(nextTick(), (QList<QByteArray>{kOutputRead, kLockRead}));
}

TEST_F(AnalogOutTest, ClosingDuringTheCalibrationWriteIsSafe) {
    open(QStringLiteral("H03857"));
    unlock();
    ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    bench.prompter.inputNext(QStringLiteral("1"));
    bench.prompter.inputNext(QStringLiteral("20000"));
    // The silenced reply leaves the calibration write waiting when the panel is closed. The
    // QPointer must be null right away, and 3000 ms more lets any pending timeout fire with the
    // panel gone.
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Command5"));
    bench.run(10);
    PanelBench::closePanel(panel);
    EXPECT_TRUE(panel.isNull());
    bench.run(3000);
}

TEST(AnalogOutCatalog, IsInTheCatalog) {
    // findPanel looks the panel up by its class name.
    EXPECT_NE(findPanel(QStringLiteral("AnalogOut10Panel")), nullptr);
}

} // namespace
