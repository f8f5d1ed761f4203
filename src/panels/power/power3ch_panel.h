#pragma once

#include "panels/power/three_phase_meter_panel.h"

// The three-channel power module: per channel voltage, current and power by magnitude and with
// their signs, power factors and one frequency; a range write besides calibration.
class Power3chPanel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power3chPanel(Workbench& bench);
};
