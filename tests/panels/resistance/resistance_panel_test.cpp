// The resistance panels against simulated modules of both series.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "link/modbus_frame.h"
#include "panels/panel_catalog.h"
#include "panels/resistance/resistance_b_panel.h"
#include "panels/resistance/resistance_lock.h"
#include "panels/resistance/resistance_panel.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "sim/profiles/resistance.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

using namespace sim::resistance_module;

// One-register reads of 0x0081 and 0x0085, the frames the panels send for speed and range; the
// tests compare whole frames byte for byte.
constexpr std::uint8_t kAddress = 1;
const QByteArray kSpeedRead = modbus::readRegisters(kAddress, 0x0081, 1);
const QByteArray kRangeRead = modbus::readRegisters(kAddress, 0x0085, 1);

// Channels count from 1.
QString box(int channel) {
    return QStringLiteral("Text3(%1)").arg(channel);
}

bool checked(const QWidget* panel, const QString& name) {
    return child<QRadioButton>(panel, name)->isChecked();
}

// Runs the same helpers against either panel; the channel read spans two registers per channel,
// each channel being a 32-bit value.
template <typename Panel> class ResistanceTest : public ::testing::Test {
protected:
    static QByteArray channelRead() {
        return modbus::readRegisters(kAddress, 0x0000, 2 * Panel::kChannels);
    }
    // Waits up to 3 s for the first channel read to reach the module, then 300 ms more for the
    // rest of that opening tick.
    void open(const QString& profile) {
        module = bench.addStillModule(kAddress, profile);
        panel = new Panel(bench.bench);
        ASSERT_TRUE(
            bench.runUntil([&] { return bench.framesReceived().count(channelRead()) > 0; }, 3000));
        bench.run(300);
    }
    // The QPointer turns null once the panel is destroyed, so only a live panel is closed.
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // A tick counts as done only after a new channel read has arrived and tickRunning has gone
    // false; the second wait covers the blocks that follow the channel read.
    void tick() {
        const int before = bench.framesReceived().count(channelRead());
        ASSERT_TRUE(bench.runUntil(
            [&] { return bench.framesReceived().count(channelRead()) > before; }, 3000));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    }
    // Option1 switches to setting mode; 6 s lets a tick in flight finish before frames and prompts
    // are cleared, so later checks see only what the test itself triggers.
    void hold() {
        click(panel, QStringLiteral("Option1"));
        bench.run(6000);
        bench.clearFrames();
        bench.prompter.clear();
    }
    // Option2 resumes reading; nextTick returns the frames of the next whole tick, waiting up to
    // 12 s.
    QList<QByteArray> resumeForOneTick() {
        click(panel, QStringLiteral("Option2"));
        return bench.nextTick(panel, 12000);
    }
    // Runs a click in setting mode and returns the frames it sent.
    QList<QByteArray> sent(const QString& button) {
        // Cleared first, so only the click's frames are returned; 1.5 s is enough for one request
        // and its reply.
        bench.clearFrames();
        click(panel, button);
        bench.run(1500);
        return bench.framesReceived();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<Panel> panel;
};

using ResistanceA = ResistanceTest<ResistancePanel>;
using ResistanceB = ResistanceTest<ResistanceBPanel>;

TEST_F(ResistanceA, OpensReadingSpeedThenRangeThenPolls) {
    module = bench.addStillModule(kAddress, QStringLiteral("resistance"));
    // Set before the panel opens so the opening reads find them: range 3 checks OptR3, speed 2
    // checks Opt_spd(2).
    module->setReg(0x0085, 3);
    module->setReg(0x0081, 2);
    panel = new ResistancePanel(bench.bench);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("8路/16路电阻值采集模块产品测试窗口"));
    // 49 ms in, only the speed read has gone out; the range read and the first poll follow within
    // 300 ms.
    bench.run(49);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kSpeedRead});
    bench.run(300);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kSpeedRead, kRangeRead, channelRead()}));
    EXPECT_TRUE(checked(panel, QStringLiteral("OptR3")));
    EXPECT_TRUE(checked(panel, QStringLiteral("Opt_spd(2)")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("读取成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Opt_spd(0)")), QStringLiteral("1档1.3s/1.4s"));
    // Setting buttons stay disabled until Option1 leaves read mode, and Comv stays disabled even
    // then.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command11")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comv")));
}

