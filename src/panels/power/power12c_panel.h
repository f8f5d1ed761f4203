#pragma once

#include "panels/power/power_panel.h"

// The twelve-channel single-phase power module: voltage, current, active power, power factor
// and positive active energy per channel, one frequency. It has the calibration family, the
// energy clear and a button that hides the debug box.
class Power12CPanel : public PowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power12CPanel(Workbench& bench);

private:
    void toggleDebugBox();
};
