// The harmonic AC panels (Ac24HPanel, Ac16APanel) against their simulated modules, one table
// row per panel: both reads, a failed harmonic read, the calibration set and the modes.
#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

// Slave address used for both of the harmonic module's reads.
constexpr std::uint8_t kHarmonicAddress = 5;
// Each tick first reads 32 registers from 0x0000, then the 24 harmonic registers from 0x023C, in
// that order.
const QByteArray kChannelRead = modbus::readRegisters(kHarmonicAddress, 0x0000, 32);
const QByteArray kHarmonicRead = modbus::readRegisters(kHarmonicAddress, 0x023C, 24);

// One row per panel. The tests read the channel count, the register that starts the second range
// group, whether a phase-sequence box exists, and the reply sizes and marker counts of the
// all-channel dump from it.
struct HarmonicCase {
    const char* panel;
    const char* profile;
    QStringList codes;
    int channels;
    int firstGroup;
    bool phaseSequence;
    const char* firstRange; // what Text1(0) shows at opening
    int allRatedReply;
    int markers; // group markers in the all-channel dump
    QStringList debugControls;
    QStringList neverEnabled;
};

// Lets gtest print a parameter as its panel name when a case fails.
std::ostream& operator<<(std::ostream& out, const HarmonicCase& c) {
    return out << c.panel;
}

// For each panel, debugControls must be disabled in normal mode and enabled in debug mode, while
// neverEnabled stay disabled in both.
const HarmonicCase kHarmonicCases[] = {
    {"Ac24HPanel",
     "ac24h",
     {"65379H", "75379H", "75373H", "75373W", "75378H"},
     24,
     12,
     true,
     "10000",
     96,
     3,
     {"Comv", "Comfzjz", "comzbzj", "Command10", "Command11", "FraOrder"},
     {"comi", "Command7", "ComPhaseAngle"}},
    {"Ac16APanel",
     "ac16a",
     {"75817A", "75813A"},
     16,
     8,
     false,
     "250",
     72,
     2,
     {"Comv", "Comfzjz", "comzbzj", "FraOrder", "Command4"},
     {"ComPhaseAngle"}},
};

class AcHarmonicPanelTest : public ::testing::TestWithParam<HarmonicCase> {
protected:
    void SetUp() override {
        module = bench.addStillModule(kHarmonicAddress, QLatin1String(GetParam().profile));
        // The panel is made through the catalog by name, so a missing catalog entry fails in
        // SetUp.
        panel = findPanel(QLatin1String(GetParam().panel))->make(bench.bench);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    const HarmonicCase& c() const { return GetParam(); }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    bool counterReaches(const char* name, int n) {
        return bench.runUntil([&] { return text(QLatin1String(name)) == QString::number(n); },
                              5000);
    }
    // The 2500 ms wait lets a running two-read tick finish before the frames are cleared.
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        bench.run(2500);
        bench.clearFrames();
    }
    // Formats the two guard bytes as upper-case two-digit hex joined by a blank. For example,
    // bytes 0x0a and 0xce give "0A CE", as they appear in the echo.
    QString guardText() const {
        return QStringLiteral("%1 %2")
            .arg(guard.first, 2, 16, QLatin1Char('0'))
            .arg(guard.second, 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<QWidget> panel;
    const GuardPair guard = calibrationGuard();
};

TEST_P(AcHarmonicPanelTest, DecodesChannelsFrequenciesSequencesAndHarmonics) {
    EXPECT_EQ(text(QStringLiteral("Text1(0)")), QLatin1String(c().firstRange));
    EXPECT_EQ(box(0), QStringLiteral("根据产品标签在量程框中输入实际量程值"));
    setText(panel, QStringLiteral("Text1(0)"), QStringLiteral("10000"));
    setText(panel, QStringLiteral("Text1(1)"), QStringLiteral("250"));
    module->setReg(0x0000, 0x2710);
    // Sets the first register of the second range group with its top bit set. 5000 at range 250
    // gives 125 in box firstGroup+1.
    module->setReg(static_cast<std::uint16_t>(c().firstGroup), 0x8000 | 5000);
    module->setReg(0x0018, 0x1388);
    module->setReg(0x001C, 0x0001);
    module->setReg(0x023C, 0x01F4);
    ASSERT_TRUE(counterReaches("LabTX", 2));
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{kChannelRead, kHarmonicRead}));
    EXPECT_EQ(box(1), QStringLiteral("10000"));
    EXPECT_EQ(box(c().firstGroup + 1), QStringLiteral("125"));
    // Register 0x0018 is 5000, shown in box 25 as 50. Harmonic 0x01F4 = 500 is shown in box 33 as
    // 5.
    EXPECT_EQ(box(25), QStringLiteral("50"));
    if (c().phaseSequence) {
        EXPECT_EQ(box(29), QStringLiteral("1"));
    } else {
        EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Text3(29)")), nullptr);
    }
    EXPECT_EQ(box(33), QStringLiteral("5"));
    // The harmonic boxes run from 33 to 32 + channels, so box 33 + channels must not exist.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("Text3(%1)").arg(33 + c().channels)),
              nullptr)
        << "no box beyond the module's channels";
}

