#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Phase correction codes of the power modules. A module's phase trim is one byte per channel or
// phase: 24 is "no correction", each step of two moves the measured power factor by 0.00045,
// and corrections beyond 24 steps towards a higher factor wrap round from 255 downwards.
namespace power {

inline constexpr int kNeutralPhaseValue = 24;
inline constexpr double kSixtyDegreeFactor = 0.5;
inline constexpr double kFortyFiveDegreeFactor = 0.7071;

// The even phase value that moves `measured` onto `target`. May leave 0..255: the caller
// refuses such a value rather than wrap it into a byte.
int phaseValue(double measured, double target);

// The single-channel calibration at 60° takes a power-factor box only when it reads about one
// half: "0.5...", "+0.5..." or "+0.4...".
bool acceptsSixtyDegreeReading(const QString& powerFactorText);

// The byte a seven-channel module expects for a 60° reading (the phase value less two);
// nullopt when it does not fit a byte.
std::optional<std::uint8_t> sixtyDegreeCode(double powerFactor);

// The three bytes of a three-phase phase calibration from the phase power factors at 45°:
// phase A's byte carries one more than its value. With `phasesAbOnly` (modules with two
// measured phases) phase C is not computed and sends 0. nullopt when a factor is missing or a
// byte would leave 0..255.
std::optional<std::array<std::uint8_t, 3>>
threePhaseCodes(const std::array<std::optional<double>, 3>& powerFactors, bool phasesAbOnly);

// Hand-typed phase bytes: exactly six hexadecimal digits (blanks around are ignored).
std::optional<std::array<std::uint8_t, 3>> manualPhaseCodes(const QString& text);

} // namespace power
