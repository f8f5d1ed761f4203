// The AC modules with power paths (Ac16Panel, Ac8Panel) against their simulated modules, one
// table row per panel: both reads and their decoding, failures of either read, the calibration
// set with its echoes and markers, the energy clear, the modes and the catalog.
#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/window/echo_box.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"

namespace {

// Runs each AC panel that reads power and energy (Ac16Panel, Ac8Panel) against a simulated module
// at address 6, one parameterised fixture per row of kAcPowerCases. Each row gives the panel's
// geometry: channels, frequencies and power paths. From these the fixture derives both poll
// frames, every register offset and every box index, so one test body checks either panel. Tests
// write registers on the module and run the bench until a counter label reaches a value. They then
// compare the frames the module received with the texts of named widgets. Debug-mode tests first
// click Option1 and drain the tick in flight, so the frames they check come only from the command.
constexpr std::uint8_t kAddress = 6;

// One panel's layout. The first block holds the channels, then the frequencies, then active power,
// power factor and reactive power, each with one register per path. The second block starts at
// energyStart: a 32-bit forward energy per path, then a 32-bit reverse energy per path. For Ac16
// the first block is 16 + 3 + 3 × 8 = 43 = 0x2B registers and the second 4 × 8 = 32.
struct AcPowerCase {
    const char* panel;
    const char* profile;
    QStringList codes;
    int channels;
    int frequencies;
    int paths;
    int secondGroupChannel; // the first channel scaled by Text1(1)
    // Box indices count from 1 on the channels, so box k shows channel k. The first active power
    // box is channels + frequencies + 1: 16 + 3 + 1 = 20 for Ac16, 8 + 2 + 1 = 11 for Ac8. Each
    // later quantity sits paths boxes further on.
    int activeBox;
    int factorBox;
    int reactiveBox;
    int forwardBox;
    int reverseBox;
    // Equals the first read's length (0x2B for Ac16, 0x1C for Ac8), so the two reads cover
    // adjacent registers with no gap.
    std::uint16_t energyStart;
    // The write the energy clear sends: a multi-register write of 0 to 0x00E0 for Ac16, a
    // single-register write of 0 to 0x00DF for Ac8.
    QByteArray clearFrame;
    const char* clearEcho; // after the address
};

// Lets gtest name a failing row by its panel instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const AcPowerCase& c) {
    return out << c.panel;
}

const AcPowerCase kAcPowerCases[] = {
    {"Ac16Panel",
     "ac16",
     {"758188", "758198", "75819H"},
     16,
     3,
     8,
     9,
     20,
     28,
     36,
     44,
     52,
     0x002B,
     modbus::writeRegisters(kAddress, 0x00E0, {0}),
     "10 E0 00 01 02 00 00=>"},
    {"Ac8Panel",
     "ac8",
     {"75529H", "755288", "755238", "755298", "75517H", "75519H"},
     8,
     2,
     6,
     5,
     11,
     19,
     27,
     35,
     43,
     0x001C,
     modbus::writeRegister(kAddress, 0x00DF, 0),
     "01 06 00 DF 00 00 =>"},
};

