#pragma once

#include <cstdint>

#include "link/modbus_frame.h"

// The two guard bytes that close most calibration frames. They must match the module firmware;
// the settings store may override them (section "Calibration", keys "GuardFirst" and
// "GuardSecond", a byte value in decimal or 0x-prefixed hexadecimal) for a firmware that differs.
struct GuardPair {
    std::uint8_t first;
    std::uint8_t second;
};

inline constexpr GuardPair kDefaultGuardPair{modbus::kFirmwareGuardFirst,
                                             modbus::kFirmwareGuardSecond};

// The pair in force: the stored override where it is a valid byte, the default otherwise.
GuardPair calibrationGuard();
