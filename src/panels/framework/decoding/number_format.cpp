#include "panels/framework/decoding/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numfmt {

namespace {

// Precision for the to_chars calls. scaledDigits asks for one less because scientific precision
// counts only the digits after the point.
constexpr int kSignificantDigits = 15;

QString nonFinite(double value) {
    // Shared by the display forms so NaN and infinities read the same everywhere. A NaN never
    // shows a sign, because the comparison below is false for it.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int hexDigit(QChar c) {
    if (isAsciiDigit(c)) {
        return c.unicode() - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    return -1;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Length of the decimal number at the start of `text` (sign, digits, point, exponent), 0 when
// none is there. The exponent counts only with at least one digit after it.
qsizetype numberPrefixLength(QStringView text) {
    // Worked cases: "-3.5e2x" gives 6. "1e" and "1e+" give 1 because the exponent has no digit.
    // "." and "+" give 0, and ".5" gives 2.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or point alone is not a number, so nothing is consumed.
    if (digits == 0) {
        return 0;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            ++j;
        }
        if (j < n && isAsciiDigit(text[j])) {
            while (j < n && isAsciiDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

// Converts a text already known to be a well-formed decimal number; nullopt when it overflows.
std::optional<double> toDouble(QStringView number) {
    std::string ascii = number.toString().toStdString();
    if (!ascii.empty() && ascii.front() == '+') {
        ascii.erase(0, 1); // from_chars takes no plus sign
    }
    double value = 0;
    // from_chars reports out-of-range input as an error. A partial read or a non-finite result is
    // refused as well, so "1e999" becomes nullopt.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The decimal digits of value * 10^decimals, rounded half away from zero on the 15 significant
// digits of `magnitude` (a finite value >= 0).
std::string scaledDigits(double magnitude, int decimals) {
    // Zero is handled apart because there is no digit to place and round.
    if (magnitude == 0) {
        return "0";
    }
    char buffer[64];
    // Scientific form gives exactly 15 significant digits and an exponent. For example, 12.34
    // becomes "1.23400000000000e+01", which is read as digits "123400000000000" and exponent 1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));
    // For 12.34 with decimals 4, keep is 1 + 1 + 4 = 6. That leaves "123400", and fixed() later
    // places the point to make "12.3400".
    const int keep = exponent + 1 + decimals; // digits left of the rounding position
    // The whole value lies below the rounding position. For 0.000001 with decimals 4, keep is -6 +
    // 1 + 4 = -1.
    if (keep < 0) {
        return "0";
    }
    bool roundUp = false;
    if (keep < static_cast<int>(digits.size())) {
        // Only the first dropped digit decides the rounding. For 0.00005 with decimals 4, keep is
        // 0 and that digit is '5', so every digit is dropped and the carry below yields "1".
        roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
    } else {
        digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
    }
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        // The carry runs through trailing nines. For 9.99995 with decimals 4, "99999" becomes
        // "00000" and a leading 1 is added, which gives "10.0000".
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    // The text is empty when keep was 0 and there was no carry.
    return digits.empty() ? "0" : digits;
}

QChar signCharacter(bool negative) {
    return negative ? u'-' : u'+';
}

} // namespace

QString general(double value) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    if (value == 0) {
        return QStringLiteral("0"); // also for negative zero
    }
    char buffer[64];
    // Writes at most 15 significant digits in fixed or exponent form, as printf's %g would.
    // toUpper makes "5e-05" into "5E-05".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, kSignificantDigits);
    return QString::fromLatin1(buffer, result.ptr - buffer).toUpper();
}

QString signColumn(double value) {
    if (!std::isfinite(value)) {
        const QString text = nonFinite(value);
        // Non-finite values keep the same column: " NaN", " Inf", "-Inf".
        return text.startsWith(u'-') ? text : u' ' + text;
    }
    QString digits = general(std::fabs(value));
    // Only a leading "0." loses its zero, so 0.25 becomes ".25" while 10.5 is unchanged.
    if (digits.startsWith(QLatin1String("0."))) {
        digits.remove(0, 1);
    }
    return (value < 0 ? u'-' : u' ') + digits;
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    // Negative decimals are treated as zero.
    decimals = std::max(decimals, 0);
    std::string digits = scaledDigits(std::fabs(value), decimals);
    // Checked before padding, so a value that rounds to all zeros prints without a minus. For
    // example, -0.00001 at 4 decimals prints "0.0000".
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    // Pads so that at least one digit stands before the point. With decimals 4, digits "1" become
    // "00001" and then "0.0001".
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    if (decimals > 0) {
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    QString text = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    return value < 0 && !isZero ? u'-' + text : text;
}

QString pattern(double value, QStringView form) {
    // Only the exact form "0", or "0." followed by one or more zeros, maps to fixed(). "0.",
    // "0.0#" and "#.00" all fall back to general().
    if (form == u"0") {
        return fixed(value, 0);
    }
    if (form.size() < 3 || !form.startsWith(u"0.")) {
        return general(value);
    }
    for (QChar c : form.mid(2)) {
        if (c != u'0') {
            return general(value);
        }
    }
    // The decimals are the zeros after "0.", so "0.000" gives 3.
    return fixed(value, static_cast<int>(form.size() - 2));
}

QString signedFixed(bool negative, double magnitude, int decimals) {
    // The sign comes from `negative` and not from the magnitude, so a zero can show "-".
    return signCharacter(negative) + fixed(std::fabs(magnitude), decimals);
}

QString signedPlain(bool negative, double magnitude) {
    return signCharacter(negative) + general(std::fabs(magnitude));
}

double leadingNumber(QStringView text) {
    qsizetype start = 0;
    // Only space, tab, CR and LF are skipped. Any other leading white space ends the read with 0.
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    const QStringView rest = text.mid(start);
    const qsizetype length = numberPrefixLength(rest);
    if (length == 0) {
        return 0;
    }
    // A text with no number and a number that overflows both read as 0, the same as "0".
    return toDouble(rest.left(length)).value_or(0);
}

double roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    // This also works for negatives because floor moves downward. For -2.5, floor is -3 and the
    // fraction is 0.5; -3 is odd, so the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2) != 0)) {
        return floor + 1;
    }
    return floor;
}

std::optional<qint64> leadingInteger(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    qsizetype end = start;
    // Only the sign and the digit run after it are cut out, and the rest of the text is ignored.
    // parseInteger then refuses a run with no digit, such as "abc" or "-".
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-')) {
        ++end;
    }
    while (end < text.size() && isAsciiDigit(text[end])) {
        ++end;
    }
    return parseInteger(text.mid(start, end - start), std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max());
}

std::optional<qint64> parseInteger(QStringView text, qint64 min, qint64 max) {
    const QStringView trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(u'-');
    // At most one sign is allowed, so "+-5" and "1 2" fail the digit check.
    const QStringView digits = negative || trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit)) {
        return std::nullopt;
    }
    // Parsed with its sign so that the most negative value still fits.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(digits.size()) + 1);
    if (negative) {
        ascii.push_back('-');
    }
    for (QChar c : digits) {
        ascii.push_back(static_cast<char>(c.unicode())); // ASCII digits, checked above
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars reports a value beyond qint64 as an error, which becomes nullopt before the range
    // check.
    if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseDecimal(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // The decimal grammar must cover the whole trimmed text. So "12abc" and "1e" are refused here,
    // although leadingNumber reads them as 12 and 1.
    if (trimmed.isEmpty() || numberPrefixLength(trimmed) != trimmed.size()) {
        return std::nullopt;
    }
    return toDouble(trimmed);
}

std::optional<double> parseDecimal(QStringView text, double min, double max) {
    const auto value = parseDecimal(text);
    // Both bounds are inclusive.
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<quint32> parseHex(QStringView text, int maxDigits) {
    // The limit of 8 digits keeps the result within quint32, so the shifts below lose no bits.
    // maxDigits can only narrow that limit.
    if (text.isEmpty() || text.size() > maxDigits || text.size() > 8) {
        return std::nullopt;
    }
    quint32 value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // Each digit shifts in four bits: "6c" gives 0x6 and then 0x6C.
        value = value << 4 | static_cast<quint32>(digit);
    }
    return value;
}

QString hexByte(std::uint8_t byte) {
    // Pads one-digit bytes with a zero, so 10 gives "0A".
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

QString hexCell(std::uint8_t byte) {
    return QString::number(byte, 16).toUpper();
}

QString hexNumber(quint64 value) {
    return QString::number(value, 16).toUpper();
}

QString hexBytes(QByteArrayView bytes, HexSeparator separator) {
    QString text;
    // Three characters per byte covers the widest forms: two digits and one blank.
    text.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString digits = hexByte(static_cast<std::uint8_t>(bytes[i]));
        switch (separator) {
        case HexSeparator::None:
            text += digits;
            break;
        case HexSeparator::After:
            text += digits + u' ';
            break;
        case HexSeparator::Before:
            text += u' ' + digits;
            break;
        case HexSeparator::Between:
            // A blank goes before every byte except the first, so the text has no blank at either
            // end.
            text += (i == 0 ? QString() : QStringLiteral(" ")) + digits;
            break;
        }
    }
    return text;
}

} // namespace numfmt
