/*
 * Tests numfmt, which turns doubles into display text and reads numbers back from typed text. Each
 * table pairs an input with the exact expected string or optional and prints the input on failure.
 * The formatting side covers the 15-digit general form, the sign column, fixed-decimal patterns
 * and hex renderings. The parsing side sets lenient readers of leading text against strict parsers
 * that give nullopt on anything extra.
 */
#include <gtest/gtest.h>

#include "panels/framework/decoding/number_format.h"
#include "support/qt_print.h"

#include <cmath>
#include <limits>

namespace {

using namespace numfmt;

struct TextCase {
    double value;
    const char* expected;
};

// 0.1 + 0.2 shows as 0.3 because only 15 significant digits are kept. Below 0.0001, and from 1e15
// up, the text switches to a mantissa with E, a sign and two exponent digits. 123456789012345
// still fits in 15 digits and prints whole.
TEST(NumberFormat, GeneralIsShortestWithFifteenDigits) {
    const TextCase cases[] = {
        {250, "250"},
        {0.0005, "0.0005"},
        {5.0 * 1 / 10000, "0.0005"},
        {0.00005, "5E-05"},
        {1.5e-7, "1.5E-07"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {25.3, "25.3"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456789.0, "1.23456789012346E+18"},
        {std::numeric_limits<double>::infinity(), "Inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(general(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

// A non-negative value gets a blank where the minus would go, and the 0 before the point is
// dropped: 0.5 gives " .5". Negative zero counts as non-negative.
TEST(NumberFormat, SignColumnHasBlankForNonNegativeAndNoLeadingZero) {
    const TextCase cases[] = {
        {5, " 5"},       {-5, "-5"}, {0.5, " .5"}, {-0.25, "-.25"}, {1, " 1"},
        {1.25, " 1.25"}, {0, " 0"},  {-0.0, " 0"}, {65, " 65"},     {0.00005, " 5E-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signColumn(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

// The zeros after the point set the number of decimals, and ties round away from zero: 2.5 with
// "0" gives 3. A result that rounds to zero loses its minus, and 1e20 prints in full with no
// exponent.
TEST(NumberFormat, PatternFamily) {
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {0.5, "0.0000", "0.5000"},
        {-12.34, "0.0000", "-12.3400"},
        {250, "0.0000", "250.0000"},
        {0, "0.0000", "0.0000"},
        {0.00005, "0.0000", "0.0001"}, // halves away from zero
        {0.00004, "0.0000", "0.0000"},
        {-0.00004, "0.0000", "0.0000"}, // no minus on a zero result
        {1.00005, "0.0000", "1.0001"},  // rounded on its decimal form, not its binary one
        {9.99995, "0.0000", "10.0000"},
        {123.456, "0.00", "123.46"},
        {-0.125, "0.00", "-0.13"},
        {0.0005, "0.000", "0.001"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1e20, "0.00", "100000000000000000000.00"},
        {0.25, "#.##", "0.25"}, // not of the family: general form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
    }
    EXPECT_EQ(fixed(1.5, 3), "1.500");
}

// The sign comes from the bool, not the value, so true with 0 keeps "-". signedFixed defaults to
// four decimals, and signedPlain writes the general form after the sign.
TEST(NumberFormat, SignedForms) {
    EXPECT_EQ(signedFixed(false, 0.5), "+0.5000");
    EXPECT_EQ(signedFixed(true, 12.34), "-12.3400");
    EXPECT_EQ(signedFixed(true, 0), "-0.0000"); // negative zero keeps its sign
    EXPECT_EQ(signedFixed(false, 1.5, 3), "+1.500");
    EXPECT_EQ(signedPlain(false, 25.3), "+25.3");
    EXPECT_EQ(signedPlain(true, 12.5), "-12.5");
    EXPECT_EQ(signedPlain(true, 0), "-0");
    EXPECT_EQ(signedPlain(false, 3276.7), "+3276.7");
}

// leadingNumber reads the longest number at the start, after blanks, and ignores the rest. No
// number, a lone sign or point, or an overflow such as 1e999 gives 0. An unfinished exponent is
// dropped, so "1e+" gives 1, and "0x10" stops at the x.
TEST(NumberFormat, LeadingNumberReadsWhatStartsTheText) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12abc", 12},  {"", 0},         {"abc", 0},    {" -3.5e2x", -350},
        {"350ms", 350}, {".5", 0.5},     {"-.5", -0.5}, {"1e", 1},
        {"1e+", 1},     {"1.2.3", 1.2},  {"+7", 7},     {"  10000", 10000},
        {"\t42", 42},   {"5   ", 5},     {"-", 0},      {".", 0},
        {"1e999", 0},   {"2E-3", 0.002}, {"0x10", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// The whole trimmed text must be an integer of ASCII digits with an optional sign, inside [min,
// max]. Overflow and digits of other scripts give nullopt, while the qint64 minimum itself parses.
TEST(NumberFormat, StrictIntegerParse) {
    const struct {
        const char* text;
        qint64 min, max;
        std::optional<qint64> expected;
    } cases[] = {
        {"254", 0, 254, 254},
        {"255", 0, 254, std::nullopt},
        {" 7 ", 0, 254, 7},
        {"+3", 0, 10, 3},
        {"-5", -10, 10, -5},
        {"-1", 0, 10, std::nullopt},
        {"7a", 0, 254, std::nullopt},
        {"350ms", 0, 65535, std::nullopt},
        {"1.0", 0, 10, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"-", 0, 10, std::nullopt},
        {"1 2", 0, 100, std::nullopt},
        {"99999999999999999999", 0, std::numeric_limits<qint64>::max(), std::nullopt},
        {"\u0663", 0, 10, std::nullopt}, // a digit of another script
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), 0,
         std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInteger(QString::fromUtf8(c.text), c.min, c.max), c.expected) << c.text;
    }
}

// Ties go to the even neighbour. EXPECT_EQ treats −0.0 and 0.0 as equal, so the −0.4 case checks
// the value, not the sign.
TEST(NumberFormat, RoundHalfEven) {
    const std::pair<double, double> cases[] = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2},   {-3.5, -4}, {0.5, 0},     {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.4, -0.0}, {350, 350}, {-32.0, -32},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundHalfEven(value), expected) << value;
    }
}

// Reads a signed integer at the start, after blanks, up to the first non-digit, so "5(05H)" gives
// 5. No digits or an overflow give nullopt.
TEST(NumberFormat, LeadingInteger) {
    const struct {
        const char* text;
        std::optional<qint64> expected;
    } cases[] = {
        {"10 1000Hz", 10},    {"0 2.5Hz", 0},      {"5(05H)", 5},
        {" 250(0FAH)", 250},  {"-3x", -3},         {"", std::nullopt},
        {"x1", std::nullopt}, {"-", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Unlike leadingNumber, the whole trimmed text must be the number: trailing letters, a second
// point, a comma, inf, nan or an overflow give nullopt. The three-argument form also rejects
// values outside its bounds.
TEST(NumberFormat, StrictDecimalParse) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"247", 247.0},
        {"-0.5", -0.5},
        {" 1e3 ", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"12abc", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDecimal(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(parseDecimal(u"0.7071", 0, 1), 0.7071);
    EXPECT_EQ(parseDecimal(u"1.5", 0, 1), std::nullopt);
}

// Needs exactly the given count of hex digits, in either case; more, fewer, a blank or a non-hex
// character give nullopt.
TEST(NumberFormat, HexParse) {
    EXPECT_EQ(parseHex(u"6C", 2), 0x6Cu);
    EXPECT_EQ(parseHex(u"7b", 2), 0x7Bu);
    EXPECT_EQ(parseHex(u"40C6FE", 6), 0x40C6FEu);
    EXPECT_EQ(parseHex(u"123", 2), std::nullopt);
    EXPECT_EQ(parseHex(u"G1", 2), std::nullopt);
    EXPECT_EQ(parseHex(u"", 2), std::nullopt);
    EXPECT_EQ(parseHex(u" 1", 2), std::nullopt);
}

// hexByte pads to two uppercase digits. hexCell and hexNumber drop leading zeros but keep a lone
// 0. hexBytes puts a blank after, before or between the bytes, or none at all.
TEST(NumberFormat, HexRenderings) {
    EXPECT_EQ(hexByte(0x0A), "0A");
    EXPECT_EQ(hexByte(0xFF), "FF");
    EXPECT_EQ(hexCell(0x07), "7");
    EXPECT_EQ(hexCell(0x00), "0");
    EXPECT_EQ(hexCell(0x3F), "3F");
    EXPECT_EQ(hexNumber(0x40C6FE), "40C6FE");
    EXPECT_EQ(hexNumber(0), "0");

    const QByteArray bytes("\x01\x03\x10\xAB", 4);
    EXPECT_EQ(hexBytes(bytes, HexSeparator::After), "01 03 10 AB ");
    EXPECT_EQ(hexBytes(bytes, HexSeparator::Before), " 01 03 10 AB");
    EXPECT_EQ(hexBytes(bytes, HexSeparator::Between), "01 03 10 AB");
    EXPECT_EQ(hexBytes(bytes, HexSeparator::None), "010310AB");
    EXPECT_EQ(hexBytes({}, HexSeparator::After), "");
}

} // namespace
