// The alarm-control panels against the simulated modules: the poll tables, every command's
// frame, the refusals, the relays that follow their coils and the automatic calibration.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "link/modbus_frame.h"
#include "panels/alarm/alarm_control24_panel.h"
#include "panels/alarm/alarm_control6_panel.h"
#include "panels/framework/commands/calibration_guard.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// Twenty is 0x14, the address byte that opens every expected frame of the 24-channel panel below.
constexpr std::uint8_t kAddress = 20;

// Builds the name of the element-th member of the Text3 box array, so box(23) gives "Text3(23)";
// the tests read polled values out of these boxes.
QString box(int element) {
    return QStringLiteral("Text3(%1)").arg(element);
}

// A panel against its still simulated module, the poll through its first whole tick.
template <class Panel> class AlarmPanelTest : public ::testing::Test {
protected:
    // The address and model name are only stored here and used in SetUp, so each derived fixture
    // picks its module through this constructor.
    AlarmPanelTest(std::uint8_t address, const char* model) : m_address(address), m_model(model) {}

    // The still module is added before the panel is created, and settle() then runs one whole
    // tick, so each test starts with the panel already showing the module's registers.
    void SetUp() override {
        module = bench.addStillModule(m_address, QString::fromLatin1(m_model));
        panel = new Panel(bench.bench);
        settle();
    }
    void TearDown() override {
        // panel is a QPointer, which reads as null once the panel object is gone, so a panel that
        // a test has already closed and destroyed is not closed a second time.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Lets the tick in flight end and runs one more whole tick.
    void settle() { bench.nextTick(panel); }
    void enterMode(const char* option) {
        // Clicks a mode radio button, waits up to 30000 for the running tick to end, then drops
        // the frames seen so far, so later frame checks see only what the test itself causes. The
        // ASSERT returns from this helper only, not from the calling test.
        click(panel, QString::fromLatin1(option));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 30000));
        bench.clearFrames();
    }
    // Presses a button and lets its exchange end; the frames that reached the module.
    QList<QByteArray> press(const QString& button) {
        // Clearing first makes the returned list hold only the frames of this press; EXPECT rather
        // than ASSERT lets a timed-out exchange still return what arrived, so the caller's own
        // checks report it.
        bench.clearFrames();
        click(panel, button);
        EXPECT_TRUE(bench.runUntil([&] { return !panel->commandUnderWay(); }, 20000));
        return bench.framesReceived();
    }

    PanelBench bench;
    // The simulated module the panel talks to; tests set its registers beforehand and read them
    // back after writes.
    sim::Module* module = nullptr;
    QPointer<Panel> panel;

private:
    std::uint8_t m_address;
    const char* m_model;
};

class AlarmControl24Test : public AlarmPanelTest<AlarmControl24Panel> {
protected:
    AlarmControl24Test() : AlarmPanelTest(kAddress, "alarm24") {}
    // Option1 is the debug mode that the write commands in these tests are pressed from.
    void enterDebug() { enterMode("Option1"); }
};

