#pragma once

#include "panels/power/three_phase_meter_panel.h"

// The three-phase three-wire meter: line and phase quantities, totals without the factor 3 and
// four energy counters. It clears energies, takes a reset with a two-byte address, and runs the
// automatic data check in its poll.
class Meter3p3wPanel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Meter3p3wPanel(Workbench& bench);

private:
    void reset();
};
