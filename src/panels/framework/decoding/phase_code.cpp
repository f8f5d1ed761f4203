/*
 * Turns a measured power factor into a one-byte phase correction code under a PhaseCodeRule.
 * threePhaseCodes applies phaseCode with the default rule to each of three phases and packs the
 * results into a calibration.
 */
#include "panels/framework/decoding/phase_code.h"

#include <cfenv>
#include <cmath>

namespace {

long roundHalfEven(double value) {
    // The rounding mode is forced to nearest-even for nearbyint and then restored, so the caller's
    // floating-point mode is left as it was.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<long>(rounded);
}

bool isByte(long v) {
    return v >= 0 && v <= 255;
}

} // namespace

std::optional<int> phaseCode(double powerFactor, const PhaseCodeRule& rule) {
    // Counts half-steps from the target. With the default rule, 0.7080 gives (0.0009 / 0.00045) *
    // 2 = 4, so v is 24 - 4 = 20.
    const double steps = (powerFactor - rule.target) / rule.resolution * 2;
    // Bounding steps keeps the later conversion to long within range.
    if (!std::isfinite(steps) || std::abs(steps) > 1e6) {
        return std::nullopt;
    }
    const long k = roundHalfEven(steps);
    // Above the target and past the neutral code, the count wraps. For example, k = 26 gives 255 +
    // 24 - 26 = 253, which makeEven then lowers to 252.
    long v = powerFactor > rule.target && k > rule.neutral ? rule.wrap + rule.neutral - k
                                                           : rule.neutral - k;
    if (rule.makeEven && v % 2 != 0) {
        v -= 1;
    }
    v += rule.offset;
    if (!isByte(v)) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<std::array<std::uint8_t, 3>> threePhaseCodes(double a, double b, double c) {
    const auto va = phaseCode(a);
    const auto vb = phaseCode(b);
    const auto vc = phaseCode(c);
    if (!va || !vb || !vc) {
        return std::nullopt;
    }
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(*va + 1),
                                       static_cast<std::uint8_t>(*vb),
                                       static_cast<std::uint8_t>(*vc)};
}
