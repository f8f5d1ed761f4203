#pragma once

#include <cstdint>

#include "link/analog_out_unlock.h"

// The value the analog output modules need in their lock register before they take calibration
// values, kDefaultUnlockValue unless the settings store overrides it (section "Calibration", key
// "AnalogOutUnlock", a 16-bit value in decimal or 0x-prefixed hexadecimal) for a firmware that
// differs: the stored override where it is a valid 16-bit value, the default otherwise.
std::uint16_t analogOutUnlockValue();
