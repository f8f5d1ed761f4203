/*
 * Builds the six- or twelve-channel single-voltage power panel. multi12Setup fills a
 * OneVoltageSetup with a 12-channel table of five readings per channel, three head boxes and a
 * 75-register poll. The constructor passes that setup to OneVoltagePanel, then adds the debug
 * commands and the channel selector before open(). calibratePhase reads the power factor from the
 * box the poll last filled, not from the module, so it needs at least one accepted poll to give a
 * meaningful code.
 */
#include "panels/power/power_multi12_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/decoding/phase_code.h"
#include "panels/kits/range_switch.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/power_fields.h"
#include "panels/power/relay_pair.h"
#include "workbench/prompter.h"

const QString PowerMulti12Panel::kTitle =
    QStringLiteral("QX-75512/75832 多功能6路/12路单相功率产品测试窗口");

namespace {

// Channel n's power factor sits in box kMulti12FactorBox - 1 + n, from box 27 for channel 1 to box
// 38 for channel 12; the channel table's power-factor row starts at this same constant, so the two
// stay in step.
constexpr int kMulti12FactorBox = 27; // channel 1's power factor; the others follow
constexpr int kMulti12PhaseTimeoutMs = 500;

// The three pollHeads put the switch input (register 0) in box 0, the frequency (register 1, sign
// bit ignored) in box 1 and the voltage (register 2) in box 2; voltageBox and frequencyBox must
// name those same boxes.
OneVoltageSetup multi12Setup() {
    using channel_table::Reading;
    using power_fields::box;
    // Each reading row starts 12 registers after the one before (3, 15, 27, 39, 51), one per
    // channel; the 75 polled registers, 0 to 74, reach 24 past 51, which leaves room for twelve
    // two-register energy counters.
    return {
        .name = QStringLiteral("PowerMulti12Panel"),
        .title = PowerMulti12Panel::kTitle,
        .moreDebugControls = {QStringLiteral("ComPhaseAngle"), QStringLiteral("Comfzjz")},
        .rangesFromModule = true,
        .voltageRange = QStringLiteral("250"),
        .currentRange = QStringLiteral("10"),
        .note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入\n"
                               "频率：Hz   功率：W   单位：有功电量：kWH   无功电量：Kvar/h"),
        .channelTable = {.channels = 12,
                         .rows = {{Reading::Amps, 3, 3, QStringLiteral("I%1:")},
                                  {Reading::ActivePower, 15, 15, QStringLiteral("P%1:")},
                                  {Reading::PowerFactor, 27, kMulti12FactorBox,
                                   QStringLiteral("COS%1:")},
                                  {Reading::ReactivePower, 39, 39, QStringLiteral("Q%1:")},
                                  {Reading::Energy, 51, 51, QStringLiteral("kWH%1:")}},
                         .heads = {{box(0), QStringLiteral("开关量:"), QString()},
                                   {box(2), QStringLiteral("V:"), QString()},
                                   {box(1), QStringLiteral("F:"), QString()}},
                         .headRows = 2},
        .pollRegisters = 75,
        .pollTimeoutMs = 2000,
        .pollHeads = {power_fields::switchInput(0, 0),
                      power_fields::hertz(1, 1, RegisterForm::MagnitudeOnly),
                      power_fields::volts(2, 2)},
        .voltageBox = 2,
        .frequencyBox = 1,
        .initialPhase = channel_calibration::initialPhase(),
    };
}

} // namespace

// The addCommand order sets each control's cell in the five-column command grid: Txt_Phase,
// Check_Phase, ComPhaseAngle, the energy clear and the range switch fill row 0; Text7 and the two
// relay buttons start row 1.
PowerMulti12Panel::PowerMulti12Panel(Workbench& bench) : OneVoltagePanel(bench, multi12Setup()) {
    // The default 24 is the neutral phase code that calibratePhase reads.
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"),
               [this] { calibratePhase(); });
    // Uses the default clear, register 0x00E0 with an 8-byte reply.
    addEnergyClear();
    addCommand((new RangeSwitch(*this, debugFrame(), {}))->button());
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Text7"), QStringLiteral("1")));
    // relay_pair places relay 1 on Command8 and relay 2 on Command11.
    for (int relay = 1; relay <= 2; ++relay) {
        addCommand(
            (new relay_alarm::RelayToggleButton(*this, debugFrame(), relay_pair::relay(relay)))
                ->button());
    }
    // Passing false puts the voltage buttons ComV1 to ComV12 ahead of the current buttons.
    side()->addWidget(channelSelector(pairedChannelButtons(false), 6));
    // Called last, once every control exists.
    open();
}

// The channel's power factor at 45° gives the code around the neutral code typed in Txt_Phase;
// with Check_Phase ticked the typed code goes out as it is.
void PowerMulti12Panel::calibratePhase() {
    // Returns without sending if no channel is selected or the typed code does not parse.
    const auto channel = channel_phase::selectedChannel(*this);
    if (!channel) {
        return;
    }
    const auto typed = channel_phase::typedPhase(*this);
    if (!typed) {
        return;
    }
    std::uint8_t code = *typed;
    // Unticked: the typed code is only the neutral that phaseCode works around.
    if (!control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        PhaseCodeRule rule;
        rule.neutral = *typed;
        // The channel is 1-based, so for channel 3 this reads box 27 - 1 + 3 = 29.
        const auto computed =
            phaseCode(numberIn(power_fields::box(kMulti12FactorBox - 1 + *channel)), rule);
        // An out-of-range result shows a message and sends nothing.
        if (!computed) {
            Prompter::instance().inform(channel_phase::kCodeOutOfRange, channel_phase::kErrorTitle);
            return;
        }
        code = static_cast<std::uint8_t>(*computed);
    }
    // The code is sent for the selected channel with a 500 ms reply timeout.
    channel_phase::send(*this, *channel, code, kMulti12PhaseTimeoutMs);
}
