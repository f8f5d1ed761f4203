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
    Count,          // a counter, or a number the module keeps without a unit
    InputUnits,     // a channel in its module's input unit, which the window does not name
    State,          // a state, a code shown as a word or a setting the module reports: a status
};

namespace quantity {

// "" for the kinds without a unit and for FromRange.
QString unitOf(Quantity quantity);
bool isUnitless(Quantity quantity);
// A state is a status reading; every other quantity is measured.
bool isState(Quantity quantity);

} // namespace quantity
