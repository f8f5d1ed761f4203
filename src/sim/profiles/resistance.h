#pragma once

#include <cstdint>
#include <vector>

#include "sim/profile.h"

namespace sim {

// The resistance modules: 16 channels of signed 32-bit hundredths of an ohm with a range code at
// 0x0085 ("resistance"), and the newer 8-channel series ("resistance-b") with line-resistance
// compensation, per-channel range or sensor codes, common point, segmenting and a lock register
// that must hold the unlock value before the compensation takes a write.
std::vector<Profile> resistanceProfiles();

namespace resistance_module {

inline constexpr std::uint16_t kChannels = 0x0000;
inline constexpr std::uint16_t kSpeed = 0x0081;
inline constexpr std::uint16_t kRange = 0x0085; // the segmenting switch on the newer series
inline constexpr std::uint16_t kCommonPoint = 0x0089;
inline constexpr std::uint16_t kRangeCodes = 0x0200;
inline constexpr std::uint16_t kCompensation = 0x02E0;
inline constexpr std::uint16_t kLock = 0x8000;
inline constexpr std::uint16_t kUnlockValue = 0x00AA; // the firmware's unlock byte
inline constexpr std::uint32_t kOverRange = 0xFFFFFFFF;
inline constexpr std::uint32_t kOpenInputB = 0x7FFFFFFF;

// Holds channel `channel` (from 1) at a raw 32-bit value; it no longer moves.
void pinChannel(Module& module, int channel, std::uint32_t raw);

} // namespace resistance_module
} // namespace sim