class AcPowerPanelTest : public ::testing::TestWithParam<AcPowerCase> {
protected:
    void SetUp() override {
        // The module is added before the panel is made, so the panel's poll has a module to answer
        // from its first tick.
        module = bench.addStillModule(kAddress, QLatin1String(GetParam().profile));
        panel = findPanel(QLatin1String(GetParam().panel))->make(bench.bench);
    }
    void TearDown() override {
        // panel is a QPointer, so it reads null if the widget is already gone, and closePanel is
        // skipped.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }

    const AcPowerCase& c() const { return GetParam(); }
    // Length of the first read. Ac8: 8 + 2 + 3 × 6 = 28 = 0x1C.
    int measuredCount() const { return c().channels + c().frequencies + 3 * c().paths; }
    QByteArray firstRead() const { return modbus::readRegisters(kAddress, 0, measuredCount()); }
    QByteArray secondRead() const {
        // Forward and reverse energy take two registers each per path. Ac8 reads 4 × 6 = 24
        // registers from 0x1C.
        return modbus::readRegisters(kAddress, c().energyStart, 4 * c().paths);
    }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    void setReg(int reg, std::uint16_t value) {
        module->setReg(static_cast<std::uint16_t>(reg), value);
    }
    // Register of quantity `firstBox` for path `k` (from 0) in the first block, 0-based.
    int pathReg(int firstBoxIndex, int k) const {
        return c().channels + c().frequencies + firstBoxIndex * c().paths + k;
    }
    // Counters are label texts. This waits up to 5000 ms of bench time for an exact match and
    // returns false on timeout, so callers can ASSERT on it.
    bool counterReaches(const char* name, int n) {
        return bench.runUntil([&] { return text(QLatin1String(name)) == QString::number(n); },
                              5000);
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        bench.run(2500); // a tick in flight finishes
        // Frames from the drained tick are dropped, so later checks see only what the command
        // sent.
        bench.clearFrames();
    }
    QByteArray vendor(std::uint8_t command) const {
        // The calibration request for a sub-command, carrying the same guard pair the panel gets
        // from calibrationGuard().
        return modbus::vendor(kAddress, 0x1A, command, guard.first, guard.second);
    }
    QString guardText() const {
        // Prints the guard pair as the echo box does: two upper-case hex digits per byte,
        // separated by one space.
        return QStringLiteral("%1 %2")
            .arg(guard.first, 2, 16, QLatin1Char('0'))
            .arg(guard.second, 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<QWidget> panel;
    // Computed once per fixture, so vendor() and guardText() agree with each other.
    const GuardPair guard = calibrationGuard();
};

TEST_P(AcPowerPanelTest, DecodesBothReadsWithTheirFormsAndScales) {
    // Default ranges: 250 scales the first channel group and 5 the second.
    EXPECT_EQ(text(QStringLiteral("Text1(0)")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text1(1)")), QStringLiteral("5"));
    // 10000 counts is full range, so 10000 / 10000 × 250 shows "250" in box 1.
    setReg(0, 0x2710);                                 // channel 1, first group
    // With the sign bit dropped, 5000 counts on range 5 show 2.5 in the first box of the second
    // group.
    setReg(c().secondGroupChannel - 1, 0x8000 | 5000); // sign bit discarded
    setReg(c().channels, 0x1388);                      // first frequency
    setReg(pathReg(0, 0), 0x2710);                     // active power of path 1
    setReg(pathReg(0, 1), 0xFFFF);
    setReg(pathReg(1, 0), 0x8000); // power factor: two's complement, not negative zero
    // 0xEC78 is -5000 in two's complement. The last path's reactive power is -5000 / 10000 × 250 ×
    // 5 = -625.
    setReg(pathReg(2, c().paths - 1), 0xEC78);
    // The reverse energies start 2 × paths registers after the forward ones: 0x2B + 16 = 0x3B for
    // Ac16.
    const int reverse = c().energyStart + 2 * c().paths;
    // High word 0x0001 and low word 0x86A0 make 100000 thousandths, which shows as 100.0000 in
    // path 1's forward box.
    setReg(c().energyStart, 0x0001);
    setReg(c().energyStart + 1, 0x86A0);
    // All ones reads as -1 thousandth: -0.0010 in path 1's reverse box.
    setReg(reverse, 0xFFFF);
    setReg(reverse + 1, 0xFFFF);
    setReg(c().energyStart + 2, 0x8000); // path 2: the high word is signed
    // LabTX at 2 means both reads of one tick were answered.
    ASSERT_TRUE(counterReaches("LabTX", 2));
    // Exactly one tick's frames, first read then second read, in that order.
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{firstRead(), secondRead()}));

    // Powers scale 10000 counts to 250 × 5 = 1250, so 0x2710 shows +1250.0000 and -1 shows
    // -0.1250. The power factor is unscaled ten-thousandths: 0x8000 = -32768 shows -3.2768. The
    // path-2 forward energy has a signed high word, so 0x8000:0x0000 = -2147483648 thousandths.
    // Positive powers carry a plus sign; energies never do.
    const std::pair<int, const char*> expected[] = {
        {1, "250"},
        {c().secondGroupChannel, "2.5"},
        {c().channels + 1, "50"},
        {c().activeBox, "+1250.0000"},
        {c().activeBox + 1, "-0.1250"},
        {c().factorBox, "-3.2768"},
        {c().reactiveBox + c().paths - 1, "-625.0000"},
        {c().forwardBox, "100.0000"},
        {c().forwardBox + 1, "-2147483.6480"},
        {c().reverseBox, "-0.0010"},
        {c().reverseBox + 1, "0.0000"},
    };
    for (const auto& [index, shown] : expected) {
        EXPECT_EQ(box(index), QString::fromUtf8(shown)) << "Text3(" << index << ")";
    }
    // A clean tick leaves no error text.
    EXPECT_EQ(text(QStringLiteral("Text4")), QString());
}

TEST_P(AcPowerPanelTest, EachReadFailsOnItsOwnAndLeavesItsBoxes) {
    setReg(0, 0x2710);
    // 1000 thousandths make path 1's forward box show 1.0000.
    setReg(c().energyStart + 1, 1000);
    ASSERT_TRUE(counterReaches("LabTX", 2));
    // New values, which only a successful read of their block can bring onto the panel.
    setReg(0, 0x1388);
    setReg(c().energyStart + 1, 2000);
    bench.clearFrames();
    // The next request gets a cut-short reply, which spoils the first read of the next tick.
    bench.bus.queueFault(sim::FaultKind::Short); // first read
    ASSERT_TRUE(counterReaches("LabErr", 1));
    ASSERT_TRUE(counterReaches("LabTX", 3)) << "the energies are read after a failed first read";
    // Only the first two frames are checked, because later ticks may already have sent more.
    EXPECT_EQ(bench.framesReceived().mid(0, 2), (QList<QByteArray>{firstRead(), secondRead()}));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    // Box 1 keeps 250 because the failed read leaves its boxes. The forward box shows 2.0000
    // because the same tick's second read still went out and succeeded.
    EXPECT_EQ(box(1), QStringLiteral("250"));
    EXPECT_EQ(box(c().forwardBox), QStringLiteral("2.0000"));

    // Faults apply to requests in queue order: None lets the next first read through, and Long
    // spoils the second read after it.
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Long); // second read: one byte too many
    setReg(c().energyStart + 1, 3000);
    ASSERT_TRUE(counterReaches("LabErr", 2));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 电量读取通讯错误 "));
    // The first read now succeeded: 5000 counts shows 125. The forward box stays at 2.0000
    // although the module holds 3000.
    EXPECT_EQ(box(1), QStringLiteral("125"));
    EXPECT_EQ(box(c().forwardBox), QStringLiteral("2.0000"));
}

TEST_P(AcPowerPanelTest, CalibrationSetEchoesTheRequestBytesAndDumpsWithMarkers) {
    enterDebug();
    // Comv sends calibration sub-command 0x30 with no prompt.
    click(panel, QStringLiteral("Comv"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x30)});
    // The echo shows the request, then "=>", then the reply bytes.
    EXPECT_TRUE(text(QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 6 CE 1A 30 %1 =>06 CE 1A 30 ").arg(guardText())));
    // Labfhzj counts reply bytes: 30 for this reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("30"));

    bench.clearFrames();
    // Cancel answers only the next prompt. This click sends nothing, and the following click gets
    // the default answer.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    EXPECT_EQ(bench.prompter.texts().last(), QStringLiteral("你确定要校准额定值吗？按ENTER确认"));
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x31)});
    const QString all = text(QStringLiteral("Text4"));
    EXPECT_TRUE(all.startsWith(QStringLiteral(" 601 CE 1A 31 %1 => 06 CE 1A 31").arg(guardText())))
        << all.toStdString();
    // A 48-byte reply gets the 2路 marker but ends before the place of the 3路 marker.
    EXPECT_EQ(all.count(QStringLiteral(" 2路=>")), 1);
    EXPECT_EQ(all.count(QStringLiteral(" 3路=>")), 0) << "a 48-byte reply ends before byte 49";
    // Labfhzj adds across commands: 30 + 48 = 78.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("78")) << "the counts add up";

