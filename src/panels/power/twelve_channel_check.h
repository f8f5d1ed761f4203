#pragma once

#include "panels/framework/check/quantity_check.h"

// The check by quantity of the twelve-channel modules with one voltage input: the voltage, the
// twelve currents and active powers (each against full scale of its channel), the frequency.
// Boxes are Text3 indices; the currents and powers run over twelve consecutive boxes.
namespace twelve_channel_check {

QuantityCheckLayout layout(int voltageBox, int frequencyBox, int firstCurrentBox,
                           int firstPowerBox);

} // namespace twelve_channel_check
