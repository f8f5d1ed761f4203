/*
 * Checks two number readers. `leadingNumber` is lenient: it reads whatever number a text starts
 * with. `strictInteger` is strict: it accepts only a whole, bounded integer.
 */
#include <gtest/gtest.h>

#include "shell/typed_number.h"

// Leading spaces and a minus sign are accepted, and reading stops at the first non-digit. A text
// with no digits gives 0. An overlong digit string is capped at 1'000'000'000'000 rather than
// wrapping.
TEST(LeadingNumber, ReadsTheNumberATextStartsWith) {
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"250", 250}, {"12abc", 12}, {"", 0},       {"abc", 0},
        {"  7", 7},   {"-5", -5},    {"5(05H)", 5}, {"99999999999999999999", 1'000'000'000'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// With bounds 0 and 100, surrounding spaces are trimmed. An explicit '+', a fraction, trailing
// letters, empty text, a value outside the bounds or an overflowing value all give nullopt.
TEST(StrictInteger, TakesOnlyAWholeNumberWithinItsBounds) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"20", 20},         {" 100 ", 100},      {"0", 0},
        {"101", std::nullopt}, {"-1", std::nullopt}, {"12abc", std::nullopt},
        {"", std::nullopt}, {"1.5", std::nullopt}, {"+5", std::nullopt},
        {"99999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strictInteger(QString::fromUtf8(c.text), 0, 100), c.value) << c.text;
    }
}
