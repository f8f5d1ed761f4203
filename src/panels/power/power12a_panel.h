#pragma once

#include "panels/power/power12_panel.h"

// The twelve-channel single-phase power module calibrated per voltage phase and channel: one
// voltage, twelve currents and powers, four energy sets, four extension currents; its own
// calibration set, the current-range switch, reset and energy clear.
class Power12APanel : public Power12Panel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power12APanel(Workbench& bench);
};
