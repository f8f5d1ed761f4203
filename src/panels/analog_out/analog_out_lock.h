#pragma once

#include <cstdint>

// The value the analog output modules need in their lock register (0x0027) before they take
// calibration values. It must match the module firmware; the settings store may override it
// (section "Calibration", key "AnalogOutUnlock", a 16-bit value in decimal or 0x-prefixed
// hexadecimal) for a firmware that differs.
inline constexpr std::uint16_t kDefaultUnlockValue = 0x55AA;

// The value in force: the stored override where it is a valid 16-bit value, the default
// otherwise.
std::uint16_t analogOutUnlockValue();
