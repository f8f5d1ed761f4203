#pragma once

#include "panels/ac/ac_power_panel.h"

// The 8-channel AC modules with six power paths; Check2 ("75517H勾选") moves channels between
// the two range groups, and the energy clear writes 0x00DF with function 6.
class Ac8Panel : public AcPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac8Panel(Workbench& bench);

private:
    void showGroupCaptions();
};
