/*
 * Checks the analog-output type helpers: which type a model's last character selects, that type
 * codes and indices map both ways, how a calibration value is rounded from a type's default and a
 * reading, and how a 16-bit lock value is written in hex.
 */
#include <gtest/gtest.h>

#include "panels/analog_out/analog_out_types.h"

using namespace analog_out;

namespace {

TEST(AnalogOutTypes, ModelEndingChoosesTheType) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"H03859", 0},      {"H03853", 1}, {"H03858", 2}, {"H03857", 3}, {"H03850", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [model, index] : cases) {
        EXPECT_EQ(typeIndexForModel(model), index) << model;
    }
    EXPECT_EQ(outputTypes()[0].defaultValue, 5000);
    EXPECT_EQ(outputTypes()[2].defaultValue, 10000);
}

TEST(AnalogOutTypes, TypeCodesMapBothWays) {
    for (int index = 0; index < kTypeCount; ++index) {
        EXPECT_EQ(typeIndexForCode(outputTypes()[static_cast<std::size_t>(index)].code), index);
    }
    EXPECT_EQ(typeIndexForCode(0x30), std::nullopt);
    EXPECT_EQ(typeIndexForCode(0x35), std::nullopt);
}

TEST(AnalogOutTypes, CalibrationValues) {
    struct Case {
        int defaultValue, measured, expected;
    };
    // The expected values fit three rules. For a 20000 default the result is 20000 minus half the
    // reading, for 10000 it is half the reading, and for 5000 it is the reading itself. Halves go
    // to the even neighbour, so 19993 gives 10003.5, kept at 10004, and a reading of 1 at 10000
    // gives 0.5, dropped to 0.
    const Case cases[] = {
        {20000, 19990, 10005}, {20000, 20000, 10000}, {20000, 19991, 10004}, // halves to even
        {20000, 19993, 10004}, {5000, 4990, 4990},    {10000, 10010, 5005},  {10000, 9991, 4996},
        {10000, 9993, 4996},   {20000, 1, 20000},     {10000, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calibrationValue(c.defaultValue, c.measured), c.expected)
            << c.defaultValue << " " << c.measured;
    }
}

// Each byte is written in hex without a leading zero and the two are joined, so 0x0123 gives "1"
// then "23", and zero gives "0" twice.
TEST(AnalogOutTypes, LockTextRunsBothBytesTogether) {
    EXPECT_EQ(lockText(0x5AA5), "5AA5");
    EXPECT_EQ(lockText(0x0000), "00");
    EXPECT_EQ(lockText(0x0123), "123");
}

} // namespace
