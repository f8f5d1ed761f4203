// The alarm-control panels against the simulated modules: the poll tables, every command's
// frame, the refusals, the relays that follow their coils and the automatic calibration.
#include <gtest/gtest.h>

#include <QPushButton>

#include "link/modbus_frame.h"
#include "panels/alarm/alarm_control24_panel.h"
#include "panels/framework/calibration_guard.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

constexpr std::uint8_t kAddress = 20;

QString box(int element) {
    return QStringLiteral("Text3(%1)").arg(element);
}

class AlarmControl24Test : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("alarm24"));
        panel = new AlarmControl24Panel(bench.bench);
        settle();
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Lets the tick in flight end and runs one more whole tick.
    void settle() {
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 30000));
        ASSERT_TRUE(bench.runUntil([&] { return panel->tickRunning(); }, 3000));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 30000));
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        ASSERT_TRUE(bench.runUntil([&] { return !panel->tickRunning(); }, 30000));
        bench.clearFrames();
    }
    // Presses a button and lets its exchange end; the frames that reached the module.
    QList<QByteArray> press(const QString& button) {
        bench.clearFrames();
        click(panel, button);
        EXPECT_TRUE(bench.runUntil([&] { return !panel->commandUnderWay(); }, 20000));
        return bench.framesReceived();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<AlarmControl24Panel> panel;
};

TEST_F(AlarmControl24Test, PollShowsTheTablesRelaysAndDelayAndMarksWhatFailed) {
    EXPECT_EQ(panel->windowTitle(), AlarmControl24Panel::kTitle);
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("250"));
    module->setReg(0x0000, 0x8000 | 5000); // the sign bit is not part of the value
    module->setReg(0x0017, 10000);
    module->setReg(0x0064, 45);
    module->setReg(0x007C + 23, 0x8003);
    module->setReg(0x0094 + 1, 110);
    module->setReg(0x0018, 0x0A01); // relays 1-8: 0x0A, 9-16: 0x01
    module->setReg(0x0019, 0x0080); // 17-24 in the low byte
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
        EXPECT_FALSE(isRed(panel, name)) << name.toStdString();
    }
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral("继电器状态代码:1-8路A 9-16路1 17-24路80 "));

    module->setAddress(99); // the module stops answering
    settle();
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
    EXPECT_EQ(textOf(panel, box(50)), QStringLiteral("1"));
    EXPECT_FALSE(isRed(panel, box(50)));
}

TEST_F(AlarmControl24Test, EachWriteSendsItsFrameAndAppendsTheAcknowledgement) {
    enterDebug();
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
        const QByteArray ack = request.at(1) == 0x06 ? request : modbus::closed(request.left(6));
        EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                        .contains(QString::fromLatin1(ack.toHex(' ').toUpper())))
            << c.button << ": the acknowledgement is dumped";
    }
    // The relay echoes show their frame, the acknowledgement after it.
    setText(panel, QStringLiteral("Text7"), QStringLiteral("1"));
    press(QStringLiteral("Command15"));
    const QString frameText = QString::fromLatin1(framed("14 06 00 C8 FF 00").toHex(' ').toUpper());
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), frameText + u' ' + frameText + u' ');
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    // The delay write shows its acknowledgement alone, a blank before each byte.
    setText(panel, QStringLiteral("Txtbjys"), QStringLiteral("3"));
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
        for (const char* name : {"Text2", "Text5", "Text6", "Text7", "Txtbjys", "Text1(2)"}) {
            setText(panel, QString::fromLatin1(name), QStringLiteral("1"));
        }
        setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("40"));
        setText(panel, QStringLiteral("Text1(3)"), QStringLiteral("10"));
        setText(panel, QString::fromLatin1(c.box), QString::fromLatin1(c.text));
        EXPECT_TRUE(press(QString::fromLatin1(c.button)).isEmpty()) << c.button;
        ASSERT_EQ(bench.prompter.prompts().size(), 1) << c.button;
        EXPECT_EQ(bench.prompter.prompts().front().text, QString::fromUtf8(c.message));
    }
}

TEST_F(AlarmControl24Test, RelaysFollowTheirCoilsAndAMissingAcknowledgementIsACollision) {
    enterDebug();
    press(QStringLiteral("Command13"));
    EXPECT_EQ(module->reg(0x0018), 0xFFFF);
    EXPECT_EQ(module->reg(0x0019) & 0xFF, 0xFF);
    setText(panel, QStringLiteral("Text7"), QStringLiteral("9"));
    press(QStringLiteral("Command16"));
    EXPECT_EQ(module->reg(0x0018), 0xFFFE);

    bench.prompter.clear();
    bench.bus.queueFault(sim::FaultKind::Short);
    press(QStringLiteral("Command14"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().text,
              QStringLiteral("读取与发送命令冲突，命令发送不成功,请重新发送"));
    EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("返回提示"));
}

TEST_F(AlarmControl24Test, TheConverterResetWaitsForTheNextTickInReadMode) {
    enterDebug();
    click(panel, QStringLiteral("Command21"));
    bench.run(2000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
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
        const GuardPair guard = calibrationGuard();
        return modbus::vendor(kAddress, 0x1A, static_cast<std::uint8_t>(channel), guard.first,
                              guard.second);
    }
    QList<QByteArray> calibrations() const {
        QList<QByteArray> out;
        for (const QByteArray& f : bench.framesReceived()) {
            if (static_cast<std::uint8_t>(f.at(1)) == 0xCE) {
                out << f;
            }
        }
        return out;
    }
    bool running() const { return panel->sequences()->running(); }
    void start(const char* firstChannel) {
        setText(panel, QStringLiteral("Text8"), QString::fromLatin1(firstChannel));
        bench.clearFrames();
        click(panel, QStringLiteral("Command19"));
    }
};

TEST_F(AutoCalibrationTest, CalibratesEachChannelOnceItsSignalCameAndWentWithThePollPaused) {
    module->vars()[QStringLiteral("operator")] = 1;
    module->setReg(22, 9000); // the rated signal on channel 23
    start("23");
    ASSERT_TRUE(bench.runUntil([&] { return !running(); }, 60000));
    EXPECT_EQ(calibrations(), (QList<QByteArray>{channelCalibration(23), channelCalibration(24)}));
    for (const QByteArray& f : bench.framesReceived()) {
        EXPECT_NE(f, modbus::readRegisters(kAddress, 0x0000, 24)) << "the poll keeps off the line";
    }
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("通过: 23 24")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Text8")), QStringLiteral("24"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Command19")), QStringLiteral("自动校准"));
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
    for (const auto& c : cases) {
        module->setReg(0, c.signal ? 9000 : 0); // no operator: the signal stays as it is
        start("1");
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
    EXPECT_TRUE(running());
    EXPECT_EQ(textOf(panel, QStringLiteral("Command19")), QStringLiteral("停止校准"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("comi"))) << "no other command meanwhile";
    click(panel, QStringLiteral("Command19"));
    EXPECT_FALSE(running());
    EXPECT_TRUE(enabled(panel, QStringLiteral("comi")));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("已取消")));

    start("1");
    bench.run(1000);
    PanelBench::closePanel(panel);
    bench.clearFrames();
    bench.run(5000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
}

} // namespace
