#include "panels/power/power_fields.h"

#include "panels/framework/panel_widgets.h"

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

Field withRanges(Field field, const QString& first, const QString& second = {}) {
    field.range = first;
    field.secondRange = second;
    return field;
}

} // namespace

QString box(int index) {
    return widgets::indexed(QStringLiteral("Text3"), index);
}

Field volts(int reg, int box) {
    return withRanges(
        make(reg, box, RegisterForm::MagnitudeOnly, Scale::range(), DisplayForm::Plain),
        kVoltageRange);
}

Field amps(int reg, int box) {
    return withRanges(
        make(reg, box, RegisterForm::MagnitudeOnly, Scale::range(), DisplayForm::Plain),
        kCurrentRange);
}

Field signedVolts(int reg, int box) {
    return withRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::range(), DisplayForm::SignedFixed),
        kVoltageRange);
}

Field signedAmps(int reg, int box) {
    return withRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::range(), DisplayForm::SignedFixed),
        kCurrentRange);
}

Field watts(int reg, int box) {
    return withRanges(
        make(reg, box, RegisterForm::TwosComplement, Scale::power(), DisplayForm::SignedFixed),
        kVoltageRange, kCurrentRange);
}

Field threePhaseWatts(int reg, int box) {
    return withRanges(make(reg, box, RegisterForm::TwosComplement, Scale::threePhasePower(),
                           DisplayForm::SignedFixed),
                      kVoltageRange, kCurrentRange);
}

Field powerFactor(int reg, int box) {
    return make(reg, box, RegisterForm::TwosComplement, Scale::ratio(), DisplayForm::SignedFixed);
}

Field hertz(int reg, int box, RegisterForm form) {
    Field field = make(reg, box, form, Scale::divideBy(100), DisplayForm::Plain);
    field.unit = QStringLiteral("Hz");
    return field;
}

Field energy(int reg, int box, bool sticky) {
    Field field =
        withRanges(make(reg, box, RegisterForm::Magnitude31, Scale::energy(), DisplayForm::Fixed),
                   kVoltageRange, kCurrentRange);
    field.sticky = sticky;
    return field;
}

} // namespace power_fields
