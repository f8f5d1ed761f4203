/*
 * Maps each Quantity to the unit text the panels print beside its value. It also sorts quantities
 * into unitless ones and states, using plain comparisons that hold no state.
 */
#include "panels/framework/decoding/quantity.h"

namespace quantity {

QString unitOf(Quantity quantity) {
    switch (quantity) {
    case Quantity::Voltage:
        return QStringLiteral("V");
    case Quantity::Current:
        return QStringLiteral("A");
    case Quantity::ActivePower:
        return QStringLiteral("W");
    case Quantity::ReactivePower:
        return QStringLiteral("var");
    case Quantity::ApparentPower:
        return QStringLiteral("VA");
    case Quantity::ActiveEnergy:
        return QStringLiteral("kWh");
    case Quantity::ReactiveEnergy:
        return QStringLiteral("kvarh");
    case Quantity::Frequency:
        return QStringLiteral("Hz");
    case Quantity::Temperature:
        return QStringLiteral("°C");
    case Quantity::Resistance:
        return QStringLiteral("Ω");
    case Quantity::Angle:
        return QStringLiteral("°");
    case Quantity::Time:
        return QStringLiteral("µs");
    case Quantity::Percent:
        return QStringLiteral("%");
    case Quantity::FromRange:
    case Quantity::PowerFactor:
    case Quantity::Count:
    case Quantity::InputUnits:
    case Quantity::State:
        break;
    }
    // Reached for the kinds without a unit and for FromRange.
    return {};
}

bool isUnitless(Quantity quantity) {
    // FromRange is left out because its unit comes from the range box, so it does not count as
    // unitless even though unitOf gives it no text.
    return quantity == Quantity::PowerFactor || quantity == Quantity::Count ||
           quantity == Quantity::InputUnits || quantity == Quantity::State;
}

bool isState(Quantity quantity) {
    return quantity == Quantity::State;
}

} // namespace quantity
