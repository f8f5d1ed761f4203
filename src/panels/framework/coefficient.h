#pragma once

#include <QString>
#include <optional>

class Prompter;

// The host-computed calibration coefficient: rated / measured with 22 fraction bits.
enum class CoefficientQuestion { None, SignalLow, SignalHigh, WithinAccuracy };

// What the technician is asked before the coefficient is computed.
CoefficientQuestion coefficientQuestion(double measured, double rated);

// The integer part of rated / measured * 4194304 in upper-case hexadecimal without leading
// zeros. Nothing when the ratio has no value or does not fit six digits (the frame carries the
// top 16 of 24 bits), or is not positive.
std::optional<QString> coefficientHex(double measured, double rated);

// The interactive computation: asks the plausibility questions (Retry repeats the question),
// returns the coefficient text, or "0" when the calibration is abandoned.
QString VItoverifyhex(double measured, double rated, Prompter& prompter);

// The two frame bytes of a coefficient text: its top 16 of 24 bits, the text taken as six
// digits with leading zeros. Nothing when the text is no hexadecimal number of at most six digits.
std::optional<std::pair<std::uint8_t, std::uint8_t>> coefficientBytes(const QString& hex);