TEST_F(AlarmControl24Test, PollShowsTheTablesRelaysAndDelayAndMarksWhatFailed) {
    EXPECT_EQ(panel->windowTitle(), AlarmControl24Panel::kTitle);
    // The function codes the function table shows are spelled out on the panel.
    const QStringList legends = [this] {
        // Collects the text of every QLabel child, so the legend check does not depend on which
        // label carries it.
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }();
    EXPECT_TRUE(legends.contains(QStringLiteral("1:下限报警 2:上限报警 3:区域外报警 4:区域内报警")))
        << "no label names the alarm function codes";
    // Text1(0) acts as full scale for the readings: 5000 out of 10000 shows as 125.0000, and 10000
    // shows as 250.0000.
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("250"));
    module->setReg(0x0000, 0x8000 | 5000); // the sign bit is not part of the value
    module->setReg(0x0017, 10000);
    // Register 0x64 feeds box 24 unscaled, 0x7C + 23 feeds box 71 with its top bit dropped (0x8003
    // shows as 3), and 0x94 + 1 feeds box 73, so these tables start at boxes 24, 48 and 72.
    module->setReg(0x0064, 45);
    module->setReg(0x007C + 23, 0x8003);
    module->setReg(0x0094 + 1, 110);
    module->setReg(0x0018, 0x0A01); // relays 1-8: 0x0A, 9-16: 0x01
    module->setReg(0x0019, 0x0080); // 17-24 in the low byte
    // 0x0190 is 400, the alarm delay shown in Txtbjys.
    module->setReg(0x0061, 0x0190);
    settle();
    const std::pair<QString, const char*> shown[] = {
        {box(0), "125.0000"},
        {box(23), "250.0000"},
        {box(24), "45"},
        {box(71), "3"},
        {box(73), "110"},
        {QStringLiteral("Txtbjys"), "400"},
        {QStringLiteral("Label3(5)"), "通讯正常!"},
    };
    for (const auto& [name, text] : shown) {
        EXPECT_EQ(textOf(panel, name), QString::fromUtf8(text)) << name.toStdString();
        // Every value shown must also be drawn without the red failure color.
        EXPECT_FALSE(isRed(panel, name)) << name.toStdString();
    }
    // Each relay byte is printed in hex without a leading zero, hence "A", "1" and "80".
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral("继电器状态代码:1-8路A 9-16路1 17-24路80 "));

    module->setAddress(99); // the module stops answering
    settle();
    // After a failed tick the readings blank to a single space, the table cells show a red "X",
    // the relay text keeps only its prefix and the delay keeps its last value.
    EXPECT_EQ(textOf(panel, box(0)), QStringLiteral(" "));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label3(5)")), QStringLiteral("通讯错误!"));
    EXPECT_TRUE(isRed(panel, QStringLiteral("Label3(5)")));
    for (int element : {24, 50, 95}) {
        EXPECT_EQ(textOf(panel, box(element)), QStringLiteral("X"));
        EXPECT_TRUE(isRed(panel, box(element)));
    }
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("继电器状态代码:"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Txtbjys")), QStringLiteral("400"));

    module->setAddress(kAddress);
    settle();
    // Once the module answers again, the table cells are refilled and lose their red.
    EXPECT_EQ(textOf(panel, box(50)), QStringLiteral("1"));
    EXPECT_FALSE(isRed(panel, box(50)));
}

