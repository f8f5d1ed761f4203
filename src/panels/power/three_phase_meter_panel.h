#pragma once

#include "panels/framework/commands/three_phase_calibration.h"
#include "panels/power/power_panel.h"

// What the three-phase meter panels share: counter layout B, the summary box Text5 emptied with
// the echo box on every tick, the three-phase calibration set (zero, rated value, quantity
// buttons with host-computed coefficients, initial phase, phase calibration at 45°), the manual
// phase box and the automatic-check box.
struct ThreePhaseMeterDesign {
    QString name;
    QString title;
    PowerPanelDesign panel;
    ThreePhaseBoxes boxes;
    bool phaseButtonInDebug = true; // debug mode enables ComPhaseAngle (else only ComN does)
    bool phasesAbOnlyBox = false;   // Chk_75537 limits the phase calibration to phases A, B
    bool rangesFromState = true;    // Text1 and Text2 show VoltageRange / CurrentRange
    bool resetErrorsOnly = false;   // Command9 resets LabErr alone
    int tickCount = 1;              // Label16 grows by this per tick
    QString portToggle;             // the "关闭串口" button; empty: none
    bool readModeReopensPort = false;
    bool secondZero = true;       // Comv, the second zero calibration, is there
    bool zeroAndPhaseInit = true; // comi and Command7 are usable in debug mode (else never)
    // The rated-value calibration of all channels: reply length and echo after the sub-function.
    int ratedAwaited = 16;
    QString ratedEcho = QStringLiteral(" 0A 37 =>");
    QString commandText = QStringLiteral("1"); // checkoutsendtxt's design text
};

// The poll of `registers` from register 0, counted by ticks as layout B counts, with the phase
// voltages and currents of registers 0-5 already in it (boxes 0-5).
ReadBlock threePhasePoll(std::uint16_t registers, int timeoutMs);

class ThreePhaseMeterPanel : public PowerPanel {
    Q_OBJECT
protected:
    ThreePhaseMeterPanel(Workbench& bench, const ThreePhaseMeterDesign& design);

    void beforeTick() override;
    void modeEntered(const PanelMode& mode) override;

private:
    ThreePhaseCalibration* m_calibrationSet = nullptr;
};
