// Power12BPanel against a simulated twelve-channel module with one voltage input: the decoding
// with its sticky energies, the channel buttons that feed the single-channel calibration, the
// phase calibration from the first three channels' power factors, energy clear, reset and the
// check by quantity.
#include <QCheckBox>

#include "panels/power/power12b_panel.h"
#include "power_panel_fixture.h"

namespace {

class Power12BPanelTest : public PowerPanelTest<Power12BPanel> {
protected:
    Power12BPanelTest() : PowerPanelTest("power12b", 62) {}
};

TEST_F(Power12BPanelTest, DecodesTheMapAndKeepsTheEnergiesOfTheLastGoodReply) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-75897 12路单相功率产品测试窗口"));
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("220"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("30"));
    // Bit 15 is ignored on V and F: 5000 on the 220 V range shows 110, and 4998 shows 49.98.
    setRegs(0, {0x8000 | 5000, 0x8000 | 4998}); // V and F by magnitude
    // 2500 on the 30 A range is 7.5 A. On P12, 0xEC78 (-5000) gives -0.5 × 220 × 30 = -3300, and
    // COS1 5000 shows +0.5000.
    setRegs(2, {2500});                         // I1
    setRegs(25, {0xEC78});                      // P12 backwards
    setRegs(26, {0x1388});                      // COS1
    // Raw energy 3600 shows 3600 / 3600 × 220 × 30 / 1000 = 6.6. Box 49 is energy 12, whose bit 31
    // is dropped, so it shows the same.
    setRegs(38, {0x0000, 0x0E10});              // energy 1: raw 3600
    setRegs(60, {0x8000, 3600});                // energy 12, bit 31 ignored
    pollOnce();
    const std::pair<int, const char*> expected[] = {
        {0, "110"},      {1, "49.98"},   {2, "7.5"},     {25, "-3300.0000"},
        {26, "+0.5000"}, {38, "6.6000"}, {49, "6.6000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << index;
    }

    // After the range goes to 60 A, a long reply counts as an error and leaves I1 at 7.5. The
    // energy box still recomputes from raw 7200: 2 × 220 × 60 / 1000 = 26.4.
    setRegs(2, {5000});
    setRegs(38, {0x0000, 7200});
    setText(panel, QStringLiteral("Text2"), QStringLiteral("60"));
    bench.bus.queueFault(sim::FaultKind::Long);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 5000));
    EXPECT_EQ(box(2), QStringLiteral("7.5")) << "a failed poll leaves the other boxes";
    EXPECT_EQ(box(38), QStringLiteral("26.4000")) << "refreshed from the long reply, new range";
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
}

TEST_F(Power12BPanelTest, ChannelButtonsFeedTheSingleChannelCalibration) {
    // The channel buttons are disabled until debug mode. Each one enters its own channel number,
    // Comfzjz stays off until a channel is chosen, and Com40 refuses to append unity to a channel
    // number.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Com6C")));
    enterDebug();
    for (const char* name : {"comi", "Comv", "comzbzj", "Command10", "Command7", "FraOrder"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    const std::pair<const char*, const char*> buttons[] = {{"Com6C", "2"}, {"Com6F", "4"},
                                                           {"Com72", "6"}, {"Com75", "1"},
                                                           {"Com78", "3"}, {"Com7B", "5"}};
    for (const auto& [button, channel] : buttons) {
        click(panel, QLatin1String(button));
        EXPECT_EQ(text(QStringLiteral("checkoutsendtxt")), QLatin1String(channel)) << button;
    }
    EXPECT_TRUE(enabled(panel, QStringLiteral("Comfzjz")));
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(promptTexts().last(), QStringLiteral("文本框中字符有错或已经输入“4000”！"));
    // The single-channel calibration sends vendor command 0x1A with channel 5, taken from the last
    // button, and Labfhzj counts the 8-byte reply.
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(),
              QList<QByteArray>{vendor(0x1A, 5, guard.first, guard.second)});
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral(" 1 1A  =>5 01 CE 1A 05")));

    bench.clearFrames();
    // ComN switches to phase calibration: the channel write turns off, ComPhaseAngle turns on and
    // Text4 shows a note. Command7 then sends 0x18 for all three phases.
    click(panel, QStringLiteral("ComN"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
    EXPECT_TRUE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    EXPECT_TRUE(text(QStringLiteral("Text4")).startsWith(QStringLiteral("相位校准时需注意")));
    click(panel, QStringLiteral("Command7"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x2A, 0x18, 0x18, 0x18)});

    // Option2 turns both off again.
    click(panel, QStringLiteral("Option2"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Comfzjz")));
}

TEST_F(Power12BPanelTest, PhaseCalibrationTakesTheCodesOfChannelsOneToThree) {
    setRegs(26, {7071, 7080, 7000}); // codes 24 (+1 on phase A), 20 and 56
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComN"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(1000);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x2A, 25, 20, 56)});

    // A power factor far from 45 degrees sends nothing and says why.
    click(panel, QStringLiteral("Option2"));
    // Option2 has left debug mode, where polling stops, so pollOnce can read the new factor 0.5
    // before debug and phase mode are entered again.
    setRegs(26, {5000});
    pollOnce();
    enterDebug();
    click(panel, QStringLiteral("ComN"));
    click(panel, QStringLiteral("ComPhaseAngle"));
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_TRUE(promptTexts().last().startsWith(QStringLiteral("功率因数超出相位校准范围")));
}

TEST_F(Power12BPanelTest, EnergyClearAndResetKeepTheModeTheyFound) {
    enterDebug();
    // Energy clear writes 0 to 0x0090 and reset writes 0 to 0x0082, both with function 0x10.
    // Module register 39, the low word of energy 1, is zeroed, and polling stays off in debug
    // mode.
    click(panel, QStringLiteral("Command4"));
    bench.run(1000);
    click(panel, QStringLiteral("Command8"));
    bench.run(2000);
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{framed("01 10 00 90 00 01 02 00 00"),
                                                         framed("01 10 00 82 00 01 02 00 00")}));
    EXPECT_EQ(module->reg(39), 0);
    EXPECT_EQ(polls(), 0);

    // In read mode, polling resumes after an energy clear.
    click(panel, QStringLiteral("Option2"));
    pollOnce();
    click(panel, QStringLiteral("Command4"));
    bench.run(1500);
    const int before = polls();
    bench.run(1000);
    EXPECT_GT(polls(), before) << "the poll goes on in read mode";
}

TEST_F(Power12BPanelTest, TheCheckJudgesTheVoltageTwelveCurrentsAndPowers) {
    // Full scale on every channel at unity power factor, channel 4's current 2 % low.
    setRegs(0, {10000, 5000});
    for (std::uint16_t k = 0; k < 12; ++k) {
        module->setReg(2 + k, k == 3 ? 9800 : 10000);
        module->setReg(14 + k, 10000);
        module->setReg(26 + k, 10000);
    }
    panel->control<QCheckBox>(QStringLiteral("CheAutodata"))->click();
    pollOnce();
    pollOnce();
    EXPECT_TRUE(text(QStringLiteral("Text3(5)")).endsWith(QStringLiteral("超标")));
    EXPECT_EQ(text(QStringLiteral("Text3(4)")), QStringLiteral("30"));
    EXPECT_EQ(text(QStringLiteral("Text3(0)")), QStringLiteral("220"));
    EXPECT_TRUE(text(QStringLiteral("Text5")).contains(QStringLiteral("4路")))
        << text(QStringLiteral("Text5")).toStdString();
}

} // namespace
