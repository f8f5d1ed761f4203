#pragma once

#include <cstdint>

// The value the analog output modules need in their lock register (0x0027) before they take
// calibration values. A firmware constant, shared by the panel (where the settings store may
// override it) and the simulator.
inline constexpr std::uint16_t kDefaultUnlockValue = 0x55AA;
