// Safety3pPanel against a simulated electrical-safety module: the 60-register poll with its
// model groups, the actions served after the poll, relay captions that follow the module, and
// its own calibration frames.
#include "link/guard_pattern.h"
#include "panels/framework/window/echo_box.h"
#include "panels/power/safety3p_panel.h"
#include "power_panel_fixture.h"

namespace {

// A vendor frame to address 1 whose body is the first two bytes of kGuardPattern followed by the
// command byte.
QByteArray guarded(std::uint8_t command) {
    QByteArray body;
    body.append(static_cast<char>(kGuardPattern[0]));
    body.append(static_cast<char>(kGuardPattern[1]));
    body.append(static_cast<char>(command));
    return modbus::vendorFrame(1, body);
}

class Safety3pPanelTest : public PowerPanelTest<Safety3pPanel> {
protected:
    Safety3pPanelTest() : PowerPanelTest("safety3p", 60) {}
    // The panel's TxtP(i) box, where the readings beyond the numbered boxes appear.
    QString extra(int i) const { return text(QStringLiteral("TxtP(%1)").arg(i)); }
};

TEST_F(Safety3pPanelTest, DecodesTheSixtyRegisters) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-7573 三相用电安全产品测试窗口"));
    setRegs(12, {0xFFFF});
    // Registers 16-17 join to 0x000186A0 = 100000, shown as "100.0000".
    setRegs(16, {0x0001, 0x86A0});
    setRegs(27, {0x8001});
    // 0xFF9C is -100 and 0x00FA is 250, shown as "-10" and "25", tenths.
    setRegs(38, {0xFF9C, 0x00FA});
    setRegs(41, {0x0133, 0x0001}); // wiring and sequence: the low bytes count
    pollOnce();
    EXPECT_EQ(box(12), QStringLiteral("-0.3750"));
    EXPECT_EQ(box(16), QStringLiteral("100.0000"));
    EXPECT_EQ(extra(3), QStringLiteral("-0.1250"));
    EXPECT_EQ(extra(14), QStringLiteral("-10"));
    EXPECT_EQ(extra(15), QStringLiteral("25"));
    EXPECT_EQ(extra(17), QStringLiteral("三相三线"));
    EXPECT_EQ(extra(18), QStringLiteral("错序"));
    // Low bytes 0x33 and 0x34 in register 41 pick the two wiring texts, 1 and 2 in register 42 the
    // two sequence texts.
    setRegs(41, {0x0034, 0x0002});
    pollOnce();
    EXPECT_EQ(extra(17), QStringLiteral("三相四线"));
    EXPECT_EQ(extra(18), QStringLiteral("正序"));
    EXPECT_EQ(text(QStringLiteral("LabP(22)")), QStringLiteral("继电器2:"));
}

TEST_F(Safety3pPanelTest, ActionsWaitForTheEndOfAReadTick) {
    enterDebug();
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Command4"));
    click(panel, QStringLiteral("Command8"));
    // In debug mode the clicks are only filed: no frame goes out until Option2 returns the panel
    // to read mode.
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("Option2"));
    bench.run(1000);
    const QByteArray clear =
        framed("01 10 00 10 00 08 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    const QByteArray relay = framed("01 06 01 30 FF 00");
    const QList<QByteArray>& frames = bench.framesReceived();
    ASSERT_GE(frames.size(), 3);
    // The poll comes first, then the clear (function 16, eight zero registers from 0x0010), then
    // the relay write FF00 to 0x0130.
    EXPECT_EQ(frames.mid(0, 3), (QList<QByteArray>{poll(), clear, relay}));
    // Two Command4 clicks yield a single clear frame.
    EXPECT_EQ(frames.count(clear), 1);
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("电量清零成功!")});
    EXPECT_EQ(module->reg(17), 0);
    EXPECT_EQ(text(QStringLiteral("Command8")), QStringLiteral("继电器1分"));

    // Unanswered, the relay keeps its caption and the next press sends the same command.
    bench.clearFrames();
    click(panel, QStringLiteral("Command8"));
    bench.bus.queueFault(sim::FaultKind::None);
    // The frame after the first goes unanswered; with the poll sent before the relay write as
    // above, the relay write is the one that meets silence.
    bench.bus.queueFault(sim::FaultKind::Silence);
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().contains(framed("01 06 01 30 00 00")));
    EXPECT_EQ(text(QStringLiteral("Command8")), QStringLiteral("继电器1分"));
    // After the unanswered press the same press again sends the same command, and once answered
    // the caption changes.
    click(panel, QStringLiteral("Command8"));
    bench.run(1000);
    EXPECT_EQ(text(QStringLiteral("Command8")), QStringLiteral("继电器1合"));
}

