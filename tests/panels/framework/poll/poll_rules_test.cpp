// Pure rules of the poll: the clock text and the send period.
#include <gtest/gtest.h>

#include "panels/framework/poll/elapsed_clock.h"
#include "panels/framework/poll/send_period.h"

namespace {

// Each number follows one space with no zero padding, so a two-digit field just widens the text:
// 10, 59, 59 gives " 10: 59: 59".
TEST(ElapsedText, SignColumnWithoutPadding) {
    EXPECT_EQ(elapsedText(0, 1, 5), QStringLiteral(" 0: 1: 5"));
    EXPECT_EQ(elapsedText(1, 2, 5), QStringLiteral(" 1: 2: 5"));
    EXPECT_EQ(elapsedText(10, 59, 59), QStringLiteral(" 10: 59: 59"));
}

// Typed milliseconds round half to even (100.5 to 100, 101.5 to 102), and anything outside 0 to
// 65535 is refused, not clamped. 65535.6 is refused although 65535 is taken.
TEST(SendPeriod, RoundsHalvesToEvenAndRefusesOutOfRange) {
    const struct {
        double typed;
        std::optional<int> ms;
    } cases[] = {
        {350, 350},
        {0, 0},
        {100.5, 100},
        {101.5, 102},
        {99.4, 99},
        {65535, 65535},
        {65535.6, std::nullopt},
        {-1, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendPeriodMs(c.typed), c.ms) << c.typed;
    }
}

// Text is read up to its leading number, with surrounding spaces ignored, so "350ms" gives 350 and
// ".6" rounds to 1. Every refusal leaves ms at 0.
TEST(SendPeriod, ATypedPeriodTakesItsLeadingNumberAndRefusesATextWithoutOne) {
    using Refusal = TypedSendPeriod::Refusal;
    const struct {
        const char* typed;
        int ms;
        Refusal refusal;
    } cases[] = {
        {"350ms", 350, Refusal::None},   {" 100.5 ", 100, Refusal::None},
        {".6", 1, Refusal::None},        {"0", 0, Refusal::None},
        {"abc", 0, Refusal::NotANumber}, {"", 0, Refusal::NotANumber},
        {"-5", 0, Refusal::OutOfRange},  {"70000", 0, Refusal::OutOfRange},
    };
    for (const auto& c : cases) {
        const TypedSendPeriod period = typedSendPeriod(QString::fromUtf8(c.typed));
        EXPECT_EQ(period.refusal, c.refusal) << c.typed;
        EXPECT_EQ(period.ms, c.ms) << c.typed;
    }
}

} // namespace