TEST_F(ResistanceA, ShowsSignedHundredthsOverRangeAndEchoes) {
    open(QStringLiteral("resistance"));
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00003039, "123.45"}, {0xFFFFFFFF, "超量程或断线"}, {0x80000000, "-21474836.48"}};
    for (int i = 0; i < 3; ++i) {
        // Channels 1 to 3 get a plain value, the all-ones word and the sign bit alone.
        pinChannel(*module, i + 1, cases[i].first);
    }
    tick();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textOf(panel, box(i + 1)), QString::fromUtf8(cases[i].second)) << i;
    }
    // The echo starts with the request and ends with the reply as upper-case spaced hex; the
    // expected reply comes from the bus answering the same read again, which the still module
    // answers with the same bytes.
    const QString echo = textOf(panel, QStringLiteral("Text4"));
    EXPECT_TRUE(echo.startsWith(QStringLiteral(" >>读电阻:1  3  0  0  0 20 ")))
        << echo.toStdString();
    const QByteArray reply = bench.bus.handle(channelRead()).bytes;
    EXPECT_TRUE(echo.endsWith(QStringLiteral("返回数据：") +
                              QString::fromLatin1(reply.toHex(' ').toUpper()) + u' '));

    hold();
    // A Short on the next frame fails the channel read: error type 1, one error counted, and the
    // boxes keep the last good values.
    bench.bus.queueFault(sim::FaultKind::Short);
    resumeForOneTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误1 "));
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, box(1)), QStringLiteral("123.45")) << "a failed read keeps the values";
}

TEST_F(ResistanceA, RangeAndSpeedRequestsFollowTheReadInTheirOrder) {
    open(QStringLiteral("resistance"));
    hold();
    click(panel, QStringLiteral("OptR6"));
    click(panel, QStringLiteral("Opt_spd(3)"));
    click(panel, QStringLiteral("Comd13"));
    click(panel, QStringLiteral("Command7"));
    click(panel, QStringLiteral("Comd2"));
    click(panel, QStringLiteral("Command4"));
    // OptR6 and Opt_spd(3) were clicked, yet the writes carry 0 and 1: the queued requests run
    // after the tick's channel read, range before speed, each read before its write, and each read
    // resets its options to the module's values before the write sends them.
    EXPECT_EQ(
        resumeForOneTick(),
        (QList<QByteArray>{channelRead(), kRangeRead, modbus::writeRegister(kAddress, 0x0085, 0),
                           kSpeedRead, modbus::writeRegister(kAddress, 0x0081, 1)}))
        << "the reads come first and set the options the writes send";
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("修改成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度修改成功"));

    hold();
    // With no read queued this time, the clicked range 7 is what reaches 0x0085.
    click(panel, QStringLiteral("OptR7"));
    click(panel, QStringLiteral("Comd2"));
    resumeForOneTick();
    EXPECT_EQ(module->reg(0x0085), 7u);
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));

    hold();
    click(panel, QStringLiteral("Command4"));
    // The first queued fault, None, lets the channel read through, so the Silence falls on the
    // range read queued by Command4.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence);
    resumeForOneTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("读取失败"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("3"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误3 "));
}

TEST_F(ResistanceA, CalibratesOneChannelInSettingMode) {
    open(QStringLiteral("resistance"));
    hold();
    // ComI2 puts 14 in checkoutsendtxt; Comfzjz then sends one frame carrying 0xCE, 0x1A and that
    // 14 in bytes 1 to 3.
    click(panel, QStringLiteral("ComI2"));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("14"));
    const QList<QByteArray> frames = sent(QStringLiteral("Comfzjz"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(frames[0][1]), 0xCE);
    EXPECT_EQ(static_cast<std::uint8_t>(frames[0][2]), 0x1A);
    EXPECT_EQ(static_cast<std::uint8_t>(frames[0][3]), 14);
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("5"));
}