TEST_F(AlarmControl24Test, EachWriteSendsItsFrameAndAppendsTheAcknowledgement) {
    enterDebug();
    // Worked cases: Command1 with channel 3 and threshold 55 writes 0x0037 to 0x64 + 3 - 1 = 0x66;
    // Command15 with relay 24 writes FF00 to 0xC8 + 23 = 0xDF; Command9 writes twelve registers
    // (0x0C, 0x18 = 24 bytes) from 0xA0, each 0x000A; Command13 sets all 24 coils from 0xC8 with
    // three FF bytes.
    const struct {
        const char* button;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* frame;
    } cases[] = {
        {"Command1", {{"Text2", "3"}, {"Text1(1)", "55"}}, "14 06 00 66 00 37"},
        {"Command7", {{"Text5", "24"}, {"Text1(2)", "4"}}, "14 06 00 93 00 04"},
        {"Command12", {{"Text6", "1"}, {"Text1(3)", "110"}}, "14 06 00 94 00 6E"},
        {"Command15", {{"Text7", "24"}}, "14 06 00 DF FF 00"},
        {"Command16", {{"Text7", "2"}}, "14 06 00 C9 00 00"},
        {"Command17", {}, "14 06 00 FF FF 00"},
        {"Command18", {}, "14 06 00 FA 00 FF"},
        {"Command20", {{"Txtbjys", "200"}}, "14 06 00 61 00 C8"},
        {"Command9",
         {{"Text1(3)", "10"}},
         "14 10 00 A0 00 0C 18 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 0A 00 "
         "0A 00 0A"},
        {"Command8",
         {{"Text1(2)", "2"}},
         "14 10 00 7C 00 0C 18 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 02 00 "
         "02 00 02"},
        {"Command13", {}, "14 0F 00 C8 00 18 03 FF FF FF"},
        {"Command14", {}, "14 0F 00 C8 00 18 03 00 00 00"},
    };
    for (const auto& c : cases) {
        for (const auto& [name, text] : c.typed) {
            setText(panel, QString::fromLatin1(name), QString::fromLatin1(text));
        }
        const QList<QByteArray> frames = press(QString::fromLatin1(c.button));
        ASSERT_EQ(frames.size(), 1) << c.button;
        EXPECT_EQ(frames.front(), framed(c.frame)) << c.button;
        const QByteArray request = framed(c.frame);
        // Function 0x06 is acknowledged with an echo of the request, while the multiple writes
        // 0x10 and 0x0F are acknowledged with their first six bytes (address, function, start,
        // quantity), made into a frame by modbus::closed.
        const QByteArray ack = request.at(1) == 0x06 ? request : modbus::closed(request.left(6));
        // The acknowledgement is expected somewhere in Text4 as upper-case hex bytes separated by
        // blanks.
        EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                        .contains(QString::fromLatin1(ack.toHex(' ').toUpper())))
            << c.button << ": the acknowledgement is dumped";
    }
    // The relay echoes show their frame, the acknowledgement after it.
    setText(panel, QStringLiteral("Text7"), QStringLiteral("1"));
    // Relay 1 maps to coil 0xC8, the start of the coil block.
    press(QStringLiteral("Command15"));
    const QString frameText = QString::fromLatin1(framed("14 06 00 C8 FF 00").toHex(' ').toUpper());
    // For a relay write both the request and its identical echo appear, each followed by a blank;
    // Labfhzj then reads 8, the byte count of that echo.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), frameText + u' ' + frameText + u' ');
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    // The delay write shows its acknowledgement alone, a blank before each byte.
    setText(panel, QStringLiteral("Txtbjys"), QStringLiteral("3"));
    // Unlike the relay write, the delay write shows only the acknowledgement, with a blank before
    // each byte.
    press(QStringLiteral("Command20"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              u' ' + QString::fromLatin1(framed("14 06 00 61 00 03").toHex(' ').toUpper()));
}

TEST_F(AlarmControl24Test, ValuesThatWouldLandElsewhereAreRefusedAndNothingIsSent) {
    enterDebug();
    const struct {
        const char* button;
        const char* box;
        const char* text;
        const char* message;
    } cases[] = {
        {"Command9", "Text1(3)", "2000", "写入的报警阀值不正确,请重新输入!阀值范围为5-110!"},
        {"Command1", "Text1(1)", "4", "写入的报警阀值不正确,请重新输入!阀值范围为5-110!"},
        {"Command5", "Text1(2)", "5", "写入的功能代码不正确,请重新输入!功能代码范围为0-4!"},
        {"Command7", "Text5", "25", "通道号须为1到24之间的整数！"},
        {"Command1", "Text2", "0", "通道号须为1到24之间的整数！"},
        {"Command15", "Text7", "51", "通道号须为1到24之间的整数！"},
        {"Command20", "Txtbjys", "65536", "报警延时须为0到65535之间的整数！"},
        {"Command12", "Text6", "abc", "通道号须为1到24之间的整数！"},
    };
    for (const auto& c : cases) {
        bench.prompter.clear();
        // Every input box first gets a valid value (1 for the channels, function code and delay,
        // 40 and 10 for the thresholds), so the one box the case spoils is the only reason for the
        // refusal.
        for (const char* name : {"Text2", "Text5", "Text6", "Text7", "Txtbjys", "Text1(2)"}) {
            setText(panel, QString::fromLatin1(name), QStringLiteral("1"));
        }
        setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("40"));
        setText(panel, QStringLiteral("Text1(3)"), QStringLiteral("10"));
        setText(panel, QString::fromLatin1(c.box), QString::fromLatin1(c.text));
        // A refusal must send no frame and raise exactly one prompt naming the bound; "abc" fails
        // as a channel just as an out-of-range number does.
        EXPECT_TRUE(press(QString::fromLatin1(c.button)).isEmpty()) << c.button;
        ASSERT_EQ(bench.prompter.prompts().size(), 1) << c.button;
        EXPECT_EQ(bench.prompter.prompts().front().text, QString::fromUtf8(c.message));
    }
}

