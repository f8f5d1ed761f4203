#include "panels/framework/poll/send_period.h"

#include <cfenv>
#include <cmath>

std::optional<int> sendPeriodMs(double typed) {
    if (!std::isfinite(typed)) {
        return std::nullopt;
    }
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(typed);
    std::fesetround(previous);
    if (rounded < 0 || rounded > 65535) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}