TEST_P(AcHarmonicPanelTest, AFailedHarmonicReadKeepsTheHarmonicsAlone) {
    module->setReg(0x023C, 0x01F4);
    ASSERT_TRUE(counterReaches("LabTX", 2));
    // 0x1392 = 5010 is shown as 50.1 and proves the channel read of the failing tick was applied.
    // The harmonic 100 must not replace the 5 already shown.
    module->setReg(0x0018, 0x1392);
    module->setReg(0x023C, 0x0064);
    bench.bus.queueFault(sim::FaultKind::None);
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(counterReaches("LabErr", 1));
    // LabTX is 3: two exchanges from the first tick plus the good channel read of the second.
    EXPECT_EQ(text(QStringLiteral("LabTX")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("Error! 谐波读取通讯错误 "));
    EXPECT_EQ(box(25), QStringLiteral("50.1"));
    EXPECT_EQ(box(33), QStringLiteral("5"));
}

TEST_P(AcHarmonicPanelTest, CalibrationSetNamesItsRequestBytes) {
    enterDebug();
    click(panel, QStringLiteral("Comv"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kHarmonicAddress, 0x1A, 0x30, guard.first, guard.second));
    EXPECT_TRUE(text(QStringLiteral("Text4"))
                    .startsWith(QStringLiteral(" 5 CE 1A 30 %1 =>05 CE 1A 30 ").arg(guardText())));
    click(panel, QStringLiteral("comzbzj"));
    bench.run(100);
    const QString all = text(QStringLiteral("Text4"));
    // The all-channel dump begins with " 501", has one "路=>" marker per group, and counts the
    // case's allRatedReply bytes on top of the 30 already counted.
    EXPECT_TRUE(all.startsWith(QStringLiteral(" 501 CE 1A 31 %1 => 05 CE 1A 31").arg(guardText())));
    EXPECT_EQ(all.count(QStringLiteral("路=>")), c().markers);
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QString::number(30 + c().allRatedReply));
    // Only panels that have Command11 or Command10 run this part. Each such dump must hold exactly
    // three four-blank gaps, one after each twelfth byte.
    for (const char* name : {"Command11", "Command10"}) {
        if (!panel->findChild<QWidget*>(QLatin1String(name))) {
            continue;
        }
        click(panel, QLatin1String(name));
        bench.run(100);
        const QString dump = text(QStringLiteral("Text4"));
        // Three blanks after every twelfth byte, then the blank before the next byte.
        EXPECT_EQ(dump.count(QStringLiteral("    ")), 3) << name << ": groups of twelve";
    }
    if (panel->findChild<QWidget*>(QStringLiteral("Command11"))) {
        EXPECT_TRUE(bench.prompter.texts().contains(
            QStringLiteral("你确定要校准1-12路额定值吗？按ENTER确认")));
        EXPECT_TRUE(text(QStringLiteral("Text4"))
                        .startsWith(QStringLiteral(" 5CE 1A 33 %1 =>").arg(guardText())));
    }
}

// Only the debug mode switch is clicked; neverEnabled are checked while debug mode is on.
TEST_P(AcHarmonicPanelTest, ModesEnableOnlyTheButtonsTheModuleTakes) {
    for (const QString& name : c().debugControls) {
        EXPECT_FALSE(enabled(panel, name)) << name.toStdString();
    }
    click(panel, QStringLiteral("Option1"));
    for (const QString& name : c().debugControls) {
        EXPECT_TRUE(enabled(panel, name)) << name.toStdString();
    }
    for (const QString& name : c().neverEnabled) {
        EXPECT_FALSE(enabled(panel, name)) << name.toStdString();
    }
}

TEST_P(AcHarmonicPanelTest, EveryModelCodeOpensThePanel) {
    for (const QString& code : c().codes) {
        EXPECT_EQ(panelForModel(code), QLatin1String(c().panel)) << code.toStdString();
        // Each model code gets its own bench whose selected module carries that code, so the panel
        // opens as the shell would open it.
        PanelBench other;
        other.addModule(1, code);
        other.selectModule(1);
        const PanelEntry* entry = findPanel(panelForModel(code));
        ASSERT_NE(entry, nullptr) << code.toStdString();
        QPointer<QWidget> p = entry->make(other.bench);
        // LabTX 4 means two full ticks. The harmonic box must be filled by then for every code.
        ASSERT_TRUE(other.runUntil(
            [&] { return textOf(p, QStringLiteral("LabTX")) == QStringLiteral("4"); }, 5000))
            << code.toStdString();
        EXPECT_FALSE(textOf(p, QStringLiteral("Text3(33)")).isEmpty());
        PanelBench::closePanel(p);
    }
}

// Names each instantiation after its panel, so failures read as
// Panels/AcHarmonicPanelTest.Name/Ac24HPanel.
INSTANTIATE_TEST_SUITE_P(Panels, AcHarmonicPanelTest, ::testing::ValuesIn(kHarmonicCases),
                         [](const auto& info) { return std::string(info.param.panel); });

} // namespace
