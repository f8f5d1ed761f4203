#pragma once

#include <QString>

// What a field's value measures, where no range box beside it names the unit. Each kind's unit
// is written here once, as the panels show the value; the last kinds say on purpose that they
// have none.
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
    Count,          // a counter, a code, a state or a setting as the module keeps it
    InputUnits,     // a channel in its module's input unit, which the window does not name
};

namespace quantity {

// "" for the kinds without a unit and for FromRange.
QString unitOf(Quantity quantity);
bool isUnitless(Quantity quantity);

} // namespace quantity