    bench.clearFrames();
    // ComV3 chooses sub-command 0x03 and Comfzjz sends it, with no prompt.
    click(panel, QStringLiteral("ComV3"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{vendor(0x03)});
    // The echo names channel 3 after "=>". The 4-byte reply brings Labfhzj to 78 + 4 = 82.
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 6 1A  =>3 06 CE 1A 03"));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("82"));
}

TEST_P(AcPowerPanelTest, EnergyClearAsksEchoesAndZeroesTheCounters) {
    setReg(c().energyStart + 1, 5000);
    enterDebug();
    // The first clear is cancelled: no frame, and the energy register keeps 5000.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("Command5"));
    bench.run(100);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
    EXPECT_EQ(module->reg(c().energyStart + 1), 5000);

    click(panel, QStringLiteral("Command5"));
    bench.run(100);
    EXPECT_EQ(bench.prompter.prompts().last().title, QStringLiteral("产品校准"));
    EXPECT_EQ(bench.framesReceived(), QList<QByteArray>{c().clearFrame});
    // A write reply repeats the request's first six bytes (address, function, register and count
    // or value), closed off to a full frame.
    const QByteArray reply = modbus::closed(c().clearFrame.left(6));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 6") + QLatin1String(c().clearEcho) +
                                                 dumpText(reply, 8, ByteSpacing::Before));
    // 6 echoed bytes plus 2 CRC bytes.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    EXPECT_EQ(module->reg(c().energyStart + 1), 0);

