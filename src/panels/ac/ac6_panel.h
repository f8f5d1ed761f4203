#pragma once

#include "panels/power/three_phase_meter_panel.h"

// The six-channel AC acquisition modules: three voltages, three currents and the frequency,
// calibrated like the three-phase meters but without power factors to set the phases from; a
// button gives such a module the three-phase power meter's model code.
class Ac6Panel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac6Panel(Workbench& bench);
};
