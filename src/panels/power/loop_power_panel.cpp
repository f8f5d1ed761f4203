/*
 * Builds the shared multi-loop three-phase power window on top of PowerPanel and wires its phase
 * calibration. loopDefinition and loopPanelLayout fix the settings every loop panel shares. The
 * constructor then adds the calibration buttons, the manual phase inputs, the phase button, the
 * energy clear and the two relay buttons. It also creates one ChannelPhaseRun fed by the
 * subclass's phaseSource(). calibratePhase(), the phase button's handler, either stops a running
 * automatic run, sends one manual code, or starts the run.
 */
#include "panels/power/loop_power_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/channel_phase_run.h"
#include "panels/power/power_fields.h"
#include "panels/power/relay_pair.h"

namespace {

constexpr int kLoopManualTimeoutMs = 500;
const QString kLoopPhaseButton = QStringLiteral("ComPhaseAngle");

PanelDefinition loopDefinition(const LoopPanelDesign& design) {
    PanelDefinition s;
    s.name = design.name;
    s.title = design.title;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("comi"),      QStringLiteral("Comv"),
                       QStringLiteral("Comfzjz"),   QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"),  kLoopPhaseButton,
                       QStringLiteral("Command10"), QStringLiteral("FraOrder")};
    s.voltageRangeBox = power_fields::kVoltageRange;
    s.currentRangeBox = power_fields::kCurrentRange;
    return s;
}

PowerPanelDesign loopPanelLayout(const LoopPanelDesign& design) {
    // The design's own range strings are overwritten here, so any voltageRange or currentRange a
    // subclass puts in its panel design is ignored.
    PowerPanelDesign d = design.panel;
    d.voltageRange = QStringLiteral("36");
    d.currentRange = QStringLiteral("5");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

} // namespace

LoopPowerPanel::LoopPowerPanel(Workbench& bench, const LoopPanelDesign& design)
    : PowerPanel(bench, loopDefinition(design), loopPanelLayout(design)) {
    ChannelPhaseRunDesign run;
    run.rule = {.target = 0.5}; // these modules take the code at 60 degrees as it is
    run.button = kLoopPhaseButton;
    run.caption = design.phaseCaption;
    run.stopCaption = QStringLiteral("停止相位调试");
    run.pauseAfterSkip = design.pauseAfterSkip;
    m_phaseRun =
        new ChannelPhaseRun(this, run, [this](int channel) { return phaseSource(channel); });
    for (const CalCommand& command : channel_calibration::withSingleChannel(
             channel_calibration::initialPhase(), {design.singleChannelCaption, 5, 13000})) {
        addCommand(calibrationButton(command));
    }
    // calibratePhase() finds Txt_Phase and Check_Phase by these exact names. "24" is the phase
    // code the box opens with.
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), design.manualPhaseCaption));
    addCommand(kLoopPhaseButton, design.phaseCaption, [this] { calibratePhase(); });
    addEnergyClear();
    for (int number = 1; number <= 2; ++number) {
        const relay_alarm::RelayToggle relay = relay_pair::relay(number);
        // With relays off, an inert button with the same name and close caption takes each relay
        // button's place, so the layout is the same either way.
        addCommand(design.relays
                       ? (new relay_alarm::RelayToggleButton(*this, debugFrame(), relay))->button()
                       : inertButton(debugFrame(), relay.button, relay.closeCaption));
    }
    side()->addWidget(channelSelector(pairedChannelButtons(false), 6));
}

void LoopPowerPanel::addPhaseBoxes(std::vector<widgets::LabelledBox>& boxes, int first,
                                   const QString& prefix) {
    const QString phases[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int k = 0; k < channel_phase::kChannels; ++k) {
        // k % 3 cycles through A, B and C, and k / 3 + 1 counts the loop. For example, k = 4 gives
        // "PB2:" for prefix "P", placed in box first + 4.
        boxes.push_back({power_fields::box(first + k),
                         QStringLiteral("%1%2%3:").arg(prefix, phases[k % 3]).arg(k / 3 + 1),
                         QString()});
    }
}

bool LoopPowerPanel::acceptsSelectedChannel(int channel) const {
    Q_UNUSED(channel);
    return true;
}

void LoopPowerPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        // Entering read mode stops an automatic run; other modes leave it running.
        m_phaseRun->stop();
    }
}

void LoopPowerPanel::calibratePhase() {
    // One button both starts and stops the automatic run, because the run relabels it as its stop
    // button while it runs.
    if (m_phaseRun->running()) {
        m_phaseRun->stop();
        return;
    }
    const auto channel = channel_phase::selectedChannel(*this);
    if (!channel || !acceptsSelectedChannel(*channel)) {
        return;
    }
    // When checked, one typed code goes to the selected channel, and an invalid phase value sends
    // nothing. The automatic path below still needs a valid selected channel, even though it
    // calibrates all twelve.
    if (control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        if (const auto code = channel_phase::typedPhase(*this)) {
            channel_phase::send(*this, *channel, *code, kLoopManualTimeoutMs);
        }
        return;
    }
    if (canRunAutomatically()) {
        m_phaseRun->start();
    }
}
