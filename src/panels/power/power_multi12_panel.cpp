#include "panels/power/power_multi12_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/phase_code.h"
#include "panels/kits/range_switch.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/power_fields.h"
#include "panels/power/relay_pair.h"
#include "panels/power/twelve_channel_check.h"
#include "workbench/prompter.h"

using namespace power_fields;

const QString PowerMulti12Panel::kTitle =
    QStringLiteral("QX-75512/75832 多功能6路/12路单相功率产品测试窗口");

namespace {

constexpr int kChannels = 12;
constexpr int kCurrentBox = 3; // channel 1's box of each quantity; the others follow
constexpr int kPowerBox = 15;
constexpr int kFactorBox = 27;
constexpr int kReactiveBox = 39;
constexpr int kEnergyBox = 51;
constexpr int kPhaseTimeoutMs = 500;

const QString kCodeOutOfRange = QStringLiteral("相位偏差超出可校准范围,未发送相位校准命令！");
const QString kPhaseTitle = QStringLiteral("调试错误提示");

PanelDefinition panelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("PowerMulti12Panel");
    s.title = PowerMulti12Panel::kTitle;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    s.debugControls = {QStringLiteral("comi"),          QStringLiteral("Comv"),
                       QStringLiteral("comzbzj"),       QStringLiteral("Command10"),
                       QStringLiteral("Command7"),      QStringLiteral("FraOrder"),
                       QStringLiteral("ComPhaseAngle"), QStringLiteral("Comfzjz")};
    s.voltageRangeBox = kVoltageRange;
    s.currentRangeBox = kCurrentRange;
    return s;
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = 14;
    d.values.push_back({box(0), QStringLiteral("开关量:"), QString()});
    d.values.push_back({box(2), QStringLiteral("V:"), QString()});
    PowerPanel::addBoxes(d.values, kCurrentBox, kChannels, QStringLiteral("I%1:"));
    d.values.push_back({box(1), QStringLiteral("F:"), QString()});
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kPowerBox, kChannels, QStringLiteral("P%1:"));
    d.values.push_back({QString(), QString(), QString()});
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kFactorBox, kChannels, QStringLiteral("COS%1:"));
    d.values.push_back({QString(), QString(), QString()});
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kReactiveBox, kChannels, QStringLiteral("Q%1:"));
    d.values.push_back({QString(), QString(), QString()});
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kEnergyBox, kChannels, QStringLiteral("kWH%1:"));
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("10");
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入\n"
                            "频率：Hz   功率：W   单位：有功电量：kWH   无功电量：Kvar/h");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    d.summaryBox = true;
    return d;
}

ReadBlock pollBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 75;
    block.timeoutMs = 2000;
    block.fields.push_back(switchInput(0, 0));
    block.fields.push_back(hertz(1, 1, RegisterForm::MagnitudeOnly));
    block.fields.push_back(volts(2, 2));
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(amps(3 + k, kCurrentBox + k));
        block.fields.push_back(watts(15 + k, kPowerBox + k));
        block.fields.push_back(powerFactor(27 + k, kFactorBox + k));
        block.fields.push_back(watts(39 + k, kReactiveBox + k, Quantity::ReactivePower));
        block.fields.push_back(energy(51 + 2 * k, kEnergyBox + k));
    }
    return block;
}

} // namespace

PowerMulti12Panel::PowerMulti12Panel(Workbench& bench)
    : PowerPanel(bench, panelDefinition(), panelDesign()) {
    QCheckBox* autoCheck = autoCheckBox();
    auto* check = new QuantityCheck(
        this,
        twelve_channel_check::layout({2, 1, kCurrentBox, kPowerBox, kFactorBox, kReactiveBox}));
    addBlock(check->checking(pollBlock()));

    for (const CalCommand& command : channel_calibration::withSingleChannel(cal::initialPhase(
             QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500))) {
        addCommand(calibrationButton(command));
    }
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"),
               [this] { calibratePhase(); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
    addCommand((new RangeSwitch(*this, debugFrame(), {}))->button());
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Text7"), QStringLiteral("1")));
    for (int relay = 1; relay <= 2; ++relay) {
        addCommand(
            (new relay_alarm::RelayToggleButton(*this, debugFrame(), relay_pair::relay(relay)))
                ->button());
    }
    side()->addWidget(autoCheck);
    side()->addWidget(channelSelector(pairedChannelButtons(false), 6));
    open();
}

void PowerMulti12Panel::beforeTick() {
    setTextOf(QStringLiteral("Text5"), QString());
}

// The channel's power factor at 45° gives the code around the neutral code typed in Txt_Phase;
// with Check_Phase ticked the typed code goes out as it is.
void PowerMulti12Panel::calibratePhase() {
    const auto channel = channel_phase::selectedChannel(*this);
    if (!channel) {
        return;
    }
    const auto typed = channel_phase::typedPhase(*this);
    if (!typed) {
        return;
    }
    std::uint8_t code = *typed;
    if (!control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        PhaseCodeRule rule;
        rule.neutral = *typed;
        const auto computed = phaseCode(numberIn(box(kFactorBox - 1 + *channel)), rule);
        if (!computed) {
            Prompter::instance().inform(kCodeOutOfRange, kPhaseTitle);
            return;
        }
        code = static_cast<std::uint8_t>(*computed);
    }
    channel_phase::send(*this, *channel, code, kPhaseTimeoutMs);
}