TEST_F(ResistanceB, PollsSixBlocksAndDecodesEach) {
    open(QStringLiteral("resistance-b"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("新 8路/16路电阻值采集模块产品测试窗口"));
    pinChannel(*module, 1, 0x7FFFFFFF);
    pinChannel(*module, 2, 0x80000100);
    pinChannel(*module, 3, 0x00003039);
    // 0xFFFB is -5 as a signed 16-bit value and is shown as -0.005; 200 is shown as 0.2, both in
    // thousandths.
    module->setReg(0x02E2, 0xFFFB);
    module->setReg(0x02E3, 200);
    module->setReg(0x0201, 205);
    module->setReg(0x0089, 0);
    module->setReg(0x0085, 1);
    module->setReg(0x0081, 3);
    // The opening tick must finish before frames are cleared, so the next tick's frames arrive
    // whole and in order.
    ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 5000));
    bench.clearFrames();
    tick();
    // Six reads a tick: channels, the eight compensations from 0x02E0, the eight range codes from
    // 0x0200, then 0x0089, range and speed.
    EXPECT_EQ(
        bench.framesReceived(),
        (QList<QByteArray>{channelRead(), modbus::readRegisters(kAddress, 0x02E0, 8),
                           modbus::readRegisters(kAddress, 0x0200, 8),
                           modbus::readRegisters(kAddress, 0x0089, 1), kRangeRead, kSpeedRead}));
    // Channel 1 holds 0x7FFFFFFF and reads as a break; channel 2's sign bit is dropped, leaving
    // 0x100, so 256 hundredths shows as 2.56.
    EXPECT_EQ(textOf(panel, box(1)), QStringLiteral("断线"));
    EXPECT_EQ(textOf(panel, box(2)), QStringLiteral("2.56"));
    EXPECT_EQ(textOf(panel, box(3)), QStringLiteral("123.45"));
    // The compensation reads back as it was written.
    EXPECT_EQ(textOf(panel, QStringLiteral("Txt3(3)")), QStringLiteral("-0.005"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Txt3(4)")), QStringLiteral("0.2"));
    EXPECT_EQ(textOf(panel, QStringLiteral("TXT_type(1)")), QStringLiteral("205"));
    EXPECT_TRUE(checked(panel, QStringLiteral("Opt_gd(0)")));
    EXPECT_TRUE(checked(panel, QStringLiteral("Opt_gd(2)")));
    EXPECT_TRUE(checked(panel, QStringLiteral("Opt_spd(3)")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_gd")), QStringLiteral("共点读取成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label17")), QStringLiteral("分段读取成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度读取成功"));
    // Each block empties the echo box: the dump of the first is gone by the end of the tick.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QString());
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")).toInt() % 3, 0);
}

TEST_F(ResistanceB, EachBlockReportsItsOwnFailure) {
    open(QStringLiteral("resistance-b"));
    const struct {
        int block;
        const char* errorType; // "" when the block's failure is not counted
        const char* label;
        const char* text;
    } cases[] = {
        {0, "1", "Laberr_type", "1"},       {1, "2", "Laberr_type", "2"},
        {2, "3", "Laberr_type", "3"},       {3, "", "Lab_gd", "共点读取错误"},
        {4, "", "Label17", "分段读取错误"}, {5, "", "Lab_speed", "速度读取错误"},
    };
    // For block k, k None faults let the first k blocks through and the Silence hits block k; only
    // a failure in the first three blocks adds to LabErr and sets Laberr_type to k + 1.
    for (const auto& c : cases) {
        hold();
        const int errors = textOf(panel, QStringLiteral("LabErr")).toInt();
        for (int i = 0; i < c.block; ++i) {
            bench.bus.queueFault(sim::FaultKind::None);
        }
        bench.bus.queueFault(sim::FaultKind::Silence);
        resumeForOneTick();
        EXPECT_EQ(textOf(panel, QString::fromLatin1(c.label)), QString::fromUtf8(c.text))
            << c.block;
        EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")).toInt(), errors + (*c.errorType ? 1 : 0))
            << c.block;
    }
}

TEST_F(ResistanceB, CompensationWritesNeedTheUnlockAndStayInBounds) {
    open(QStringLiteral("resistance-b"));
    hold();
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    // Locked, the module refuses the write.
    click(panel, QStringLiteral("Command17"));
    module->setReg(0x8000, 0);
    bench.run(600);
    setText(panel, QStringLiteral("Text2"), QStringLiteral("3"));
    setText(panel, QStringLiteral("Text1"), QStringLiteral("-5"));
    sent(QStringLiteral("Command8"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label6")), QStringLiteral("补偿写入错误"));

    EXPECT_EQ(sent(QStringLiteral("Command17")),
              QList<QByteArray>{modbus::writeRegister(kAddress, 0x8000, resistanceLock().unlock)});
    EXPECT_EQ(textOf(panel, QStringLiteral("Label6")), QStringLiteral("解锁成功"));
    const struct {
        const char* channel;
        const char* value;
        std::optional<QByteArray> frame; // nullopt: nothing is sent
        bool answerOk = true;
    } cases[] = {
        {"3", "-5", framed("01 06 02 E2 FF FB")},
        {"3", "200", framed("01 06 02 E2 00 C8")},
        {"8", "370", framed("01 06 02 E7 01 72")},
        {"1", "371", framed("01 06 02 E0 00 00")}, // asked, OK writes 0
        {"1", "-371", std::nullopt, false},        // asked, Cancel sends nothing
        {"0", "5", std::nullopt},                  // channels are 1 to 8
        {"9", "5", std::nullopt},
        {"2", "1.5", std::nullopt}, // whole thousandths only
    };
    for (const auto& c : cases) {
        bench.prompter.clear();
        setText(panel, QStringLiteral("Text2"), QString::fromLatin1(c.channel));
        setText(panel, QStringLiteral("Text1"), QString::fromLatin1(c.value));
        if (!c.answerOk) {
            bench.prompter.answerNext(Prompter::Answer::Cancel);
        }
        const QList<QByteArray> frames = sent(QStringLiteral("Command8"));
        if (c.frame) {
            EXPECT_EQ(frames, QList<QByteArray>{*c.frame}) << c.channel << " " << c.value;
            EXPECT_EQ(textOf(panel, QStringLiteral("Label6")), QStringLiteral("补偿写入成功"));
        } else {
            EXPECT_TRUE(frames.isEmpty()) << c.channel << " " << c.value;
            EXPECT_EQ(bench.prompter.prompts().size(), 1) << c.channel << " " << c.value;
        }
    }
    // The last write to reach channel 3 was 200, and the rejected 1.5 is left in Text1.
    EXPECT_EQ(module->reg(0x02E2), 200u);
    EXPECT_EQ(textOf(panel, QStringLiteral("Text1")), QStringLiteral("1.5"));

    // An unlock that fails still enables the write; a lock disables it, as does read mode.
    bench.bus.queueFault(sim::FaultKind::Silence);
    sent(QStringLiteral("Command18"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label6")), QStringLiteral("加锁错误"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    bench.bus.queueFault(sim::FaultKind::Silence);
    sent(QStringLiteral("Command17"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label6")), QStringLiteral("解锁错误"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command8")));
    click(panel, QStringLiteral("Option2"));
    click(panel, QStringLiteral("Option1"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
}

TEST_F(ResistanceB, RangeWritesTheChosenChannelAndCode) {
    open(QStringLiteral("resistance-b"));
    hold();
    // Channel options Option3 to Option10 stand for channels 1 to 8, and Text5 must name the same
    // channel; the code goes to register 0x01FF + channel, e.g. channel 3 with NTC 10K B=3454
    // writes 0x0B to 0x0202.
    const struct {
        const char* option; // the channel option clicked first
        const char* text5;  // then typed into Text5
        const char* range;
        bool channelOff;
        std::optional<QByteArray> frame;
    } cases[] = {
        {"Option5", "3", "NTC 10K B=3454", false, framed("01 06 02 02 00 0B")},
        {"Option10", "8", "0.02-10MΩ", false, framed("01 06 02 07 00 CD")},
        {"Option3", "1", "0.02-1MΩ", false, framed("01 06 02 00 00 CE")},
        {"Option4", "2", "somewhere", true, framed("01 06 02 01 00 FF")},
        {"Option4", "2", "somewhere", false, std::nullopt}, // no such range
        {"Option3", "3", "PT100", false, std::nullopt},     // Text5 and option disagree
        {"Option3", "9", "PT100", false, std::nullopt},
    };
    for (const auto& c : cases) {
        bench.prompter.clear();
        click(panel, QString::fromLatin1(c.option));
        setText(panel, QStringLiteral("Text5"), QString::fromLatin1(c.text5));
        setText(panel, QStringLiteral("OptR"), QString::fromUtf8(c.range));
        child<QRadioButton>(panel, QStringLiteral("OptR0"))->setChecked(c.channelOff);
        const QList<QByteArray> frames = sent(QStringLiteral("Comd2"));
        if (c.frame) {
            EXPECT_EQ(frames, QList<QByteArray>{*c.frame}) << c.option << " " << c.range;
            EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("修改成功"));
            EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("修改成功"));
            EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
        } else {
            EXPECT_TRUE(frames.isEmpty()) << c.option << " " << c.range;
            EXPECT_EQ(bench.prompter.prompts().size(), 1) << c.option << " " << c.range;
        }
    }
    // The channel buttons choose the option as well as the number.
    click(panel, QStringLiteral("Comman8"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text5")), QStringLiteral("3"));
    EXPECT_TRUE(checked(panel, QStringLiteral("Option5")));

    // Every code read back writes itself again.
    click(panel, QStringLiteral("Option2"));
    tick();
    click(panel, QStringLiteral("Option1"));
    bench.run(6000);
    for (int channel = 1; channel <= 8; ++channel) {
        const std::uint16_t before = module->reg(static_cast<std::uint16_t>(0x01FF + channel));
        click(panel, QStringLiteral("Option%1").arg(channel + 2));
        setText(panel, QStringLiteral("OptR"),
                textOf(panel, QStringLiteral("TXT_type(%1)").arg(channel - 1)));
        child<QRadioButton>(panel, QStringLiteral("OptR0"))->setChecked(false);
        module->setReg(static_cast<std::uint16_t>(0x01FF + channel), 0);
        sent(QStringLiteral("Comd2"));
        EXPECT_EQ(module->reg(static_cast<std::uint16_t>(0x01FF + channel)), before) << channel;
    }
}

TEST_F(ResistanceB, CommonPointSegmentAndSpeedWriteAtOnce) {
    open(QStringLiteral("resistance-b"));
    // Frame11 stays usable in read mode while Frame10 needs setting mode.
    EXPECT_TRUE(enabled(panel, QStringLiteral("Frame11"))) << "segmenting is usable while reading";
    EXPECT_FALSE(enabled(panel, QStringLiteral("Frame10")));
    hold();
    const struct {
        const char* option;
        const char* button;
        QByteArray frame;
        const char* label;
        const char* text;
    } cases[] = {
        {"Opt_gd(1)", "cmd_gd", framed("01 06 00 89 00 01"), "Lab_gd", "共点修改成功"},
        {"Opt_gd(0)", "cmd_gd", framed("01 06 00 89 00 00"), "Lab_gd", "共点修改成功"},
        {"Opt_gd(2)", "Command19", framed("01 06 00 85 00 01"), "Label17", "分段修改成功"},
        {"Opt_gd(3)", "Command19", framed("01 06 00 85 00 00"), "Label17", "分段修改成功"},
        {"Opt_spd(1)", "Comd13", framed("01 06 00 81 00 01"), "Lab_speed", "速度修改成功"},
    };
    for (const auto& c : cases) {
        click(panel, QString::fromLatin1(c.option));
        EXPECT_EQ(sent(QString::fromLatin1(c.button)), QList<QByteArray>{c.frame}) << c.button;
        EXPECT_EQ(textOf(panel, QString::fromLatin1(c.label)), QString::fromUtf8(c.text));
    }
    // An exception reply is reported on Lab_gd; Command7 then sends only the speed read, which
    // sets Opt_spd(1) from the 1 written before.
    bench.bus.queueFault(sim::FaultKind::Exception);
    sent(QStringLiteral("cmd_gd"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_gd")), QStringLiteral(" 共点修改出错"));
    EXPECT_EQ(sent(QStringLiteral("Command7")), QList<QByteArray>{kSpeedRead});
    EXPECT_TRUE(checked(panel, QStringLiteral("Opt_spd(1)")));
}

TEST(ResistanceCatalog, ModelCodesOpenTheirPanelsThatPollAtLineSpeed) {
    const struct {
        const char* code;
        const char* panel;
    } cases[] = {{"QT81R", "ResistancePanel"},
                 {"QT52R", "ResistanceBPanel"},
                 {"QT52RB", "ResistanceBPanel"},
                 {"QT52RP", "ResistanceBPanel"},
                 {"QT57RI", "ResistanceBPanel"}};
    for (const auto& c : cases) {
        PanelBench bench;
        // Paced at line speed, so the tick counts below reflect the real line speed rather than an
        // instant reply.
        bench.port().setPacing(SimPort::Pacing::LineSpeed);
        bench.addModule(kAddress, QString::fromLatin1(c.code));
        bench.selectModule(kAddress);
        ASSERT_EQ(panelForModel(bench.state.CurrentModel), QLatin1String(c.panel)) << c.code;
        // Each panel comes from the catalog by the name the model code maps to, as the shell would
        // open it.
        QPointer<QWidget> panel = findPanel(QLatin1String(c.panel))->make(bench.bench);
        bench.run(3000);
        // Over 3 s more than three frames are sent and none fails; box 1 must show a different
        // value 4 s later.
        EXPECT_GT(textOf(panel, QStringLiteral("LabTX")).toInt(), 3) << c.code;
        EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0")) << c.code;
        const QString first = textOf(panel, box(1));
        bench.run(4000);
        EXPECT_NE(textOf(panel, box(1)), first) << c.code << ": the values move";
        PanelBench::closePanel(panel);
    }
}

} // namespace
