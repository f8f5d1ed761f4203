#pragma once

#include "panels/framework/window/panel_definition.h"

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
// Magnitude x U-range x I-range / 10000; reactive and apparent power alike, by `quantity`.
Field watts(int reg, int box, Quantity quantity = Quantity::ActivePower);
Field threePhaseWatts(int reg, int box, Quantity quantity = Quantity::ActivePower);
Field powerFactor(int reg, int box);
// Hundredths of a hertz; `form` says whether the sign bit counts.
Field hertz(int reg, int box, RegisterForm form = RegisterForm::Unsigned);
// Decoded even after a failed exchange, from the last reply that arrived in full.
Field energy(int reg, int box, bool sticky = true, Quantity quantity = Quantity::ActiveEnergy);
// The state of the switch inputs, unscaled.
Field switchInput(int reg, int box);

// The four energy totals of the meters, in register order: +kWh, +kvarh, -kWh, -kvarh.
Quantity totalEnergy(int index);
// The four totals as energy() decodes them, two registers each from `reg`, in boxes from `box`.
void addTotalEnergies(ReadBlock& block, int reg, int box);

} // namespace power_fields