    // The module stays silent on the next request. After 17000 ms only the request echo remains,
    // and Labfhzj stays at 8.
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Command5"));
    bench.run(17000);
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral(" 6") + QLatin1String(c().clearEcho));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
    // A failed command in debug mode does not restart the poll.
    EXPECT_TRUE(bench.framesReceived().count(firstRead()) == 0) << "debug mode stays quiet";
}

TEST_P(AcPowerPanelTest, CommandsWaitForDebugModeAndPhaseDebuggingNeverComes) {
    // Every calibration and port control is disabled until debug mode.
    const char* commands[] = {"Comv", "comzbzj", "Comfzjz", "FraOrder", "Command5", "Command4"};
    for (const char* name : commands) {
        EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name;
    }
    click(panel, QStringLiteral("Option1"));
    for (const char* name : commands) {
        EXPECT_TRUE(enabled(panel, QLatin1String(name))) << name;
    }
    EXPECT_FALSE(enabled(panel, QStringLiteral("ComPhaseAngle")));
    // These panels never create the comi button at all.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("comi")), nullptr);
    // Command4 toggles the link: the first click closes it, the second reopens it.
    click(panel, QStringLiteral("Command4"));
    EXPECT_FALSE(bench.link.isOpen());
    click(panel, QStringLiteral("Command4"));
    EXPECT_TRUE(bench.link.isOpen());
}

TEST_P(AcPowerPanelTest, EveryModelCodeOpensThePanelAndItsModuleAnswers) {
    for (const QString& code : c().codes) {
        EXPECT_EQ(panelForModel(code), QLatin1String(c().panel)) << code.toStdString();
        // A fresh bench for each code, with a module of that code at address 1. Its energies
        // change over time, unlike those of the still module.
        PanelBench other;
        other.addModule(1, code);
        other.selectModule(1);
        const PanelEntry* entry = findPanel(panelForModel(code));
        ASSERT_NE(entry, nullptr) << code.toStdString();
        QPointer<QWidget> p = entry->make(other.bench);
        // LabTX at 4 means two ticks of two reads each.
        ASSERT_TRUE(other.runUntil(
            [&] { return textOf(p, QStringLiteral("LabTX")) == QStringLiteral("4"); }, 5000))
            << code.toStdString();
        EXPECT_EQ(textOf(p, QStringLiteral("LabErr")), QStringLiteral("0"));
        const QString energy = textOf(p, QStringLiteral("Text3(%1)").arg(c().forwardBox));
        // After 20 s of bench time the forward energy box must have changed.
        other.run(20000);
        EXPECT_NE(textOf(p, QStringLiteral("Text3(%1)").arg(c().forwardBox)), energy)
            << "the energies run";
        PanelBench::closePanel(p);
    }
}

