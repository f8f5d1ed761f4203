// Point choice and tolerances of the automatic data check.
#include <gtest/gtest.h>

#include "panels/framework/check/auto_check_rules.h"

namespace {

using namespace autocheck;

// The cases pin each band by values just inside and just outside it: ratios 0.9 to 1.99 give point
// 0, 0.4 to 0.59 give point 1, and 0.1 to 0.29 give point 2. Anything in the gaps (0.3, 0.6) or
// beyond the ends (0.05, 2.5, 0.0001) falls to 3, the no-point value.
TEST(AutoCheckPoints, VoltagePointOfTheRatio) {
    const struct {
        double ratio;
        int point;
    } cases[] = {
        {0.5008, 1}, {1.0, 0},  {0.0, 3}, {0.9, 0}, {1.99, 0}, {0.4, 1}, {0.59, 1},
        {0.1, 2},    {0.29, 2}, {0.3, 3}, {0.6, 3}, {0.05, 3}, {2.5, 3}, {0.0001, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(voltagePoint(c.ratio), c.point) << c.ratio;
    }
}

// Current points sit in narrow windows: 0.68 to 0.72 give 1 while 0.73 already gives 6, 0.48 to
// 0.52 give 2, and 0.08 to 0.12 give 4. Point 6 is the catch-all, so 0.9 and 0.0 get it, while
// 0.98 and above give 0.
TEST(AutoCheckPoints, CurrentPointOfTheRatio) {
    const struct {
        double ratio;
        int point;
    } cases[] = {
        {0.7, 1},  {0.9, 6},  {1.0, 0},  {1.5, 0},  {0.98, 0}, {0.68, 1}, {0.72, 1}, {0.73, 6},
        {0.48, 2}, {0.5, 2},  {0.52, 2}, {0.53, 6}, {0.18, 3}, {0.2, 3},  {0.08, 4}, {0.1, 4},
        {0.12, 4}, {0.13, 6}, {0.04, 5}, {0.05, 5}, {0.06, 6}, {0.0, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(currentPoint(c.ratio), c.point) << c.ratio;
    }
}

TEST(AutoCheckTolerance, VoltageAndCurrentOnTheirPoints) {
    // U = 250 at the 50 % point: 125 within 0.4.
    const Tolerance v = phaseVoltage(250, 50);
    EXPECT_TRUE(v.passes(125.2));
    EXPECT_TRUE(v.passes(125.4)); // the bound itself passes
    EXPECT_FALSE(v.passes(126));
    EXPECT_TRUE(phaseVoltage(250, 100).passes(250));
    // At the 0 % point the expected value is 0 and the same 0.4 band applies, so 0.4 passes and
    // 0.41 fails.
    EXPECT_TRUE(phaseVoltage(250, 0).passes(0.4));
    EXPECT_FALSE(phaseVoltage(250, 0).passes(0.41));
    EXPECT_TRUE(phaseCurrent(5, 70).passes(3.5));
    EXPECT_FALSE(phaseCurrent(5, 0).passes(4.5));
}

TEST(AutoCheckPhase, PowerFactorTextChoosesThePoint) {
    const struct {
        const char* text;
        bool reactiveNegative;
        int index;
        bool positiveBand;
    } cases[] = {
        {"+0.9990", false, 0, true},   {"+1.0000", false, 0, true}, {"+0.8660", false, 1, true},
        {"+0.5000", true, 3, true},    {"+0.7071", false, 2, true}, {"+0.7071", true, 6, true},
        {"-0.7071", false, 4, false},  {"-0.7071", true, 5, false}, {"+0.3000", false, -1, false},
        {"-0.8660", false, -1, false},
    };
    for (const auto& c : cases) {
        const PhasePoint p = phasePoint(QString::fromLatin1(c.text), c.reactiveNegative);
        EXPECT_EQ(p.index, c.index) << c.text;
        EXPECT_EQ(p.positiveBand, c.positiveBand) << c.text;
    }
}

TEST(AutoCheckPhase, ExpectedPowersAt30Degrees) {
    const PhasePoint p = phasePoint(QStringLiteral("+0.8660"), false);
    const double u = 250, i = 5;
    // The expected value uses 0.866 as a float, so the comparison widens the same float literal.
    // The deviation is 0.3 % of 3·U·I, which is 3750 × 0.003 = 11.25 here, for total and per-phase
    // power alike.
    EXPECT_DOUBLE_EQ(totalPower(u, i, 100, 100, p.cosFactor).expected,
                     3 * u * i * static_cast<double>(0.866F));
    EXPECT_DOUBLE_EQ(totalPower(u, i, 100, 100, p.sinFactor).expected, 3 * u * i * 0.5);
    EXPECT_DOUBLE_EQ(totalPower(u, i, 100, 100, p.cosFactor).deviation, 3 * u * i * 0.3 / 100);
    EXPECT_DOUBLE_EQ(phasePower(u, i, 100, 100, p.cosFactor).deviation, 3 * u * i * 0.3 / 100);
    // The two percentages scale the product of one phase: 250 × 5 × 0.5 × 0.2 = 125.
    EXPECT_DOUBLE_EQ(phasePower(u, i, 50, 20, 1).expected, u * i * 0.2 * 0.5);
}

TEST(AutoCheckPhase, PowerFactorBands) {
    const PhasePoint at225 = phasePoint(QStringLiteral("-0.7071"), true);
    // At -0.7071 the band is 0.0024 either side: -0.7095 and -0.7047 pass, while -0.7100 and
    // -0.7040, 0.0029 and 0.0031 off, fail.
    EXPECT_TRUE(powerFactorPasses(-0.7071, at225));
    EXPECT_TRUE(powerFactorPasses(-0.7095, at225));
    EXPECT_TRUE(powerFactorPasses(-0.7047, at225));
    EXPECT_FALSE(powerFactorPasses(-0.7100, at225));
    EXPECT_FALSE(powerFactorPasses(-0.7040, at225));
    const PhasePoint at0 = phasePoint(QStringLiteral("+1.0000"), false);
    EXPECT_TRUE(powerFactorPasses(1.0035, at0));
    EXPECT_FALSE(powerFactorPasses(0.996, at0));
    // Without a phase point only an exact 0 passes.
    EXPECT_TRUE(powerFactorPasses(0, kNoPhasePoint));
    EXPECT_FALSE(powerFactorPasses(0.0001, kNoPhasePoint));
    EXPECT_FALSE(powerFactorPasses(-0.0001, kNoPhasePoint));
}

TEST(AutoCheckFrequency, FortyNineToSixtyOneInclusive) {
    EXPECT_TRUE(frequencyNormal(49));
    EXPECT_TRUE(frequencyNormal(50));
    EXPECT_TRUE(frequencyNormal(61));
    EXPECT_FALSE(frequencyNormal(48.99));
    EXPECT_FALSE(frequencyNormal(61.01));
}

} // namespace
