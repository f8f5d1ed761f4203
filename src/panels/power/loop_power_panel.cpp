#include "panels/power/loop_power_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/channel_phase_run.h"
#include "panels/power/power_fields.h"
#include "panels/power/relay_pair.h"

namespace {

constexpr int kManualTimeoutMs = 500;
const QString kPhaseButton = QStringLiteral("ComPhaseAngle");

PanelDefinition loopDefinition(const LoopPanelDesign& design) {
    PanelDefinition s;
    s.name = design.name;
    s.title = design.title;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("comi"),      QStringLiteral("Comv"),
                       QStringLiteral("Comfzjz"),   QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"),  kPhaseButton,
                       QStringLiteral("Command10"), QStringLiteral("FraOrder")};
    s.voltageRangeBox = power_fields::kVoltageRange;
    s.currentRangeBox = power_fields::kCurrentRange;
    return s;
}

} // namespace

LoopPowerPanel::LoopPowerPanel(Workbench& bench, const LoopPanelDesign& design)
    : PowerPanel(bench, loopDefinition(design), design.panel) {
    ChannelPhaseRunDesign run;
    run.rule = {.target = 0.5}; // these modules take the code at 60 degrees as it is
    run.button = kPhaseButton;
    run.caption = design.phaseCaption;
    run.stopCaption = QStringLiteral("停止相位调试");
    run.pauseAfterSkip = design.pauseAfterSkip;
    m_phaseRun =
        new ChannelPhaseRun(this, run, [this](int channel) { return phaseSource(channel); });
    std::vector<CalCommand> commands = channel_calibration::zeroAndGroups();
    commands.push_back(
        cal::singleChannel(QStringLiteral("Comfzjz"), design.singleChannelCaption, 5, 13000));
    commands.push_back(
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500));
    for (const CalCommand& command : commands) {
        addCommand(calibrationButton(command));
    }
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), design.manualPhaseCaption));
    addCommand(kPhaseButton, design.phaseCaption, [this] { calibratePhase(); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
    for (int number = 1; number <= 2; ++number) {
        const relay_alarm::RelayToggle relay = relay_pair::relay(number);
        addCommand(design.relays
                       ? (new relay_alarm::RelayToggleButton(*this, debugFrame(), relay))->button()
                       : inertButton(debugFrame(), relay.button, relay.closeCaption));
    }
    side()->addWidget(channelSelector(pairedChannelButtons(false), 6));
}

bool LoopPowerPanel::acceptsSelectedChannel(int channel) const {
    Q_UNUSED(channel);
    return true;
}

void LoopPowerPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_phaseRun->stop();
    }
}

void LoopPowerPanel::calibratePhase() {
    if (m_phaseRun->running()) {
        m_phaseRun->stop();
        return;
    }
    const auto channel = channel_phase::selectedChannel(*this);
    if (!channel || !acceptsSelectedChannel(*channel)) {
        return;
    }
    if (control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        if (const auto code = channel_phase::typedPhase(*this)) {
            channel_phase::send(*this, *channel, *code, kManualTimeoutMs);
        }
        return;
    }
    if (canRunAutomatically()) {
        m_phaseRun->start();
    }
}
