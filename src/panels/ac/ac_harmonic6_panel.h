#pragma once

#include "panels/power/three_phase_meter_panel.h"

// The six-channel harmonic modules: three phase voltages and currents with the three-phase
// powers, power factors, apparent powers and energies they compute; calibrated like the
// three-phase meters, with a range write and an energy clear beside the range boxes.
class AcHarmonic6Panel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit AcHarmonic6Panel(Workbench& bench);
};
