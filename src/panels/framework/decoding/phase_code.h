#pragma once

#include <array>
#include <cstdint>
#include <optional>

// A phase correction code from a measured power factor: k half-steps of `resolution` away from
// the target (rounded, halves to even), counted down from the neutral code; above the target
// past the neutral code the count wraps from `wrap`. The modules take even codes only.
struct PhaseCodeRule {
    double target = 0.7071; // power factor at 45 degrees
    int neutral = 24;
    double resolution = 0.00045;
    int wrap = 255;
    bool makeEven = true;
    int offset = 0; // added to the even code before it must fit a byte (firmware that counts lower)
};

// The code, or nothing when the power factor is no number or the code leaves 0..255.
std::optional<int> phaseCode(double powerFactor, const PhaseCodeRule& rule = {});

// The three bytes of a three-phase phase calibration (phase A's code plus one, B, C), or
// nothing when any of them is refused (codes are even, so phase A's plus one stays a byte).
std::optional<std::array<std::uint8_t, 3>> threePhaseCodes(double a, double b, double c);
