#pragma once

#include "panels/power/power12_panel.h"

// The twelve-channel module whose channels form four three-phase groups: phase sequence, phase
// and line voltages, twelve currents, group totals, per-phase powers and energies, vector sums
// and phase angles; the calibration set it shares with Power12APanel, reset and energy clear.
class Power12DPanel : public Power12Panel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power12DPanel(Workbench& bench);
};