TEST_F(AlarmControl24Test, RelaysFollowTheirCoilsAndAMissingAcknowledgementIsACollision) {
    enterDebug();
    // Command13 closes all 24 relays, and the module's relay-state registers follow the coils:
    // 0x18 in full and the low byte of 0x19.
    press(QStringLiteral("Command13"));
    EXPECT_EQ(module->reg(0x0018), 0xFFFF);
    EXPECT_EQ(module->reg(0x0019) & 0xFF, 0xFF);
    setText(panel, QStringLiteral("Text7"), QStringLiteral("9"));
    // Opening relay 9 clears bit 0 of 0x18, whose low byte holds relays 9 to 16, as in the poll
    // test.
    press(QStringLiteral("Command16"));
    EXPECT_EQ(module->reg(0x0018), 0xFFFE);

    bench.prompter.clear();
    // The queued Short fault spoils the next exchange, so the all-open command gets no proper
    // acknowledgement and the panel reports a collision between reading and sending.
    bench.bus.queueFault(sim::FaultKind::Short);
    press(QStringLiteral("Command14"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().text,
              QStringLiteral("读取与发送命令冲突，命令发送不成功,请重新发送"));
    EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("返回提示"));
}

TEST_F(AlarmControl24Test, TheConverterResetWaitsForTheNextTickInReadMode) {
    enterDebug();
    // In debug mode the converter reset is only filed: nothing goes out during 2000.
    click(panel, QStringLiteral("Command21"));
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    // Switching to read mode lets the next tick run; the reset is the seventh frame (index 6),
    // after the tick's six reads, and it is sent just once.
    click(panel, QStringLiteral("Option2"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return bench.framesReceived().contains(framed("14 06 00 FE 00 00")); }, 10000));
    const QList<QByteArray> frames = bench.framesReceived();
    const QByteArray reset = framed("14 06 00 FE 00 00");
    EXPECT_EQ(frames.indexOf(reset), 6) << "after the six reads of the tick";
    EXPECT_EQ(frames.count(reset), 1);
}

class AutoCalibrationTest : public AlarmControl24Test {
protected:
    QByteArray channelCalibration(int channel) const {
        // The expected calibration frame for a channel is a vendor frame with 0x1A, the channel
        // number and the two calibration guard values.
        const GuardPair guard = calibrationGuard();
        return modbus::vendor(kAddress, 0x1A, static_cast<std::uint8_t>(channel), guard.first,
                              guard.second);
    }
    QList<QByteArray> calibrations() const {
        QList<QByteArray> out;
        for (const QByteArray& f : bench.framesReceived()) {
            // The cast is needed because QByteArray::at returns char, which may be signed and
            // would then never equal 0xCE.
            if (static_cast<std::uint8_t>(f.at(1)) == 0xCE) {
                out << f;
            }
        }
        return out;
    }
    bool running() const { return panel->sequences()->running(); }
    void start(const char* firstChannel) {
        // The starting channel goes into Text8, and frames are cleared before the click so counts
        // cover the run alone; the same Command19 button stops a run already under way.
        setText(panel, QStringLiteral("Text8"), QString::fromLatin1(firstChannel));
        bench.clearFrames();
        click(panel, QStringLiteral("Command19"));
    }
};

TEST_F(AutoCalibrationTest, CalibratesEachChannelOnceItsSignalCameAndWentWithThePollPaused) {
    // With the operator variable set, the simulated signal is allowed to come and go; the
    // bounded-wait test leaves it unset.
    module->vars()[QStringLiteral("operator")] = 1;
    module->setReg(22, 9000); // the rated signal on channel 23
    // Starting at channel 23 covers channels 23 and 24, so exactly two calibration frames are
    // expected, in channel order.
    start("23");
    ASSERT_TRUE(bench.runUntil([&] { return !running(); }, 60000));
    EXPECT_EQ(calibrations(), (QList<QByteArray>{channelCalibration(23), channelCalibration(24)}));
    // While the run lasts, no full 24-register poll read may appear on the line.
    for (const QByteArray& f : bench.framesReceived()) {
        EXPECT_NE(f, modbus::readRegisters(kAddress, 0x0000, 24)) << "the poll keeps off the line";
    }
    // Text4 lists the passed channels, Text8 is left on the last channel and the button regains
    // its start caption.
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("通过: 23 24")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text8")), QStringLiteral("24"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Command19")), QStringLiteral("自动校准"));
    // After the run, the regular poll read returns within 2000.
    bench.clearFrames();
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().contains(modbus::readRegisters(kAddress, 0x0000, 24)))
        << "the poll goes on afterwards";
}

