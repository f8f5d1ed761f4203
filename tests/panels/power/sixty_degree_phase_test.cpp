#include <gtest/gtest.h>

#include "panels/power/sixty_degree_phase.h"

namespace {

struct CodeCase {
    double powerFactor;
    std::optional<int> code;
};

TEST(SixtyDegreePhase, CodeFollowsTheReading) {
    const CodeCase cases[] = {
        {0.5000, 22},
        {0.4910, 62},
        {0.5045, 2},
        {0.5090, 236},
        {0.4999, 22},
        {0.5001, 22},           // within half a step: no correction
        {0.5050, 0},            // the lowest code that still fits
        {0.5052, std::nullopt}, // d = 23: v = 0 after making it even, code -2
        {0.5054, std::nullopt}, // d = 24
        {0.5056, 252},          // d = 25 wraps round from 255
        {0.4480, 252},          // v = 254
        {0.4476, 254},          // v = 256 still gives a byte once two are taken off
        {0.4470, std::nullopt}, // v = 260
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.powerFactor);
        const auto code = sixty_degree::code(c.powerFactor);
        ASSERT_EQ(code.has_value(), c.code.has_value());
        if (code) {
            EXPECT_EQ(*code, *c.code);
        }
    }
}

TEST(SixtyDegreePhase, AcceptanceTestLooksAtTheText) {
    for (const char* text : {"+0.5000", "+0.4999", "0.5", "+0.4000", "+0.5999"}) {
        EXPECT_TRUE(sixty_degree::acceptsReading(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"-0.5000", "+0.6000", "0.4999", "", "+1.0000", " +0.5000", "0.6"}) {
        EXPECT_FALSE(sixty_degree::acceptsReading(QString::fromLatin1(text))) << text;
    }
}

} // namespace
