#pragma once

#include <cstdint>
#include <vector>

#include "sim/profile.h"

namespace sim {

// The 8/16-channel thermocouple and resistance-thermometer modules: sixteen channel
// temperatures in tenths of a degree (sign-magnitude, or two's complement on the "TI" module),
// the cold junction of the thermocouple modules, the sampling speed code at 0x0081 and one
// sensor type code per channel at 0x0200.
std::vector<Profile> temperatureProfiles();

namespace temperature_module {

inline constexpr std::uint16_t kChannels = 0x0000;
inline constexpr int kChannelCount = 16;
inline constexpr std::uint16_t kColdJunction = 0x0040;
inline constexpr std::uint16_t kColdJunctionTwosComplement = 0x2120;
inline constexpr std::uint16_t kSpeed = 0x0081;
inline constexpr std::uint16_t kSensorTypes = 0x0200;
inline constexpr std::uint16_t kOpenInput = 0x7FFF;
inline constexpr std::uint16_t kChannelFault = 0x8000;

// Holds channel `channel` (1..16) at a raw register value (a temperature, the open-input or the
// fault code); it no longer drifts.
void pinChannel(Module& module, int channel, std::uint16_t raw);

} // namespace temperature_module
} // namespace sim