TEST_F(AutoCalibrationTest, BoundedWaitsStopTheRunAndSayWhy) {
    const struct {
        const char* name;
        bool signal;
        const char* text;
        int reads;
    } cases[] = {
        {"no signal", false, "未读到信号，校准停止", 201},
        {"signal never removed", true, "信号未撤除，校准停止", 1 + 200},
    };
    // Both cases run on the same fixture, and start() clears frames, so counts belong to their own
    // case. Without a signal, channel 1 (register 0) is read 201 times before the run gives up; a
    // signal that stays gives one read that finds it, one calibration frame and 200 reads waiting
    // for its removal. Either way channel 2 is listed as not executed.
    for (const auto& c : cases) {
        module->setReg(0, c.signal ? 9000 : 0); // no operator: the signal stays as it is
        start("1");
        // 400000 leaves room for the full bounded wait.
        ASSERT_TRUE(bench.runUntil([&] { return !running(); }, 400000)) << c.name;
        EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QString::fromUtf8(c.text)))
            << c.name;
        EXPECT_EQ(bench.framesReceived().count(modbus::readRegisters(kAddress, 0, 1)), c.reads)
            << c.name;
        EXPECT_EQ(calibrations().size(), c.signal ? 1 : 0) << c.name;
        EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("未执行: 2")))
            << c.name;
    }
}

TEST_F(AutoCalibrationTest, ASecondPressOrClosingTheWindowStopsTheRun) {
    enterDebug();
    start("1");
    bench.run(3000);
    // Three seconds in, the run is still going, its button reads as a stop button and comi is
    // disabled.
    EXPECT_TRUE(running());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command19")), QStringLiteral("停止校准"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi"))) << "no other command meanwhile";
    // A second click stops the run at once, with no waiting, re-enables comi and notes the
    // cancellation in Text4.
    click(panel, QStringLiteral("Command19"));
    EXPECT_FALSE(running());
    EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("已取消")));

    start("1");
    bench.run(1000);
    // Closing the window during a run must also end it: nothing reaches the module in the
    // following five seconds.
    PanelBench::closePanel(panel);
    bench.clearFrames();
    bench.run(5000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
}

// Twenty-two is 0x16, the first byte of every expected six-channel frame; the echoes print it in
// decimal as "22".
constexpr std::uint8_t kAddress6 = 22;

class AlarmControl6Test : public AlarmPanelTest<AlarmControl6Panel> {
protected:
    AlarmControl6Test() : AlarmPanelTest(kAddress6, "alarm6") {}
    bool checked(const char* option) const {
        // Reports whether the named radio button is checked, to tell which mode the panel is left
        // in.
        return child<QRadioButton>(panel, QString::fromLatin1(option))->isChecked();
    }
};

