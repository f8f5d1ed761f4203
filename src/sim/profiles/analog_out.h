#pragma once

#include <cstdint>
#include <vector>

#include "sim/profile.h"

namespace sim {

// The ten-channel analog output modules: ten output values at 0x0000, the calibration lock at
// 0x0027 followed by ten calibration values, and the output type register at 0x0057 (0x30 and
// the type code). Calibration values take writes only while the lock holds the unlock value.
std::vector<Profile> analogOutProfiles();

namespace analog_out_module {

inline constexpr std::uint16_t kOutputs = 0x0000;
inline constexpr int kChannelCount = 10;
inline constexpr std::uint16_t kLock = 0x0027;
inline constexpr std::uint16_t kCalibration = 0x0028;
inline constexpr std::uint16_t kType = 0x0057;

} // namespace analog_out_module
} // namespace sim
