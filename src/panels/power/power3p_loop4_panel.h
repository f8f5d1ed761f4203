#pragma once

#include "panels/power/loop_power_panel.h"

// The four-loop three-phase combined power collector: every one of its twelve channels has its
// own voltage and current; per loop the totals of active and reactive power, the total power
// factor and one energy counter, per phase the active power.
class Power3pLoop4Panel : public LoopPowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power3pLoop4Panel(Workbench& bench);

private:
    PhaseSource phaseSource(int channel) const override;
    bool canRunAutomatically() const override;
    double fullScalePower() const;
};
