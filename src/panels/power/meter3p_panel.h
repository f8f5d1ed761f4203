#pragma once

#include "panels/power/three_phase_meter_panel.h"

// The three-phase four-wire meter: phase and total quantities, four total and three phase
// energy counters; range write, model-code write and energy clear besides calibration.
class Meter3pPanel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Meter3pPanel(Workbench& bench);
};
