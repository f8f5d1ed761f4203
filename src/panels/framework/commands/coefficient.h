#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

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

// The four digits a coefficient sends: its top 16 of 24 bits, the text taken as six digits with
// leading zeros (so a ratio below 0.25 is not read as four times too large).
QString coefficientWord(const QString& coefficient);

// The two frame bytes of a four-digit coefficient word ("40C6" -> 40, C6); nothing when the text
// is not exactly four hexadecimal digits.
std::optional<std::pair<std::uint8_t, std::uint8_t>> wordBytes(const QString& word);
