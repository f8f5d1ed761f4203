/*
 * Checks the pure conversions of the resistance codes: channelText and channelTextB turn a raw
 * 32-bit channel value into display text for the two module series, and rangeCodeB maps a range
 * box's text to the code written for it.
 */
#include <gtest/gtest.h>

#include "panels/resistance/resistance_codes.h"
#include "support/qt_print.h"

namespace {

using namespace resistance;

// Raw values are hundredths: 0x3039 is 12345, shown as 123.45; the first series reads them signed,
// so 0xFFFFFF9C is -100, shown as -1.
TEST(ResistanceCodes, ChannelTextsOfBothSeries) {
    const struct {
        std::uint32_t raw;
        const char* text;
        const char* textB;
    } cases[] = {
        {0x00003039, "123.45", "123.45"},
        {0xFFFFFFFF, "超量程或断线", "断线"},
        {0x80000000, "-21474836.48", "0"},
        {0x80000100, "-21474833.92", "2.56"}, // the newer series ignores the sign bit
        {0x7FFFFFFF, "21474836.47", "断线"},
        {0xFFFFFF9C, "-1", "21474835.48"},
        {0, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(channelText(c.raw), QString::fromUtf8(c.text)) << std::hex << c.raw;
        EXPECT_EQ(channelTextB(c.raw), QString::fromUtf8(c.textB)) << std::hex << c.raw;
    }
}

TEST(ResistanceCodes, EveryListEntryWritesItsOwnCodeAndReadsBack) {
    const auto& entries = rangeEntriesB();
    ASSERT_EQ(entries.size(), 18u);
    for (const RangeEntry& e : entries) {
        // The 18 entries, each by its text and by its own code as a number.
        EXPECT_EQ(rangeCodeB(QString::fromUtf8(e.text), false), e.code) << e.text;
        // A code read back into a box writes the same code again.
        EXPECT_EQ(rangeCodeB(QString::number(e.code), false), e.code) << e.text;
    }
    EXPECT_EQ(rangeCodeB(QStringLiteral("NTC 10K B=3454"), false), 11);
    EXPECT_EQ(rangeCodeB(QStringLiteral("0.02-10MΩ"), false), 205);
    EXPECT_EQ(rangeCodeB(QStringLiteral("0.02-1MΩ"), false), 206);
}

TEST(ResistanceCodes, OtherTextsWriteChannelOffOnlyWhenChosen) {
    for (const char* text : {"", "PT10", "208", "0", "abc"}) {
        EXPECT_EQ(rangeCodeB(QString::fromUtf8(text), true), kChannelOffCode) << text;
        // With the off option unchecked, any text outside the list gives nothing to write, and
        // that includes bare numbers.
        EXPECT_EQ(rangeCodeB(QString::fromUtf8(text), false), std::nullopt) << text;
    }
}

} // namespace
