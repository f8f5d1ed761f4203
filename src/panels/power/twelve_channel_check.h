#pragma once

#include "panels/framework/check/quantity_check.h"

// The check by quantity of the twelve-channel modules with one voltage input: the voltage, the
// twelve currents, the frequency, and per channel the power factor, which names the phase point
// the bench source is at, and the active power at that point (each against full scale of its
// channel). Boxes are Text3 indices; each quantity runs over twelve consecutive boxes.
namespace twelve_channel_check {

struct Boxes {
    int voltage;
    int frequency;
    int firstCurrent;
    int firstPower;
    int firstFactor;
    int firstReactive = -1; // -1: the module shows no reactive power
};

QuantityCheckLayout layout(const Boxes& boxes);

} // namespace twelve_channel_check
