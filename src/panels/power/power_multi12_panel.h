#pragma once

#include "panels/power/one_voltage_panel.h"

// The multifunction six- or twelve-channel single-phase power module: one voltage, the
// frequency, a switch input and per channel current, active and reactive power, power factor and
// positive active energy; two relays. Besides the calibration family it clears the energies,
// switches the current range and calibrates one channel's phase at 45°.
class PowerMulti12Panel : public OneVoltagePanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit PowerMulti12Panel(Workbench& bench);

private:
    void calibratePhase();
};
