#pragma once

#include <cstdint>

// The bytes the newer resistance modules take in the low byte of their lock register (0x8000)
// to unlock and lock the line-resistance compensation. They must match the module firmware;
// the settings store may override them (section "Calibration", keys "ResistanceUnlock" and
// "ResistanceLock", a byte in decimal or 0x-prefixed hexadecimal).
struct ResistanceLock {
    std::uint8_t unlock;
    std::uint8_t lock;
};

inline constexpr ResistanceLock kDefaultResistanceLock{0xAA, 0x55};

// The pair in force: the stored override where it is a valid byte, the default otherwise.
ResistanceLock resistanceLock();
