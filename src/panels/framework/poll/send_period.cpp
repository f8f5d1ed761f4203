/*
 * Turns a typed send period into a poll interval: the text must start with a number, which is
 * rounded to whole milliseconds and kept only within 0..65535.
 */
#include "panels/framework/poll/send_period.h"

#include <cfenv>
#include <cmath>

#include "panels/framework/decoding/number_format.h"

std::optional<int> sendPeriodMs(double typed) {
    if (!std::isfinite(typed)) {
        return std::nullopt;
    }
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int previous = std::fegetround();
    // Setting the mode here and restoring it afterwards makes 2.5 round to 2 and 3.5 to 4 whatever
    // mode the caller had, and leaves the caller's mode unchanged.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(typed);
    std::fesetround(previous);
    if (rounded < 0 || rounded > 65535) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

TypedSendPeriod typedSendPeriod(const QString& typed) {
    const QString trimmed = typed.trimmed();
    // ".5" passes this check without a leading integer, then rounds half to even, giving 0.
    if (!numfmt::leadingInteger(trimmed) && !trimmed.startsWith(QLatin1Char('.'))) {
        return {0, TypedSendPeriod::Refusal::NotANumber};
    }
    const auto ms = sendPeriodMs(numfmt::leadingNumber(typed));
    if (!ms) {
        return {0, TypedSendPeriod::Refusal::OutOfRange};
    }
    return {*ms, TypedSendPeriod::Refusal::None};
}
