/*
 * Describes the twelve-channel single-phase module with one voltage input. The design lays out 114
 * value boxes. The first read block fills boxes 0 to 73 from registers 0 to 109, and the second
 * block, from register 110, fills the negative reactive energies, the reactive and apparent powers
 * and the extension currents. The setup given to Power12Panel adds channel buttons, the
 * initial-phase command and energy clear. The constructor then adds both blocks, the range switch
 * and Text7 before opening.
 */
#include "panels/power/power12a_panel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "panels/framework/window/panel_widgets.h"
#include "panels/kits/range_switch.h"
#include "panels/power/power12_commands.h"
#include "panels/power/power_fields.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace power_fields;

const QString Power12APanel::kTitle = QStringLiteral("QX-75837A 12路单相功率产品测试窗口");

namespace {

constexpr int kPower12aChannels = 12;
constexpr std::uint16_t kPower12aSecondBlock = 0x006E;
const QString kFrequencyFirstModel = QStringLiteral("75837A");
const QString kVoltageFirstModel = QStringLiteral("75897A");

PowerPanelDesign power12aPanelDesign() {
    PowerPanelDesign d;
    // Boxes: 0 frequency, 1 voltage, then twelve per quantity from box 2 (I 2–13, P 14–25 … S
    // 98–109), and the extension currents in 110–113.
    d.rows = 19;
    d.values.push_back({box(0), QStringLiteral("频率:"), QString()});
    d.values.push_back({box(1), QStringLiteral("电压:"), QString()});
    PowerPanel::addBoxes(d.values, 2, kPower12aChannels, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 14, kPower12aChannels, QStringLiteral("P%1:"));
    PowerPanel::addBoxes(d.values, 26, kPower12aChannels, QStringLiteral("PF%1:"));
    PowerPanel::addBoxes(d.values, 38, kPower12aChannels, QStringLiteral("+kWh%1:"));
    PowerPanel::addBoxes(d.values, 50, kPower12aChannels, QStringLiteral("-kWh%1:"));
    PowerPanel::addBoxes(d.values, 62, kPower12aChannels, QStringLiteral("+kVarh%1:"));
    PowerPanel::addBoxes(d.values, 74, kPower12aChannels, QStringLiteral("-kVarh%1:"));
    PowerPanel::addBoxes(d.values, 86, kPower12aChannels, QStringLiteral("Q%1:"));
    PowerPanel::addBoxes(d.values, 98, kPower12aChannels, QStringLiteral("S%1:"));
    PowerPanel::addBoxes(d.values, 110, 4, QStringLiteral("扩展I%1:"));
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("10");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::None;
    return d;
}

// Energies: the counter in thousandths, not scaled by the ranges; `first` counts from the
// block's first register.
Field power12aCounter(int first, int box, Quantity quantity) {
    Field field;
    field.quantity = quantity;
    // E.g. first 38 reads register 39, and a count of 12345 is shown as 12.345.
    field.reg = first + 1;
    field.form = RegisterForm::Magnitude31;
    field.scale = Scale::divideBy(1000);
    field.display = DisplayForm::Fixed;
    field.box = power_fields::box(box);
    field.sticky = true;
    return field;
}

// Registers 0 and 1 hold frequency and voltage in the order of the model; other models show
// neither.
void addFrequencyAndVoltage(ReadBlock& block, const QString& model) {
    // Any other model leaves boxes 0 and 1 without a field.
    if (model != kFrequencyFirstModel && model != kVoltageFirstModel) {
        return;
    }
    const bool frequencyFirst = model == kFrequencyFirstModel;
    // For 75837A the frequency reads register 0 and the voltage register 1; for 75897A the
    // registers swap. The boxes stay 0 for frequency and 1 for voltage in both cases.
    block.fields.push_back(hertz(frequencyFirst ? 0 : 1, 0, RegisterForm::MagnitudeOnly));
    block.fields.push_back(volts(frequencyFirst ? 1 : 0, 1));
}

ReadBlock power12aFirstBlock(const QString& model) {
    ReadBlock block;
    block.start = 0x0000;
    // 110 registers, 0 to 109, reaching the last energy counter's register.
    block.count = 110;
    block.timeoutMs = 5000;
    block.onFail = OnFail::Continue;
    block.successCounter = QStringLiteral("Labtx1");
    addFrequencyAndVoltage(block, model);
    for (int k = 0; k < kPower12aChannels; ++k) {
        block.fields.push_back(amps(2 + k, 2 + k));
        block.fields.push_back(watts(14 + k, 14 + k));
        block.fields.push_back(powerFactor(26 + k, 26 + k));
    }
    // Positive and negative active energies, then the positive reactive ones.
    for (int e = 0; e < 3 * kPower12aChannels; ++e) {
        // e runs from 0 to 35, reading registers 39 to 109 into boxes 38 to 73. e 0–23 are active
        // energies (boxes 38–61) and e 24–35 are reactive (boxes 62–73).
        block.fields.push_back(power12aCounter(
            38 + 2 * e, 38 + e,
            e < 2 * kPower12aChannels ? Quantity::ActiveEnergy : Quantity::ReactiveEnergy));
    }
    return block;
}

ReadBlock power12aSecondBlock() {
    ReadBlock block;
    block.start = kPower12aSecondBlock;
    // The 52 registers cover absolute 110 to 161.
    block.count = 52;
    block.timeoutMs = 5000;
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.pauseBeforeMs = 50;
    // Fields named by absolute register are shifted by 110 into the block, e.g. register 134
    // becomes 24.
    const auto local = [](Field field) {
        field.reg -= kPower12aSecondBlock;
        return field;
    };
    for (int k = 0; k < kPower12aChannels; ++k) {
        // These counters are built with block-relative registers already, so they skip local.
        // Channel k reads relative 2k+1 (absolute 111 to 133) into boxes 74–85. Unlike the first
        // block's counters, they are not sticky.
        Field energy = power12aCounter(2 * k, 74 + k, Quantity::ReactiveEnergy);
        energy.sticky = false;
        block.fields.push_back(energy);
        // Reactive power lands at relative 24–35 into boxes 86–97, and apparent power at 36–47
        // into boxes 98–109.
        block.fields.push_back(local(watts(134 + k, 86 + k, Quantity::ReactivePower)));
        block.fields.push_back(local(watts(146 + k, 98 + k, Quantity::ApparentPower)));
    }
    for (int i = 0; i < 4; ++i) {
        // The extension currents are relative 48–51, the block's last four registers.
        block.fields.push_back(local(amps(158 + i, 110 + i)));
    }
    return block;
}

std::vector<ChannelButton> power12aChannelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 0; k < kPower12aChannels; ++k) {
        // Captions run I1 to I9, then plain 10, 11 and 12. Each button carries its zero-based
        // channel index as text.
        const QString caption = k < 9 ? QStringLiteral("I%1").arg(k + 1) : QString::number(k + 1);
        buttons.push_back({QStringLiteral("ComI%1").arg(k + 1), caption, QString::number(k)});
    }
    return buttons;
}

Power12Setup power12aPanelSetup() {
    Power12Setup setup;
    setup.name = QStringLiteral("Power12APanel");
    setup.title = Power12APanel::kTitle;
    setup.channelButtons = power12aChannelButtons();
    setup.initialValues =
        power12_commands::initialValues(QStringLiteral("置初始相位值"), 0x04, 8, 500);
    setup.energyClear = {0x00DF, 8, 500, 8};
    setup.energyClear.function = 0x06;
    return setup;
}

} // namespace

Power12APanel::Power12APanel(Workbench& bench)
    : Power12Panel(bench, power12aPanelSetup(), power12aPanelDesign()) {
    // The model is read only here, so the frequency and voltage fields follow the model that is
    // current when the window is built.
    addBlock(power12aFirstBlock(bench.state->CurrentModel));
    addBlock(power12aSecondBlock());
    addCommand((new RangeSwitch(*this, debugFrame(), {}))->button());
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Text7"), QStringLiteral("1")));
    // open comes last, after every block and control has been added.
    open();
}
