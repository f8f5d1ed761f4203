#pragma once

#include "panels/power/power_panel.h"

class ChannelPhaseRun;

// The seven-channel single-phase power module: per channel voltage, current, active and
// reactive power, power factor and the two energy counters. Besides the calibration family it
// writes the module's ranges, clears its energies and calibrates channel phases at 60°, one
// channel or all seven in a row.
class Power7Panel : public PowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power7Panel(Workbench& bench);

private:
    void calibrateSelectedPhase();
    void runAutomaticPhase();
    void modeEntered(const PanelMode& mode) override;

    ChannelPhaseRun* m_phaseRun = nullptr;
};
