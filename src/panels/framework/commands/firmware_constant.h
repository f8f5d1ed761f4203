#pragma once

#include <optional>

// Firmware constants (guard bytes, unlock values) that the settings store may override, in
// section "Calibration", as a decimal or 0x-prefixed hexadecimal value.
// The stored value of `key` when it is a number from 0 to `max`; nullopt otherwise.
std::optional<int> storedFirmwareConstant(const char* key, int max);