TEST_F(AlarmControl6Test, PollScalesByTheRangesAndAFailureBlanksOnlyWhatThePanelBlanks) {
    EXPECT_EQ(panel->windowTitle(), AlarmControl6Panel::kTitle);
    // Text10 and Text11 act as scales: 5000 at 0x0001 (sign bit aside) shows as 200.0000, half of
    // 400, and 10000 at 0x0002 shows as 5.0000.
    setText(panel, QStringLiteral("Text10"), QStringLiteral("400"));
    setText(panel, QStringLiteral("Text11"), QStringLiteral("5"));
    const std::pair<std::uint16_t, std::uint16_t> registers[] = {
        {0x0000, 4998},   {0x0001, 0x8000 | 5000}, {0x0002, 10000},  {0x0008, 2500},
        {0x000E, 9950},   {0x0014, 100},           {0x001A, 0x8001}, {0x001B, 0x0002},
        {0x0032 + 22, 0}, {0x0032 + 23, 1234},     {0x0133, 45},     {0x0141 + 6, 4},
        {0x013A + 1, 20}, {0x012C + 6, 3},         {0x012A, 5},      {0x012B, 10},
    };
    // Worked: 4998 at 0x0000 shows as 49.98, with two decimals; 0x001A and 0x001B combine into one
    // value once the top bit of 0x8001 is dropped, 1 × 65536 + 2 = 65538, shown as 65.5380.
    for (const auto& [reg, value] : registers) {
        module->setReg(reg, value);
    }
    settle();
    const std::pair<QString, const char*> shown[] = {
        {box(0), "49.98"},
        {box(1), "200.0000"},
        {box(2), "5.0000"},
        {box(8), "500.0000"},
        {box(14), "0.9950"},
        {box(20), "20.0000"},
        {box(26), "65.5380"},
        {box(49), "1.2340"},
        {box(50), "45.0000"}, // the relay tables are plain magnitudes in the fixed form
        {box(63), "4.0000"},
        {box(65), "20.0000"},
        {box(77), "3.0000"},
        {QStringLiteral("Text12"), "5"},
        {QStringLiteral("Text13"), "10"},
    };
    for (const auto& [name, text] : shown) {
        EXPECT_EQ(textOf(panel, name), QString::fromUtf8(text)) << name.toStdString();
    }

    module->setAddress(99);
    settle();
    // With the module silent, a failed tick blanks only some boxes: the first list keeps its text,
    // the second turns to a single space and the table cells turn to a red "X"; Text12 keeps the
    // value last read.
    for (int element : {0, 1, 19, 26, 31, 38, 43}) {
        EXPECT_NE(textOf(panel, box(element)), QStringLiteral(" ")) << element << " keeps its text";
    }
    for (int element : {20, 25, 32, 37, 44, 49}) {
        EXPECT_EQ(textOf(panel, box(element)), QStringLiteral(" ")) << element;
    }
    for (int element : {50, 57, 64, 77}) {
        EXPECT_EQ(textOf(panel, box(element)), QStringLiteral("X")) << element;
        EXPECT_TRUE(isRed(panel, box(element)));
    }
    EXPECT_EQ(textOf(panel, QStringLiteral("Text12")), QStringLiteral("5"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label3(5)")), QStringLiteral("通讯错误!"));
}

TEST_F(AlarmControl6Test, WritesSendTheirFramesAndEndInReadMode) {
    const struct {
        const char* button;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* frame;
        const char* echo;
    } cases[] = {
        {"Command1", {{"Text2", "7"}, {"Text1(1)", "110"}}, "16 06 01 39 00 6E", ""},
        {"Command7", {{"Text5", "2"}, {"Text1(2)", "0"}}, "16 06 01 42 00 00", ""},
        {"Command17", {{"Text14", "1"}, {"Text1(4)", "1"}}, "16 06 01 2C 00 01", ""},
        {"Command20", {{"Text7", "3"}, {"Txtbjys", "5"}}, "16 06 01 4A 00 05", " 22 06 01 =>"},
        {"Command15", {{"Text7", "7"}}, "16 06 01 4E FF 00", " 22 FF 00 =>"},
        {"Command10", {{"Text12", "3"}}, "16 06 01 2A 00 03", " 22 01 2A =>"},
        {"Cmd2", {{"Text13", "20"}}, "16 06 01 2B 00 14", " 22 01 2B =>"},
        {"Command4", {{"Text1(1)", "50"}}, "16 10 01 36 00 04 08 00 32 00 32 00 32 00 32", ""},
        {"Command8", {{"Text1(2)", "3"}}, "16 10 01 41 00 03 06 00 03 00 03 00 03", ""},
        {"Command21", {{"Text1(4)", "9"}}, "16 10 01 2F 00 04 08 00 09 00 09 00 09 00 09", ""},
    };
    for (const auto& c : cases) {
        // Each write is tried from both Option3 and Option1 and must send one frame, show Labfhzj
        // 8 and leave Option2 (reading) checked. Worked: Command1 with channel 7 writes 110 (0x6E)
        // to 0x0133 + 6 = 0x0139, the table polled from 0x0133, and Command4 writes 50 to four
        // registers from 0x0136, channels 4 to 7.
        for (const char* mode : {"Option3", "Option1"}) {
            enterMode(mode);
            for (const auto& [name, text] : c.typed) {
                setText(panel, QString::fromLatin1(name), QString::fromLatin1(text));
            }
            const QList<QByteArray> frames = press(QString::fromLatin1(c.button));
            ASSERT_EQ(frames.size(), 1) << c.button << mode;
            EXPECT_EQ(frames.front(), framed(c.frame)) << c.button;
            // Some writes start Text4 with the address in decimal followed by the case's fields;
            // the others give an empty prefix, which any text starts with.
            EXPECT_TRUE(
                textOf(panel, QStringLiteral("Text4")).startsWith(QString::fromUtf8(c.echo)))
                << c.button;
            EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8")) << c.button;
            EXPECT_TRUE(checked("Option2")) << c.button << mode << ": back to reading";
        }
    }
    // Bits 2 and 6 of the high byte of 0x004A (0x44) stand for relays 3 and 7, the channels typed
    // into Text7 for Command20 and Command15.
    EXPECT_EQ(module->reg(0x004A) >> 8 & 0x44, 0x44) << "relays 3 and 7 closed";
    EXPECT_EQ(module->reg(0x012B), 20) << "the hysteresis lands where the poll reads it";
}

TEST_F(AlarmControl6Test, RefusalsNameTheBoundAndSendNothing) {
    enterMode("Option1");
    const struct {
        const char* button;
        const char* box;
        const char* text;
        const char* message;
    } cases[] = {
        {"Command2", "Text1(1)", "635", "写入的报警阀值不正确,请重新输入!阀值范围为1-110!"},
        {"Command17", "Text1(4)", "0", "写入的报警阀值不正确,请重新输入!阀值范围为1-110!"},
        {"Command8", "Text1(2)", "5", "写入的功能代码不正确,请重新输入!功能代码范围为0-4!"},
        {"Command7", "Text5", "8", "通道号须为1到7之间的整数！"},
        {"Command16", "Text7", "0", "通道号须为1到7之间的整数！"},
        {"Cmd2", "Text13", "读取", "报警回差须为0到255之间的整数！"},
        {"Command10", "Text12", "读取", "报警超范围延时须为0到65535之间的整数！"},
    };
    for (const auto& c : cases) {
        bench.prompter.clear();
        // Only the case's own box is spoiled, and it is set back to 1 afterwards so later cases
        // that share it stay valid.
        setText(panel, QString::fromLatin1(c.box), QString::fromUtf8(c.text));
        EXPECT_TRUE(press(QString::fromLatin1(c.button)).isEmpty()) << c.button;
        ASSERT_EQ(bench.prompter.prompts().size(), 1) << c.button;
        EXPECT_EQ(bench.prompter.prompts().front().text, QString::fromUtf8(c.message));
        // Unlike a successful write, a refusal leaves the panel in Option1 rather than switching
        // to reading.
        EXPECT_TRUE(checked("Option1")) << "a refusal leaves the mode";
        setText(panel, QString::fromLatin1(c.box), QStringLiteral("1"));
    }
}

TEST_F(AlarmControl6Test, AllRelaysAreFiledForTheEndOfTheNextTickClosingFirst) {
    enterMode("Option1");
    // Both all-relay commands are clicked in debug mode, opening first, and nothing is sent until
    // read mode starts.
    click(panel, QStringLiteral("Command14"));
    click(panel, QStringLiteral("Command13"));
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "nothing in debug mode";
    // At the end of the next tick the close-all frame goes out at index 9, after the nine reads,
    // and the open-all frame at index 10, so closing is sent first whatever the click order,
    // leaving 0x004A at 0.
    click(panel, QStringLiteral("Option2"));
    const QByteArray close = framed("16 0F 00 C8 00 18 03 FF FF FF");
    const QByteArray open = framed("16 0F 00 C8 00 18 03 00 00 00");
    ASSERT_TRUE(bench.runUntil([&] { return bench.framesReceived().contains(open); }, 20000));
    const QList<QByteArray> frames = bench.framesReceived();
    EXPECT_EQ(frames.indexOf(close), 9) << "after the nine reads";
    EXPECT_EQ(frames.indexOf(open), 10);
    EXPECT_EQ(module->reg(0x004A), 0);
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("返回")));
}

