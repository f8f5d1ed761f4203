/*
 * Two ways of reading typed numbers: leadingNumber takes whatever digits begin the text, while
 * strictInteger accepts only a whole integer inside given bounds.
 */
#include "shell/typed_number.h"

#include <algorithm>

namespace {

// Far above every 16-bit quantity, far below overflow.
constexpr qint64 kSaturation = 1'000'000'000'000LL;

} // namespace

qint64 leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        // The clamp keeps a long run of digits from overflowing: once the value reaches
        // kSaturation it stays there.
        value = std::min(kSaturation, value * 10 + (c.unicode() - '0'));
    }
    // A lone sign with no digits gives 0, so "-" and "+" read as 0.
    return negative ? -value : value;
}

std::optional<int> strictInteger(const QString& text, int min, int max) {
    const QString trimmed = text.trimmed();
    static const auto isDigits = [](QStringView s) {
        if (s.isEmpty()) {
            return false;
        }
        for (QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
        }
        return true;
    };
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(trimmed).mid(negative ? 1 : 0);
    // Only "-" counts as a sign here, so "+5" is refused; the 12-digit limit keeps toLongLong far
    // from overflow before the range check.
    if (!isDigits(digits) || digits.size() > 12) {
        return std::nullopt;
    }
    // "-7" with bounds [-10, 10] gives -7; " 0042 " gives 42; "4 2" is refused because of the
    // inner blank.
    const qint64 value = (negative ? -1 : 1) * digits.toLongLong();
    if (value < min || value > max) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
