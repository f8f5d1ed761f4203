#pragma once

#include <QString>

// What a field's value measures, where no range box beside it names the unit. Each kind's unit
// is written here once, as the panels show the value; a ratio or a count says on purpose that it
// has none.
enum class Quantity {
    FromRange,      // the unit written beside the field's range box, if the window gives one
    Voltage,        // V
    Current,        // A
    ActivePower,    // W
    ReactivePower,  // var
    ApparentPower,  // VA
    ActiveEnergy,   // kWh
    ReactiveEnergy, // kvarh
    Frequency,      // Hz
    Temperature,    // °C
    Resistance,     // Ω
    Angle,          // °
    Time,           // µs
    Percent,        // %
    PowerFactor,    // a ratio
    Count,          // a counter, a code or a state
};

namespace quantity {

// "" for the kinds without a unit and for FromRange.
QString unitOf(Quantity quantity);
bool isUnitless(Quantity quantity);

} // namespace quantity
