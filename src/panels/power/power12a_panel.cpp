#include "panels/power/power12a_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "panels/framework/command_runner.h"
#include "panels/framework/module_writes.h"
#include "panels/framework/panel_widgets.h"
#include "panels/kits/range_switch.h"
#include "panels/kits/relay_alarm.h"
#include "panels/power/power12_commands.h"
#include "panels/power/power_fields.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace power_fields;

const QString Power12APanel::kTitle = QStringLiteral("QX-75837A 12路单相功率产品测试窗口");

namespace {

constexpr int kChannels = 12;
constexpr std::uint16_t kSecondBlock = 0x006E;
const QString kFrequencyFirstModel = QStringLiteral("75837A");
const QString kVoltageFirstModel = QStringLiteral("75897A");

PanelDefinition panelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Power12APanel");
    s.title = Power12APanel::kTitle;
    s.pollIntervalMs = 300;
    s.secondCounter = true;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Command11"), QStringLiteral("Command12"),
                       QStringLiteral("Comfzjz"),   QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"),  QStringLiteral("ComPhaseAngle"),
                       QStringLiteral("FraOrder"),  QStringLiteral("Command10")};
    s.neverEnabled = {QStringLiteral("comi"), QStringLiteral("Comv")};
    s.voltageRangeBox = kVoltageRange;
    s.currentRangeBox = kCurrentRange;
    return s;
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = 19;
    d.values.push_back({box(0), QStringLiteral("频率:"), QString()});
    d.values.push_back({box(1), QStringLiteral("电压:"), QString()});
    PowerPanel::addBoxes(d.values, 2, kChannels, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 14, kChannels, QStringLiteral("P%1:"));
    PowerPanel::addBoxes(d.values, 26, kChannels, QStringLiteral("PF%1:"));
    PowerPanel::addBoxes(d.values, 38, kChannels, QStringLiteral("+kWh%1:"));
    PowerPanel::addBoxes(d.values, 50, kChannels, QStringLiteral("-kWh%1:"));
    PowerPanel::addBoxes(d.values, 62, kChannels, QStringLiteral("+kVarh%1:"));
    PowerPanel::addBoxes(d.values, 74, kChannels, QStringLiteral("-kVarh%1:"));
    PowerPanel::addBoxes(d.values, 86, kChannels, QStringLiteral("Q%1:"));
    PowerPanel::addBoxes(d.values, 98, kChannels, QStringLiteral("S%1:"));
    PowerPanel::addBoxes(d.values, 110, 4, QStringLiteral("扩展I%1:"));
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("10");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::None;
    return d;
}

// Signed quantities shown with the "0.0000" pattern: a minus sign only.
Field fixedSigned(Field field) {
    field.display = DisplayForm::Fixed;
    return field;
}

// Energies: the counter in thousandths, not scaled by the ranges; `first` counts from the
// block's first register.
Field counter(int first, int box, Quantity quantity) {
    Field field;
    field.quantity = quantity;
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
    if (model != kFrequencyFirstModel && model != kVoltageFirstModel) {
        return;
    }
    const bool frequencyFirst = model == kFrequencyFirstModel;
    block.fields.push_back(hertz(frequencyFirst ? 0 : 1, 0, RegisterForm::MagnitudeOnly));
    block.fields.push_back(volts(frequencyFirst ? 1 : 0, 1));
}

ReadBlock firstBlock(const QString& model) {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 110;
    block.timeoutMs = 5000;
    block.onFail = OnFail::Continue;
    block.successCounter = QStringLiteral("Labtx1");
    addFrequencyAndVoltage(block, model);
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(amps(2 + k, 2 + k));
        block.fields.push_back(fixedSigned(watts(14 + k, 14 + k)));
        block.fields.push_back(fixedSigned(powerFactor(26 + k, 26 + k)));
    }
    // Positive and negative active energies, then the positive reactive ones.
    for (int e = 0; e < 3 * kChannels; ++e) {
        block.fields.push_back(
            counter(38 + 2 * e, 38 + e,
                    e < 2 * kChannels ? Quantity::ActiveEnergy : Quantity::ReactiveEnergy));
    }
    return block;
}

ReadBlock secondBlock() {
    ReadBlock block;
    block.start = kSecondBlock;
    block.count = 52;
    block.timeoutMs = 5000;
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.pauseBeforeMs = 50;
    const auto local = [](Field field) {
        field.reg -= kSecondBlock;
        return field;
    };
    for (int k = 0; k < kChannels; ++k) {
        Field energy = counter(2 * k, 74 + k, Quantity::ReactiveEnergy);
        energy.sticky = false;
        block.fields.push_back(energy);
        block.fields.push_back(local(fixedSigned(watts(134 + k, 86 + k, Quantity::ReactivePower))));
        block.fields.push_back(local(fixedSigned(watts(146 + k, 98 + k, Quantity::ApparentPower))));
    }
    for (int i = 0; i < 4; ++i) {
        block.fields.push_back(local(amps(158 + i, 110 + i)));
    }
    return block;
}

std::vector<ChannelButton> channelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 0; k < kChannels; ++k) {
        const QString caption = k < 9 ? QStringLiteral("I%1").arg(k + 1) : QString::number(k + 1);
        buttons.push_back({QStringLiteral("ComI%1").arg(k + 1), caption, QString::number(k)});
    }
    return buttons;
}

} // namespace

Power12APanel::Power12APanel(Workbench& bench)
    : PowerPanel(bench, panelDefinition(), panelDesign()) {
    addBlock(firstBlock(bench.state->CurrentModel));
    addBlock(secondBlock());
    setTextOf(QStringLiteral("checkoutsendtxt"), QStringLiteral("0"));

    for (const WriteCommand& c : power12_commands::calibrationSet({})) {
        addCommand(commands::button(*this, debugFrame(), c));
    }
    QGroupBox* channels = channelSelector(channelButtons(), 4);
    auto* grid = static_cast<QGridLayout*>(channels->layout());
    int column = 0;
    for (const WriteCommand& c : power12_commands::extensionCurrents()) {
        grid->addWidget(commands::button(*this, channels, c), 3, column++);
    }
    addCommand(commands::button(
        *this, debugFrame(),
        power12_commands::initialValues(QStringLiteral("置初始相位值"), 0x04, 8, 500)));
    addCommand(widgets::button(debugFrame(), QStringLiteral("comi"), QStringLiteral("零点调试1")));
    addCommand(widgets::button(debugFrame(), QStringLiteral("Comv"), QStringLiteral("零点调试2")));
    addCommand(
        commands::button(*this, debugFrame(),
                         relay_alarm::reset(QStringLiteral("Command8"), QStringLiteral("复位"))));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::EnergyClear clear{0x00DF, 8, 500, 8};
        clear.function = 0x06;
        module_writes::clearEnergy(*this, clear);
    });
    addCommand((new RangeSwitch(*this, debugFrame(), {}))->button());
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Text7"), QStringLiteral("1")));
    side()->addWidget(channels);
    open();
}
