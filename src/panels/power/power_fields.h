#pragma once

#include "panels/framework/panel_definition.h"

// The quantities of the power modules' poll blocks, as every power panel decodes them: voltages
// and currents by magnitude, powers and power factors as signed 16-bit values shown with their
// sign, energies as 32-bit counters (bit 31 ignored) scaled by both ranges. Registers are
// numbered from 0 as the modules' register maps count them; boxes are elements of Text3.
namespace power_fields {

inline const QString kVoltageRange = QStringLiteral("Text1");
inline const QString kCurrentRange = QStringLiteral("Text2");

QString box(int index);

Field volts(int reg, int box);
Field amps(int reg, int box);
// Two's complement, shown with its sign: the channels that can carry negative values.
Field signedVolts(int reg, int box);
Field signedAmps(int reg, int box);
Field watts(int reg, int box); // also reactive power: magnitude x U-range x I-range / 10000
Field threePhaseWatts(int reg, int box);
Field powerFactor(int reg, int box);
// Hundredths of a hertz; `form` says whether the sign bit counts.
Field hertz(int reg, int box, RegisterForm form = RegisterForm::Unsigned);
// Decoded even after a failed exchange, from the last reply that arrived in full.
Field energy(int reg, int box, bool sticky = true);

} // namespace power_fields
