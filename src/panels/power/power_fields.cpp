/*
 * Builds Field descriptions for the power panels' read blocks. Each helper fixes a register form,
 * a scale, a display form and the range boxes that scale needs. make turns a register number into
 * the 1-based numbering blocks use and a box index into its name. Per-channel helpers return one
 * field, and addTotalEnergies appends a set of four counters.
 */
#include "panels/power/power_fields.h"

#include "panels/framework/window/panel_widgets.h"

namespace power_fields {

namespace {

Field make(int reg, int box, RegisterForm form, Scale scale, DisplayForm display) {
    Field field;
    field.reg = reg + 1; // blocks number their registers from 1
    field.form = form;
    field.scale = scale;
    field.display = display;
    field.decimals = 4;
    field.box = power_fields::box(box);
    return field;
}

// Voltage and current fields set only the first range; power and energy fields set voltage first
// and current second.
Field powerFieldsWithRanges(Field field, const QString& first, const QString& second = {}) {
    field.range = first;
    field.secondRange = second;
    return field;
}

} // namespace

QString box(int index) {
    return widgets::valueBox(index);
}

Field volts(int reg, int box) {
    return powerFieldsWithRanges(
        make(reg, box, RegisterForm::MagnitudeOnly, Scale::range(), DisplayForm::Plain),
        kVoltageRange);
}

Field amps(int reg, int box) {
    return powerFieldsWithRanges(
        make(reg, box, RegisterForm::MagnitudeOnly, Scale::range(), DisplayForm::Plain),
        kCurrentRange);
}

Field signedVolts(int reg, int box) {
    return powerFieldsWithRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::range(), DisplayForm::SignedFixed),
        kVoltageRange);
}

Field signedAmps(int reg, int box) {
    return powerFieldsWithRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::range(), DisplayForm::SignedFixed),
        kCurrentRange);
}

// Active or reactive power per channel, chosen by quantity. It is signed and needs both ranges for
// Scale::power.
Field watts(int reg, int box, Quantity quantity) {
    Field field = powerFieldsWithRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::power(), DisplayForm::SignedFixed),
        kVoltageRange, kCurrentRange);
    field.quantity = quantity;
    return field;
}

Field threePhaseWatts(int reg, int box, Quantity quantity) {
    Field field = powerFieldsWithRanges(make(reg, box, RegisterForm::TwosComplement,
                                             Scale::threePhasePower(), DisplayForm::SignedFixed),
                                        kVoltageRange, kCurrentRange);
    field.quantity = quantity;
    return field;
}

// A power factor uses no range box; its ratio scale works from the register alone.
Field powerFactor(int reg, int box) {
    Field field =
        make(reg, box, RegisterForm::TwosComplement, Scale::ratio(), DisplayForm::SignedFixed);
    field.quantity = Quantity::PowerFactor;
    return field;
}

// Frequency carries no range box, and its register form is the caller's choice; some panels pass
// MagnitudeOnly.
Field hertz(int reg, int box, RegisterForm form) {
    Field field = make(reg, box, form, Scale::divideBy(100), DisplayForm::Plain);
    field.quantity = Quantity::Frequency;
    return field;
}

// Energy counters use Magnitude31 and both ranges, and the caller decides whether they are sticky.
Field energy(int reg, int box, bool sticky, Quantity quantity) {
    Field field = powerFieldsWithRanges(
        make(reg, box, RegisterForm::Magnitude31, Scale::energy(), DisplayForm::Fixed),
        kVoltageRange, kCurrentRange);
    field.sticky = sticky;
    field.quantity = quantity;
    return field;
}

Field switchInput(int reg, int box) {
    Field field =
        make(reg, box, RegisterForm::MagnitudeOnly, Scale::unscaled(), DisplayForm::Plain);
    field.quantity = Quantity::State;
    return field;
}

Quantity totalEnergy(int index) {
    // Even indexes are active and odd ones reactive, following the +kWh, +kvarh, -kWh, -kvarh
    // order; for example, index 2 is active and 3 is reactive.
    return index % 2 == 0 ? Quantity::ActiveEnergy : Quantity::ReactiveEnergy;
}

void addTotalEnergies(ReadBlock& block, int reg, int box) {
    // Four sticky counters two registers apart with consecutive boxes: reg 33 and box 33 give
    // registers 33, 35, 37 and 39 into boxes 33 to 36.
    for (int e = 0; e < 4; ++e) {
        block.fields.push_back(energy(reg + 2 * e, box + e, true, totalEnergy(e)));
    }
}

} // namespace power_fields
