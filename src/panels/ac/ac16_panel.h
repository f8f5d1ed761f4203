#pragma once

#include "panels/ac/ac_power_panel.h"

// The 16-channel AC modules with eight power paths: channels 1-8 on Text1(0), 9-16 on Text1(1);
// the energy clear writes 0x00E0 with function 16.
class Ac16Panel : public AcPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac16Panel(Workbench& bench);
};
