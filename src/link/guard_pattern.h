#pragma once

#include <array>
#include <cstdint>

// The three-byte guard pattern that the power modules with a calibration set of their own
// expect in their vendor frames (the whole pattern for the all-rated-values command, its first
// two bytes ahead of a command byte otherwise). A firmware constant, shared by the panels and
// the simulator.
inline constexpr std::array<std::uint8_t, 3> kGuardPattern{0x5A, 0xA5, 0xC3};
