#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "panels/framework/decoding/phase_code.h"

// The phase calibration of the single-phase channels at a 60° bench angle, where a correct
// channel reads a power factor of one half.
namespace sixty_degree {

// The seven-channel firmware counts its trim two below the other modules'.
inline constexpr PhaseCodeRule kRule{.target = 0.5, .offset = -2};

inline const QString kNotAtSixty =
    QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！");

// A power-factor box is taken only when it reads about one half: "0.5...", "+0.5..." or
// "+0.4...".
bool acceptsReading(const QString& powerFactorText);
// The same, and when the reading is not taken the technician is told to drive 60° (kNotAtSixty).
bool confirmReading(const QString& powerFactorText);

// The byte the seven-channel module expects: the phase code at 60° less two; nothing when it
// does not fit a byte.
std::optional<std::uint8_t> code(double powerFactor);

} // namespace sixty_degree
