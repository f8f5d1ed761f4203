#pragma once

#include "panels/power/loop_power_panel.h"

// The two- or four-loop three-phase power module: one voltage set shared by the loops, per loop
// three currents, the totals of active, reactive and apparent power, power factor and four
// energy counters, per phase active power and power factor; two relays.
class Power3pLoopPanel : public LoopPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power3pLoopPanel(Workbench& bench);

private:
    PhaseSource phaseSource(int channel) const override;
    bool acceptsSelectedChannel(int channel) const override;
};
