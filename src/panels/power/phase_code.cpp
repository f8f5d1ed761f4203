/*
 * Turns measured power factors into the phase-trim bytes the power modules take. phaseValue counts
 * how many 0.00045 steps separate a reading from its target and maps them around the neutral value
 * 24, wrapping large upward corrections from 255. The 60° and three-phase helpers shift that value
 * and refuse anything outside a byte. manualPhaseCodes takes typed bytes instead of computing
 * them.
 */
#include "panels/power/phase_code.h"

#include <QRegularExpression>
#include <cmath>

namespace power {

namespace {

constexpr double kHalfStep = 0.00045;
// Values past 24 steps above the target wrap round from 255, not 256: the firmware's table.
constexpr int kWrapBase = 255 + kNeutralPhaseValue;

int halfSteps(double deviation) {
    // Halves go to the even neighbour, as the module's own calibration tool rounded them.
    return static_cast<int>(std::nearbyint(deviation / kHalfStep * 2));
}

bool fitsByte(int value) {
    return value >= 0 && value <= 255;
}

} // namespace

int phaseValue(double measured, double target) {
    // Trace: measured 0.5018 against target 0.5 gives 0.0018 / 0.00045 × 2 = 8 steps, so the value
    // is 24 − 8 = 16; measured 0.4991 gives −4 steps and 28.
    const int steps = halfSteps(measured - target);
    // The wrap applies only when the reading is above the target and more than 24 steps away: 28
    // steps give 279 − 28 = 251, made even to 250 below.
    int value = (measured > target && steps > kNeutralPhaseValue) ? kWrapBase - steps
                                                                  : kNeutralPhaseValue - steps;
    // An odd value drops to the even one below, negatives too: −3 % 2 is −1, so −3 becomes −4,
    // which the callers then refuse.
    if (value % 2 != 0) {
        --value;
    }
    return value;
}

bool acceptsSixtyDegreeReading(const QString& powerFactorText) {
    return powerFactorText.startsWith(QStringLiteral("0.5")) ||
           powerFactorText.startsWith(QStringLiteral("+0.5")) ||
           powerFactorText.startsWith(QStringLiteral("+0.4"));
}

std::optional<std::uint8_t> sixtyDegreeCode(double powerFactor) {
    // A reading of exactly 0.5 gives 24 − 2 = 22.
    const int code = phaseValue(powerFactor, kSixtyDegreeFactor) - 2;
    if (!fitsByte(code)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(code);
}

std::optional<std::array<std::uint8_t, 3>>
threePhaseCodes(const std::array<std::optional<double>, 3>& powerFactors, bool phasesAbOnly) {
    std::array<std::uint8_t, 3> codes{0, 0, 0};
    const int phases = phasesAbOnly ? 2 : 3;
    // With phasesAbOnly the loop stops before phase C, so a missing phase C factor does not fail
    // the result.
    for (int phase = 0; phase < phases; ++phase) {
        if (!powerFactors[phase]) {
            return std::nullopt;
        }
        // Phase A's +1 makes its byte odd, e.g. a value of 16 is sent as 17.
        const int value =
            phaseValue(*powerFactors[phase], kFortyFiveDegreeFactor) + (phase == 0 ? 1 : 0);
        if (!fitsByte(value)) {
            return std::nullopt;
        }
        codes[phase] = static_cast<std::uint8_t>(value);
    }
    return codes;
}

std::optional<std::array<std::uint8_t, 3>> manualPhaseCodes(const QString& text) {
    static const QRegularExpression kSixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    const QString digits = text.trimmed();
    if (!kSixHexDigits.match(digits).hasMatch()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 3> codes{};
    for (int i = 0; i < 3; ++i) {
        // Each pair of digits becomes one byte, e.g. "1A2B3C" gives 0x1A, 0x2B, 0x3C.
        codes[i] = static_cast<std::uint8_t>(digits.mid(2 * i, 2).toUInt(nullptr, 16));
    }
    return codes;
}

} // namespace power