TEST_F(AlarmControl6Test, RelayStateEnergyClearAndRatedValue) {
    enterMode("Option1");
    // 0x4500 carries the relay bits in the high byte; Comv prints that byte in hex as "45" for
    // relays 7 down to 1.
    module->setReg(0x004A, 0x4500);
    press(QStringLiteral("Comv"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral("22号;地址继电器状态代码:7-1路45; "));

    // The energy clear writes one zero register at 0x00E0, the module's 0x001B drops to 0, and
    // Text4 shows the framed six-byte acknowledgement in hex without blanks.
    EXPECT_EQ(press(QStringLiteral("Command22")).value(0), framed("16 10 00 E0 00 01 02 00 00"));
    EXPECT_EQ(module->reg(0x001B), 0);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QString::fromLatin1(framed("16 10 00 E0 00 01").toHex().toUpper()));
    EXPECT_TRUE(checked("Option1")) << "the clear leaves debug mode as it was";
    bench.clearFrames();
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty()) << "and no poll in debug mode";

    // After Command6, comzbzj sends a vendor frame with 0x1A, 0x31 and the calibration guard pair,
    // and Labfhzj then reads 217.
    const GuardPair g = calibrationGuard();
    click(panel, QStringLiteral("Command6")); // the byte count from 0
    EXPECT_EQ(press(QStringLiteral("comzbzj")).value(0),
              modbus::vendor(kAddress6, 0x1A, 0x31, g.first, g.second));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("217"));
}

