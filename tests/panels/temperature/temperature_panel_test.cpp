// The temperature panels against simulated thermocouple and resistance-thermometer modules.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "panels/temperature/thermocouple_panels.h"
#include "sim/module.h"
#include "sim/profiles/temperature.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

constexpr std::uint8_t kAddress = 1;
// Expected request frames for address 1: 16 channel registers from 0, one cold-junction register
// at 0x0040, 16 type codes at 0x0200 and one speed register at 0x0081. Tests compare received
// frames to these byte for byte.
const QByteArray kChannelRead = modbus::readRegisters(kAddress, 0x0000, 16);
const QByteArray kColdRead = modbus::readRegisters(kAddress, 0x0040, 1);
const QByteArray kTypeRead = modbus::readRegisters(kAddress, 0x0200, 16);
const QByteArray kSpeedRead = modbus::readRegisters(kAddress, 0x0081, 1);

// Channel boxes are 1-based, and box 17 holds the cold junction.
QString box(int channel) {
    return QStringLiteral("Text3(%1)").arg(channel);
}
// Type boxes are 0-based: box i shows the code at register 0x0200 + i.
QString typeBox(int index) {
    return QStringLiteral("TXT_type(%1)").arg(index);
}
QString speedOption(int index) {
    return QStringLiteral("Opt_spd(%1)").arg(index);
}

// Narrows each int to a register value, so code lists can be written as plain literals.
QList<std::uint16_t> codes(std::initializer_list<int> values) {
    QList<std::uint16_t> out;
    for (int v : values) {
        out.append(static_cast<std::uint16_t>(v));
    }
    return out;
}

template <typename Panel> class TemperaturePanelTest : public ::testing::Test {
protected:
    // Waits up to 3000 ms for the first channel read, which comes after the opening's speed and
    // type reads, then runs 100 ms more so that tick's replies are handled.
    void open(const QString& profile) {
        module = bench.addStillModule(kAddress, profile);
        panel = new Panel(bench.bench);
        // The opening reads and the first tick.
        ASSERT_TRUE(
            bench.runUntil([&] { return bench.framesReceived().count(kChannelRead) > 0; }, 3000));
        bench.run(100);
    }
    void TearDown() override {
        // The QPointer is null if the panel is already gone, so only a live panel is closed.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Runs until a tick has handled its channel read and whatever it serves after it.
    void tick() {
        // Counts channel reads seen so far. A new one marks the next tick, and the extra 150 ms
        // covers the cold read and any filed requests that follow it.
        const int before = bench.framesReceived().count(kChannelRead);
        ASSERT_TRUE(bench.runUntil(
            [&] { return bench.framesReceived().count(kChannelRead) > before; }, 3000));
        bench.run(150);
    }
    // Stops the poll in setting mode and lets the tick in flight end.
    void hold() {
        // Option1 stops the poll. The 6000 ms lets a tick already in flight finish, and clearing
        // frames leaves only what the resumed tick sends.
        click(panel, QStringLiteral("Option1"));
        bench.run(6000);
        bench.clearFrames();
    }
    // Resumes reading and returns the frames of the first tick, requests served included.
    QList<QByteArray> resumeForOneTick() {
        // Option2 restarts reading. nextTick returns that first tick's frames, filed requests
        // included, within 12000 ms.
        click(panel, QStringLiteral("Option2"));
        return bench.nextTick(panel, 12000);
    }
    void setTypes(const QList<std::uint16_t>& values) {
        for (int i = 0; i < values.size(); ++i) {
            // Code i goes to register 0x0200 + i, the block the type read covers.
            module->setReg(static_cast<std::uint16_t>(0x0200 + i), values[i]);
        }
    }
    QList<std::uint16_t> moduleTypes() const {
        QList<std::uint16_t> out;
        for (int i = 0; i < 16; ++i) {
            out.append(module->reg(static_cast<std::uint16_t>(0x0200 + i)));
        }
        return out;
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    // Becomes null if the panel is destroyed, which TearDown relies on.
    QPointer<Panel> panel;
};

using ThermocoupleTest = TemperaturePanelTest<ThermocouplePanel>;
using ThermocoupleITest = TemperaturePanelTest<ThermocoupleIPanel>;
using RtdTest = TemperaturePanelTest<RtdPanel>;

TEST_F(ThermocoupleTest, OpensReadingSpeedThenTypesThenPolls) {
    // The module is built without open() so that speed and types can be set before the panel's
    // opening reads.
    module = bench.addStillModule(kAddress, QStringLiteral("thermocouple"));
    module->setReg(0x0081, 2);
    setTypes(codes({0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 4, 4, 4, 4, 4, 3}));
    panel = new ThermocouplePanel(bench.bench);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("8路/16路热电偶温度采集模块产品测试窗口"));
    EXPECT_TRUE(child<QRadioButton>(panel, QStringLiteral("Option2"))->isChecked());
    EXPECT_EQ(textOf(panel, QStringLiteral("Option1")), QStringLiteral("停止读数,开始设置"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("FraOrder")));
    // Within 79 ms only the speed read has gone out. By 379 ms the type read and the first tick's
    // channel and cold reads have followed.
    bench.run(79);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{kSpeedRead});
    bench.run(300);
    EXPECT_EQ(bench.framesReceived(),
              (QList<QByteArray>{kSpeedRead, kTypeRead, kChannelRead, kColdRead}));
    EXPECT_TRUE(child<QRadioButton>(panel, speedOption(2))->isChecked());
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度读取成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("读取成功"));
    // Codes 0 to 8 name the thermocouple types in this order, so box 15, holding code 3, shows J.
    const char* names[] = {"B", "C", "E", "J", "K", "N", "R", "S", "T"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(textOf(panel, typeBox(i)), QLatin1String(names[i]));
    }
    EXPECT_EQ(textOf(panel, typeBox(15)), QStringLiteral("J"));
}

