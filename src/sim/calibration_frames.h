#pragma once

#include <QByteArray>
#include <cstdint>

namespace sim {

// How a module's firmware reads the calibration frames of the common layout: address, 0xCE,
// sub-function (0x0A, 0x1A, 0x2A), command, two parameter bytes, CRC.

// The sub-functions of the zero and of the rated-value calibrations (the single-channel ones
// among them).
inline constexpr std::uint8_t kZeroCalibration = 0x0A;
inline constexpr std::uint8_t kRatedCalibration = 0x1A;

// Whether the module takes the frame. A zero, rated-value or channel command must end with the
// guard pair, the initial phase value and a channel's phase code with the second guard byte, and
// a command the module does not know is no command; the module says nothing to any of them.
// Frames of other layouts are left to the module kinds that speak them.
bool takesCalibrationFrame(const QByteArray& frame);

// A phase correction code as half-steps of the correction (positive: the power factor read
// high): the neutral code 24 is none, codes below it count down, codes above it count up to
// the middle of the byte, and the highest codes wrap from 255.
int phaseHalfSteps(std::uint8_t code);

} // namespace sim