TEST_F(Safety3pPanelTest, RangeWriteAppendsItsOwnReplyOnly) {
    const QByteArray write = framed("01 10 00 53 00 02 04 01 2C 00 05");
    // 300 gives 0x012C and the second register carries 0x0005, the fixture's current range.
    const QString reply = dumpText(framed("01 10 00 53 00 02"), 8, ByteSpacing::Before);
    setText(panel, QStringLiteral("Text1"), QStringLiteral("300"));
    for (int writes = 1; writes <= 2; ++writes) {
        click(panel, QStringLiteral("Command5"));
        bench.run(1000);
        EXPECT_EQ(bench.framesReceived().count(write), writes);
        EXPECT_EQ(promptTexts().last(), QStringLiteral("模块配置成功!"));
        // Text4 must hold one reply per write: the second write leaves two copies, not three.
        EXPECT_EQ(text(QStringLiteral("Text4")), reply.repeated(writes))
            << "each write adds its reply once, not the earlier ones again";
    }
    EXPECT_EQ(bench.state.VoltageRange, 300);
}

TEST_F(Safety3pPanelTest, OwnCalibrationFrames) {
    enterDebug();
    click(panel, QStringLiteral("ComPT1_1"));
    bench.run(3500);
    // Each calibration button sends one guarded frame with its own command byte and no other
    // traffic.
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{guarded(0x3F)});
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 1 5A A5 20 =>01 "));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("1"));

    bench.clearFrames();
    click(panel, QStringLiteral("comi"));
    bench.run(10500);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{guarded(0x55)});
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 90 A5 55 =>01 CE ")));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("24"));

    bench.clearFrames();
    click(panel, QStringLiteral("comzbzj"));
    bench.run(31000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{guarded(kGuardPattern[2])});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("104"));
    // The Short fault cuts the reply, so Text4 ends after "=>" and Labfhzj keeps its earlier 104.
    bench.bus.queueFault(sim::FaultKind::Short);
    click(panel, QStringLiteral("comzbzj"));
    bench.run(31000);
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 90 A5 C3 =>"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("104"));

    // The coefficient write has no phase calibration behind ComN on this module.
    click(panel, QStringLiteral("ComN"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
}

} // namespace

// The safety3p-t profile renames the labels over registers 41-46; run(300) gives the panel time to
// poll the module once before the labels and boxes are read.
TEST(Safety3pModels, GroupTRelabelsRegisters41To46) {
    PanelBench bench;
    sim::Module* module = bench.addStillModule(1, QStringLiteral("safety3p-t"));
    module->setReg(41, 0xFF9C);
    QPointer<Safety3pPanel> panel = new Safety3pPanel(bench.bench);
    bench.run(300);
    const char* labels[] = {
        "温度4:", "接线方式:", "相序:", "电压矢量和:", "电流矢量和:", "开关量:"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(textOf(panel, QStringLiteral("LabP(%1)").arg(17 + i)),
                  QString::fromUtf8(labels[i]));
    }
    // Register 41 = 0xFF9C is -100, shown in tenths as "-10" under the renamed label.
    EXPECT_EQ(textOf(panel, QStringLiteral("TxtP(17)")), QStringLiteral("-10"));
    EXPECT_EQ(textOf(panel, QStringLiteral("TxtP(18)")), QStringLiteral("三相四线"));
    PanelBench::closePanel(panel);
}
