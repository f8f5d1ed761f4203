/*
 * Builds the shared three-phase meter panel from a ThreePhaseMeterDesign. meterDefinition turns
 * the design's flags into the panel definition: which controls debug mode enables, which stay off
 * and whether range boxes are shown. The constructor creates the ThreePhaseCalibration set first,
 * then adds the calibration buttons in a fixed order and the set's widgets. The set is told to
 * leave debug whenever a reading mode is entered.
 */
#include "panels/power/three_phase_meter_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/power/power_fields.h"

namespace {

// Object name of the optional phases-A/B check box; the calibration set gets the same name, or an
// empty one when the design has no such box.
const QString kPhasesAbOnly = QStringLiteral("Chk_75537");

PanelDefinition meterDefinition(const ThreePhaseMeterDesign& design) {
    PanelDefinition s;
    s.name = design.name;
    s.title = design.title;
    s.counters = CounterLayout::B;
    s.resetErrorsOnly = design.resetErrorsOnly;
    s.tickCount = design.tickCount;
    s.portToggle = design.portToggle;
    s.readModeReopensPort = design.readModeReopensPort;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.commandBoxText = design.commandText;
    s.debugControls = {QStringLiteral("comzbzj"), QStringLiteral("FraOrder")};
    if (design.secondZero) {
        s.debugControls << QStringLiteral("Comv");
    }
    // comi and Command7 go either to the debug controls or to the never-enabled list. The
    // constructor adds both buttons in every case, so a design without them still shows them,
    // disabled.
    const QStringList zeroAndPhaseInit = {QStringLiteral("comi"), QStringLiteral("Command7")};
    if (design.zeroAndPhaseInit) {
        s.debugControls << zeroAndPhaseInit;
    } else {
        s.neverEnabled << zeroAndPhaseInit;
    }
    if (design.phaseButtonInDebug) {
        s.debugControls << QStringLiteral("ComPhaseAngle");
    }
    if (design.rangesFromState) {
        s.voltageRangeBox = power_fields::kVoltageRange;
        s.currentRangeBox = power_fields::kCurrentRange;
    }
    return s;
}

// Every three-phase meter gets the summary box, whatever the design passed in.
PowerPanelDesign withSummary(PowerPanelDesign design) {
    design.summaryBox = true;
    return design;
}

} // namespace

ReadBlock threePhasePoll(std::uint16_t registers, int timeoutMs) {
    using namespace power_fields;
    ReadBlock block;
    block.start = 0x0000;
    block.count = registers;
    block.timeoutMs = timeoutMs;
    // The block names no success counter; counting follows layout B's ticks.
    block.successCounter.clear();
    // Phase p puts its voltage at register and box p and its current at 3+p: A is 0 and 3, B is 1
    // and 4, C is 2 and 5.
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(volts(p, p));
        block.fields.push_back(amps(3 + p, 3 + p));
    }
    return block;
}

ThreePhaseMeterPanel::ThreePhaseMeterPanel(Workbench& bench, const ThreePhaseMeterDesign& design)
    : PowerPanel(bench, meterDefinition(design), withSummary(design.panel)) {
    m_calibrationSet = new ThreePhaseCalibration(
        this, {design.boxes, 6, 500, 6, 500, design.phasesAbOnlyBox ? kPhasesAbOnly : QString()});

    // The zero and rated commands match their echo after the sub-function byte.
    CalCommand zero = cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试"), 16, 10000);
    zero.lead = EchoLead::SubFunction;
    CalCommand rated = cal::allRated(QStringLiteral("comzbzj"), QStringLiteral("额定值校正"),
                                     design.ratedAwaited, 10000);
    rated.lead = EchoLead::SubFunction;
    rated.echoText = design.ratedEcho;
    rated.dump.markers.clear(); // the channel-group markers belong to the AC channel modules
    // Button order is zero, the optional second zero, rated value and initial phase, then the
    // set's coefficient and phase buttons and the check boxes.
    std::vector<CalCommand> commands = {zero};
    if (design.secondZero) {
        commands.push_back(cal::zeroSecond(QStringLiteral("Comv"),
                                           QStringLiteral("交直流电压零点调试"), 22, 8000));
    }
    commands.push_back(rated);
    commands.push_back(
        cal::threePhaseInitial(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 6, 500));
    for (const CalCommand& command : commands) {
        addCommand(calibrationButton(command));
    }
    addCommand(m_calibrationSet->coefficientButton(debugFrame()));
    addCommand(m_calibrationSet->phaseButton(debugFrame()));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    if (design.phasesAbOnlyBox) {
        addCommand(widgets::check(debugFrame(), kPhasesAbOnly, QStringLiteral("75537选中调相位")));
    }
    setTextOf(QStringLiteral("Command9"), QStringLiteral("清零计数"));
    side()->addWidget(autoCheckBox());
    side()->addWidget(m_calibrationSet->quantityFrame(this));
}

// Empties the summary box before each tick, together with the echo box the definition clears, so
// no stale summary stays beside new readings.
void ThreePhaseMeterPanel::beforeTick() {
    setTextOf(QStringLiteral("Text5"), QString());
}

// Entering a reading mode takes the calibration set out of debug; entering debug mode leaves it
// unchanged.
void ThreePhaseMeterPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_calibrationSet->leaveDebug();
    }
}