TEST_F(AlarmControl6Test, AutomaticCalibrationReadsEachChannelUntilItsSignalIsThere) {
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("500"));
    // All seven channel registers from 0x0002 start at zero, so channel 6 is the only one set to
    // carry a signal.
    for (int c = 0; c < 7; ++c) {
        module->setReg(static_cast<std::uint16_t>(0x0002 + c), 0);
    }
    module->setReg(0x0002 + 5, 0x8000 | 900); // channel 6 carries the signal; 7 never does
    setText(panel, QStringLiteral("Text8"), QStringLiteral("6"));
    bench.clearFrames();
    click(panel, QStringLiteral("Command19"));
    ASSERT_TRUE(bench.runUntil([&] { return !panel->sequences()->running(); }, 400000));
    // The reading request for a channel is a vendor frame whose body is 0x1A 0x32 0x00 followed by
    // the zero-based channel.
    const auto reading = [](int channel) {
        const char body[] = {0x1A, 0x32, 0x00, static_cast<char>(channel - 1)};
        return modbus::vendorFrame(kAddress6, QByteArrayView(body, sizeof body));
    };
    // Channel 6 needs a single read because its signal is there at once; channel 7 is read 201
    // times, the bounded wait, before the run stops with the no-signal message and lists 6 as
    // passed.
    EXPECT_EQ(bench.framesReceived().count(reading(6)), 1);
    EXPECT_EQ(bench.framesReceived().count(reading(7)), 201);
    // Box 5 shows the reading as 900.0000, with the 0x8000 bit of 0x8000 | 900 dropped.
    EXPECT_EQ(textOf(panel, box(5)), QStringLiteral("900.0000"));
    const QString echo = textOf(panel, QStringLiteral("Text4"));
    EXPECT_TRUE(echo.startsWith(QStringLiteral("未读到信号，校准停止"))) << echo.toStdString();
    EXPECT_TRUE(echo.contains(QStringLiteral("通过: 6"))) << echo.toStdString();
    // The reading is decoded from bytes 1 and 2 with the top bit dropped: 0xFF 0x10 becomes
    // 0x7F10.
    EXPECT_EQ(AlarmControl6Panel::autoCalibrationReading(QByteArray("\x16\xFF\x10", 3)), 0x7F10);
}

} // namespace