TEST_P(AcPowerPanelTest, CommandsRunOverALineAtItsSpeed) {
    // Frames now take the time the line needs, so commands must still complete under real transfer
    // delays.
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    ASSERT_TRUE(counterReaches("LabTX", 2));
    enterDebug();
    // Nothing has been counted in debug mode before, so 48 is this reply alone.
    click(panel, QStringLiteral("comzbzj"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Labfhzj")) == QStringLiteral("48"); }, 3000))
        << text(QStringLiteral("Labfhzj")).toStdString() << " "
        << text(QStringLiteral("Text4")).toStdString();
    EXPECT_TRUE(text(QStringLiteral("Text4")).contains(QStringLiteral(" 2路=>")));
    // The energy clear adds 8 (48 + 8 = 56), then Comfzjz adds 4 (56 + 4 = 60).
    click(panel, QStringLiteral("Command5"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Labfhzj")) == QStringLiteral("56"); }, 3000));
    click(panel, QStringLiteral("Comfzjz"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Labfhzj")) == QStringLiteral("60"); }, 3000));
}

// Check2 moves channels 2-4 into the second range group and channel 5 into the first, and says
// so in the group captions; the next tick scales by the new grouping.
TEST(Ac8PanelTest, Check2RegroupsTheChannels) {
    PanelBench bench;
    sim::Module* module = bench.addStillModule(kAddress, QStringLiteral("ac8"));
    QPointer<QWidget> panel = findPanel(QStringLiteral("Ac8Panel"))->make(bench.bench);
    auto text = [&](const QString& name) { return textOf(panel, name); };
    // Full scale on channels 4 and 5, which sit in different groups before Check2.
    module->setReg(3, 0x2710); // channel 4
    module->setReg(4, 0x2710); // channel 5
    ASSERT_TRUE(
        bench.runUntil([&] { return text(QStringLiteral("LabTX")) == QStringLiteral("2"); }, 5000));
    // Before Check2, channel 4 is in the first group (250) and channel 5 in the second (5).
    EXPECT_EQ(text(QStringLiteral("Text3(4)")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text3(5)")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("Label3(0)")), QStringLiteral("1-4路量程:"));

    const struct {
        const char* first;
        const char* second;
        const char* channel4;
        const char* channel5;
    } steps[] = {{"1,5路量程", "2-4,6-8路量程", "5", "250"},
                 {"1-4路量程", "5-8路量程", "250", "5"}};
    // LabTX gains 2 per tick, one for each read.
    int replies = 2;
    for (const auto& step : steps) {
        // The captions change at once. The values follow on the next completed tick.
        click(panel, QStringLiteral("Check2"));
        EXPECT_EQ(text(QStringLiteral("Label3(0)")), QString::fromUtf8(step.first));
        EXPECT_EQ(text(QStringLiteral("Label3(1)")), QString::fromUtf8(step.second));
        replies += 2;
        ASSERT_TRUE(bench.runUntil(
            [&] { return text(QStringLiteral("LabTX")) == QString::number(replies); }, 5000));
        EXPECT_EQ(text(QStringLiteral("Text3(4)")), QString::fromUtf8(step.channel4));
        EXPECT_EQ(text(QStringLiteral("Text3(5)")), QString::fromUtf8(step.channel5));
    }
    PanelBench::closePanel(panel);
}

// Names each instance after its panel, for example Panels/AcPowerPanelTest.X/Ac16Panel.
INSTANTIATE_TEST_SUITE_P(Panels, AcPowerPanelTest, ::testing::ValuesIn(kAcPowerCases),
                         [](const auto& info) { return std::string(info.param.panel); });

} // namespace