TEST_F(ThermocoupleTest, ShowsTemperaturesBreakAndFault) {
    open(QStringLiteral("thermocouple"));
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x00FD, "+25.3"}, {0x807D, "-12.5"}, {0x7FFF, "断线"}, {0x8000, "故障"}, {0x0000, "+0"}};
    for (int i = 0; i < 5; ++i) {
        module->setReg(static_cast<std::uint16_t>(i), cases[i].first);
    }
    // 0x00FD = 253 shows as "25.3" in the cold-junction box.
    module->setReg(0x0040, 0x00FD);
    tick();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(textOf(panel, box(i + 1)), QString::fromUtf8(cases[i].second)) << i;
    }
    EXPECT_EQ(textOf(panel, box(17)), QStringLiteral("25.3"));
    module->setReg(0x0040, 0x8032); // a cold junction below zero keeps its sign
    tick();
    EXPECT_EQ(textOf(panel, box(17)), QStringLiteral("-5"));
}

TEST_F(ThermocoupleTest, EchoesTheChannelAndColdJunctionReads) {
    open(QStringLiteral("thermocouple"));
    // The first 400 ms is settled and cleared so the checked tick is a clean one.
    bench.run(400);
    bench.clearFrames();
    tick();
    // Replies are taken from the simulated bus for the same requests, so the expected echo uses
    // the bytes the module returns.
    const QByteArray channelReply = bench.bus.handle(kChannelRead).bytes;
    const QByteArray coldReply = bench.bus.handle(kColdRead).bytes;
    // Bytes 6 and 7 of the eight-byte read request are printed as unpadded upper-case hex, as the
    // echo prints them.
    const QString crc = QStringLiteral("%1 %2 ")
                            .arg(static_cast<std::uint8_t>(kChannelRead[6]), 0, 16)
                            .arg(static_cast<std::uint8_t>(kChannelRead[7]), 0, 16)
                            .toUpper();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")),
              QStringLiteral(" >>读温度:1  3  0  0  0 10 ") + crc + QStringLiteral("返回数据：") +
                  QString::fromLatin1(channelReply.toHex(' ').toUpper()) + QStringLiteral(" ") +
                  QStringLiteral("冷端返回： ") +
                  QString::fromLatin1(coldReply.toHex(' ').toUpper()) + QStringLiteral(" "));
}

