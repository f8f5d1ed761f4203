/*
 * Tables of power-factor readings check the pure functions that turn them into phase-calibration
 * bytes. phaseValue with kSixtyDegreeFactor and sixtyDegreeCode cover the single-phase case,
 * threePhaseCodes covers three readings with an optional two-phase mode, and manualPhaseCodes
 * covers six typed hex digits. acceptsSixtyDegreeReading judges the displayed text rather than a
 * number. Each case pairs an input with the expected result, or with nullopt where no byte can be
 * sent.
 */
#include <gtest/gtest.h>

#include "panels/power/phase_code.h"

namespace {

using Codes = std::array<std::uint8_t, 3>;

// The code is the value minus two where that fits (24 gives 22, 2 gives 0). It is nullopt when the
// result would fall below zero (value 0) or the value exceeds a byte (260).
struct SixtyCase {
    double powerFactor;
    int value;
    std::optional<int> code;
};

TEST(SixtyDegreePhase, ValueAndCodeFollowTheReading) {
    const SixtyCase cases[] = {
        {0.5000, 24, 22},
        {0.4910, 64, 62},
        {0.5045, 4, 2},
        {0.5090, 238, 236},
        {0.4999, 24, 22},
        {0.5001, 24, 22},          // within half a step: no correction
        {0.5050, 2, 0},            // lowest code that still fits
        {0.5052, 0, std::nullopt}, // d = 23: v = 1 -> 0, code -2
        {0.5054, 0, std::nullopt}, // d = 24
        {0.5056, 254, 252},        // d = 25 wraps round from 255
        {0.4480, 254, 252},
        {0.4470, 260, std::nullopt}, // beyond a byte below one half
    };
    for (const SixtyCase& c : cases) {
        SCOPED_TRACE(c.powerFactor);
        EXPECT_EQ(power::phaseValue(c.powerFactor, power::kSixtyDegreeFactor), c.value);
        const auto code = power::sixtyDegreeCode(c.powerFactor);
        EXPECT_EQ(code.has_value(), c.code.has_value());
        if (code && c.code) {
            EXPECT_EQ(*code, *c.code);
        }
    }
}

// The text decides, not its number: "0.5" passes, but "0.4999" and "0.6" fail, and a leading space
// or minus sign is rejected.
TEST(SixtyDegreePhase, AcceptanceTestLooksAtTheText) {
    for (const char* text : {"+0.5000", "+0.4999", "0.5", "+0.4000", "+0.5999"}) {
        EXPECT_TRUE(power::acceptsSixtyDegreeReading(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"-0.5000", "+0.6000", "0.4999", "", "+1.0000", " +0.5000", "0.6"}) {
        EXPECT_FALSE(power::acceptsSixtyDegreeReading(QString::fromLatin1(text))) << text;
    }
}

struct ThreePhaseCase {
    double powerFactor;
    std::optional<Codes> codes;
};

// With the same factor on every phase, phase A gets one more than B and C. 0.6552 still fits at
// 255, 254, 254, while 0.6550 would need 256 and 0.7700 drops below zero, so both give nullopt.
TEST(ThreePhasePhase, SameFactorOnEveryPhase) {
    const ThreePhaseCase cases[] = {
        {0.7071, Codes{25, 24, 24}},    {0.708, Codes{21, 20, 20}},
        {0.72, Codes{223, 222, 222}},   {0.70, Codes{57, 56, 56}},
        {0.6552, Codes{255, 254, 254}}, {0.6550, std::nullopt}, // 256 on phase B and C
        {0.7700, std::nullopt},                                 // below 0 after the wrap
    };
    for (const ThreePhaseCase& c : cases) {
        SCOPED_TRACE(c.powerFactor);
        EXPECT_EQ(power::threePhaseCodes({c.powerFactor, c.powerFactor, c.powerFactor}, false),
                  c.codes);
    }
}

// With the two-phase flag set, A and B are computed as usual (0.708 gives 21 on A, 0.7071 gives 24
// on B) and the third code is fixed at 0.
TEST(ThreePhasePhase, TwoPhaseModulesSendZeroForPhaseC) {
    EXPECT_EQ(power::threePhaseCodes({0.7071, 0.7071, std::nullopt}, true), (Codes{25, 24, 0}));
    // Phase C is not read at all, so even an unusable reading there does not matter.
    EXPECT_EQ(power::threePhaseCodes({0.708, 0.7071, 0.1}, true), (Codes{21, 24, 0}));
}

// A missing reading or a zero power factor on any phase in use makes the whole result nullopt, so
// no partial set is sent.
TEST(ThreePhasePhase, MissingOrUnusableFactorSendsNothing) {
    EXPECT_EQ(power::threePhaseCodes({0.7071, std::nullopt, 0.7071}, false), std::nullopt);
    EXPECT_EQ(power::threePhaseCodes({0.7071, 0.7071, std::nullopt}, false), std::nullopt);
    EXPECT_EQ(power::threePhaseCodes({0.0, 0.7071, 0.7071}, false), std::nullopt);
}

// Exactly six hex digits are accepted, in either case, after outer whitespace is trimmed. Inner
// spaces, a sign, a 0x prefix or any other length give nullopt.
TEST(ManualPhaseCodes, SixHexDigitsOnly) {
    EXPECT_EQ(power::manualPhaseCodes(QStringLiteral("191818")), (Codes{0x19, 0x18, 0x18}));
    EXPECT_EQ(power::manualPhaseCodes(QStringLiteral(" ff00aB ")), (Codes{0xFF, 0x00, 0xAB}));
    for (const char* text : {"", "1818", "18181818", "18 818", "+11818", "1g1818", "0x1818"}) {
        EXPECT_EQ(power::manualPhaseCodes(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

} // namespace
