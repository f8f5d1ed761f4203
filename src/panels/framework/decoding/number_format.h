#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The number-to-text forms the windows show, the lenient reading of what a box holds, and the
// strict parsers for values that go into frames. Decimal point is always ".", whatever the locale.
namespace numfmt {

// General form: the shortest text with at most 15 significant digits, exponent form below
// 1E-04 and from 1E+15 on ("5E-05", "1.5E+15"), "0.0005" as it is. Negative zero shows "0".
QString general(double value);

// The sign column form: a blank before a non-negative value and no zero before the point
// (" 5", "-5", " .5", "-.25", " 1.25"). Digits as in general().
QString signColumn(double value);

// Exactly `decimals` decimals and at least one integer digit: fixed(-12.34, 4) == "-12.3400".
// Rounds halves away from zero on the value's 15-digit decimal form, so 0.00005 gives "0.0001".
// A value that rounds to zero shows without a minus sign.
QString fixed(double value, int decimals);

// fixed() driven by a pattern of the "0.0000" family: "0", "0.0", "0.00", "0.000" ...
// Any other pattern falls back to general().
QString pattern(double value, QStringView form);

// A sign character followed by a magnitude: signedFixed(false, 0.5) == "+0.5000",
// signedFixed(true, 0) == "-0.0000", signedPlain(false, 25.3) == "+25.3",
// signedPlain(true, 0) == "-0". The magnitude's own sign is ignored.
QString signedFixed(bool negative, double magnitude, int decimals = 4);
QString signedPlain(bool negative, double magnitude);

// The numeric value at the start of a text, as range boxes and counters are read: leading
// blanks skipped, then an optional sign, digits with an optional point, an optional exponent.
// "12abc" -> 12, "350ms" -> 350, " -3.5e2x" -> -350, ".5" -> 0.5, "" / "abc" / "1e999" -> 0.
double leadingNumber(QStringView text);

// The whole number a text starts with, after leading blanks and an optional sign: "10 1000Hz"
// -> 10, "5(05H)" -> 5; nullopt when the text does not start with a digit or the number does
// not fit. Combo entries and list rows carry their code this way.
std::optional<qint64> leadingInteger(QStringView text);

// To the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), as send
// periods and calibration codes are rounded.
double roundHalfEven(double value);

// Strict parsers for typed values that go into frames: the whole text (blanks around it
// allowed) must be the number and lie within [min, max]; anything else gives nullopt.
std::optional<qint64> parseInteger(QStringView text, qint64 min, qint64 max);
std::optional<double> parseDecimal(QStringView text);
std::optional<double> parseDecimal(QStringView text, double min, double max);
// 1 to maxDigits hexadecimal digits (either case), nothing else: "6c" -> 0x6C.
std::optional<quint32> parseHex(QStringView text, int maxDigits = 8);

// Hexadecimal renderings, upper case.
QString hexByte(std::uint8_t byte); // "0A"
QString hexCell(std::uint8_t byte); // "A": no leading zero, as reply cells hold bytes
QString hexNumber(quint64 value);   // "40C6FE": no leading zeros
enum class HexSeparator {
    None,    // "0103"
    After,   // "01 03 "
    Before,  // " 01 03"
    Between, // "01 03"
};
QString hexBytes(QByteArrayView bytes, HexSeparator separator);

} // namespace numfmt