TEST_F(ThermocoupleTest, FailedBlocksNameThemselves) {
    open(QStringLiteral("thermocouple"));
    hold();
    // A short reply to the channel read makes the echo start with error 1 before the cold-junction
    // part, and counts one error.
    bench.bus.queueFault(sim::FaultKind::Short);
    resumeForOneTick();
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4"))
                    .startsWith(QStringLiteral("Error! 通讯错误1 冷端返回：")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));

    hold();
    const int accepted = textOf(panel, QStringLiteral("LabTX")).toInt();
    // The queue leaves the channel read answered and silences the cold read. The error number
    // becomes 2, and LabTX rises by one for the answered read.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence);
    resumeForOneTick();
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).contains(QStringLiteral("返回数据：")));
    EXPECT_TRUE(
        textOf(panel, QStringLiteral("Text4")).endsWith(QStringLiteral("Error! 通讯错误2 ")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("2"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("2"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")).toInt(), accepted + 1);

    // Command9 resets both counters but keeps the last error type.
    click(panel, QStringLiteral("Command9"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("0"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("2"));
}

TEST_F(ThermocoupleTest, FiledRequestsFollowTheReadsInTheirOrder) {
    open(QStringLiteral("thermocouple"));
    // With all types set to 3 (J), the type write sends 3s and box 0 shows J.
    setTypes(codes({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    hold();
    click(panel, QStringLiteral("Opt_spd(3)"));
    module->setReg(0x0081, 2);
    // Filed in the reverse of the order they are served in, the read twice.
    click(panel, QStringLiteral("Comd13"));
    click(panel, QStringLiteral("Command7"));
    click(panel, QStringLiteral("Comd2"));
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Command4"));
    EXPECT_EQ(resumeForOneTick(),
              (QList<QByteArray>{
                  kChannelRead, kColdRead, kTypeRead,
                  modbus::writeRegisters(kAddress, 0x0200,
                                         codes({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3})),
                  // The speed read comes first and sets the option the write sends.
                  kSpeedRead, modbus::writeRegister(kAddress, 0x0081, 2)}));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("修改成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度修改成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(textOf(panel, typeBox(0)), QStringLiteral("J"));
    // Served once: the next tick reads only.
    hold();
    // Served requests are cleared: the following tick reads only.
    EXPECT_EQ(resumeForOneTick(), (QList<QByteArray>{kChannelRead, kColdRead}));
}

TEST_F(ThermocoupleTest, RequestsFiledInSettingModeWaitForReading) {
    open(QStringLiteral("thermocouple"));
    // Setting mode enables FraOrder, whose controls file requests that wait for reading to resume.
    click(panel, QStringLiteral("Option1"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("FraOrder")));
    bench.run(400);
    bench.clearFrames();
    click(panel, QStringLiteral("Opt_spd(1)"));
    click(panel, QStringLiteral("Comd13"));
    bench.run(3000);
    // Nothing is sent while the poll is stopped, even over 3000 ms.
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(module->reg(0x0081), 1u); // as the profile starts
    // Register 0x0081 is changed to 0 so that the final check on 1 can only come from the panel's
    // write.
    module->setReg(0x0081, 0);
    click(panel, QStringLiteral("Option2"));
    // Returning to reading clears Label4 to a single space.
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral(" "));
    tick();
    EXPECT_EQ(
        bench.framesReceived(),
        (QList<QByteArray>{kChannelRead, kColdRead, modbus::writeRegister(kAddress, 0x0081, 1)}));
    EXPECT_EQ(module->reg(0x0081), 1u);
}

TEST_F(ThermocoupleTest, TypesRoundTripAndUnknownTextsAreRefused) {
    open(QStringLiteral("thermocouple"));
    const QList<std::uint16_t> original = codes({0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2});
    setTypes(original);
    hold();
    // The read fills the boxes with the original codes. The module is then overwritten with 4s and
    // the write restores the original from the boxes.
    click(panel, QStringLiteral("Command4"));
    resumeForOneTick();
    setTypes(codes({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    hold();
    click(panel, QStringLiteral("Comd2"));
    resumeForOneTick();
    EXPECT_EQ(moduleTypes(), original);

    // A code outside the table leaves its box as it was.
    module->setReg(0x0200, 9);
    hold();
    click(panel, QStringLiteral("Command4"));
    resumeForOneTick();
    EXPECT_EQ(textOf(panel, typeBox(0)), QStringLiteral("B"));

    // A text that names no type is refused with the channel named; nothing is written.
    setText(panel, typeBox(3), QStringLiteral("x"));
    bench.prompter.clear();
    hold();
    click(panel, QStringLiteral("Comd2"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    // Box index 3 is named as channel 4 (第4路) in the single prompt.
    EXPECT_TRUE(bench.prompter.texts().front().contains(QStringLiteral("第4路")));
    for (const QByteArray& frame : resumeForOneTick()) {
        // Byte 1 is the function code, so no frame of the tick may be a multi-register write.
        // Register 0x0203 keeps its original 3.
        EXPECT_NE(static_cast<std::uint8_t>(frame[1]), modbus::kWriteRegisters);
    }
    EXPECT_EQ(module->reg(0x0203), 3u);

    // Lower case is taken; a box spoiled after the request was filed stops it at the tick.
    setText(panel, typeBox(3), QStringLiteral("k"));
    hold();
    click(panel, QStringLiteral("Comd2"));
    // The box is emptied after the request was filed. The tick checks the boxes again, sends no
    // write and shows the failure text in Label4.
    setText(panel, typeBox(5), QString());
    for (const QByteArray& frame : resumeForOneTick()) {
        EXPECT_NE(static_cast<std::uint8_t>(frame[1]), modbus::kWriteRegisters);
    }
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("修改不成功"));
}

TEST_F(ThermocoupleTest, SpeedEdgeCases) {
    module = bench.addStillModule(kAddress, QStringLiteral("thermocouple"));
    // Speed 5 is outside the four options. The read is reported as a success, but no option gets
    // checked.
    module->setReg(0x0081, 5);
    panel = new ThermocouplePanel(bench.bench);
    bench.run(500);
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度读取成功"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(child<QRadioButton>(panel, speedOption(i))->isChecked()) << i;
    }
    // With no speed chosen nothing is filed.
    hold();
    click(panel, QStringLiteral("Comd13"));
    EXPECT_EQ(bench.prompter.texts().back(), QStringLiteral("请先选择采样速度！"));
    EXPECT_EQ(resumeForOneTick(), (QList<QByteArray>{kChannelRead, kColdRead}));

    hold();
    click(panel, QStringLiteral("Command7"));
    // The queue leaves the channel and cold reads answered and silences the speed read, so only
    // the speed label reports an error.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Silence);
    EXPECT_EQ(resumeForOneTick(), (QList<QByteArray>{kChannelRead, kColdRead, kSpeedRead}));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral("速度读取错误"));
}

TEST_F(ThermocoupleTest, FailedTypeAndSpeedExchangesSaySo) {
    open(QStringLiteral("thermocouple"));
    hold();
    click(panel, QStringLiteral("Opt_spd(0)"));
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Comd2"));
    click(panel, QStringLiteral("Comd13"));
    // Faults are consumed in frame order. The channel and cold reads are answered, the type read
    // is silent, the type write gets an exception and the speed write a short reply. The type
    // read's failure is recorded as error type 3, and Labfhzj shows 5.
    for (sim::FaultKind fault :
         {sim::FaultKind::None, sim::FaultKind::None, sim::FaultKind::Silence,
          sim::FaultKind::Exception, sim::FaultKind::Short}) {
        bench.bus.queueFault(fault);
    }
    resumeForOneTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Laberr_type")), QStringLiteral("3"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label4")), QStringLiteral("修改不成功"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("5"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Lab_speed")), QStringLiteral(" 速度修改出错"));
}

TEST_F(ThermocoupleITest, DecodesTwosComplementAndCalibratesOneChannel) {
    open(QStringLiteral("thermocouple-i"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("8路/16路热电偶温度采集模块产品测试窗口"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Command4")), QStringLiteral("输出规格读出"));
    module->setReg(0x0000, 0xFF83);
    module->setReg(0x0001, 0x7FFF);
    module->setReg(0x0002, 0x8000);
    module->setReg(0x0003, 0x00FD);
    // This panel reads the cold junction at 0x2120 instead of 0x0040, and decodes all values as
    // two's complement: 0xFF83 → -12.5000 and 0xFF38 → -20.0000.
    module->setReg(0x2120, 0xFF38);
    const QByteArray cold = modbus::readRegisters(kAddress, 0x2120, 1);
    bench.run(400);
    bench.clearFrames();
    tick();
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kChannelRead, cold}));
    EXPECT_EQ(textOf(panel, box(1)), QStringLiteral("-12.5000"));
    EXPECT_EQ(textOf(panel, box(2)), QStringLiteral("断线"));
    EXPECT_EQ(textOf(panel, box(3)), QStringLiteral("故障"));
    EXPECT_EQ(textOf(panel, box(4)), QStringLiteral("+25.3000"));
    EXPECT_EQ(textOf(panel, box(17)), QStringLiteral("-20.0000"));

    // The calibration controls and FraOrder are disabled while reading and enabled in setting
    // mode. Comv stays disabled in both.
    for (const char* name : {"comi", "Comfzjz", "comzbzj", "Command10", "Command11", "FraOrder"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    click(panel, QStringLiteral("Option1"));
    for (const char* name : {"comi", "Comfzjz", "comzbzj", "Command10", "Command11", "FraOrder"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comv")));
    bench.run(2000);
    bench.clearFrames();
    // ComI4 puts 16 in checkoutsendtxt, which becomes the count byte of the vendor frame and the
    // "=>16" in the echo.
    click(panel, QStringLiteral("ComI4"));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("16"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    const GuardPair guard = calibrationGuard();
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{modbus::vendor(kAddress, 0x1A, 16, guard.first, guard.second)});
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 1A  =>16")));
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("5"));

    // The zero and rated-value buttons are on the window, but the module takes nothing from
    // them: a click says so instead of doing nothing.
    bench.clearFrames();
    click(panel, QStringLiteral("comi"));
    bench.run(100);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(textOf(panel, QStringLiteral("LabStatus")),
              QStringLiteral("此模块不接受该按钮的命令：未发送任何内容"));
}

TEST_F(RtdTest, NamesItsOwnTypesAndWritesBackTheSameCodes) {
    open(QStringLiteral("rtd"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("8路/16路热电阻温度采集模块产品测试窗口"));
    // The RTD panel has no cold-junction box, and its tick sends the channel read with no cold
    // read.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Text3(17)")), nullptr);
    const QList<std::uint16_t> original = codes({0, 1, 2, 3, 8, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1});
    setTypes(original);
    hold();
    click(panel, QStringLiteral("Command4"));
    resumeForOneTick();
    EXPECT_EQ(textOf(panel, typeBox(0)), QStringLiteral("PT100"));
    EXPECT_EQ(textOf(panel, typeBox(1)), QStringLiteral("Cu100"));
    EXPECT_EQ(textOf(panel, typeBox(2)), QStringLiteral("Cu50"));
    setTypes(codes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    hold();
    click(panel, QStringLiteral("Comd2"));
    // The write sends back the codes shown after the read, including code 8 from box 4, rather
    // than the zeros now in the module.
    EXPECT_EQ(
        resumeForOneTick(),
        (QList<QByteArray>{kChannelRead, modbus::writeRegisters(kAddress, 0x0200, original)}));
    EXPECT_EQ(moduleTypes(), original);
}

TEST(TemperaturePanels, AreInTheCatalog) {
    // Each panel class must be findable by name.
    for (const char* name : {"ThermocouplePanel", "ThermocoupleIPanel", "RtdPanel"}) {
        EXPECT_NE(findPanel(QLatin1String(name)), nullptr) << name;
    }
}

} // namespace
