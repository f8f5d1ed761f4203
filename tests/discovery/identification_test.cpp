/*
 * Checks the list's text: an address in decimal with a parenthesised hex form ending in H, and a
 * range as a letter and a number, with a space before the number only when it is not negative.
 */
#include <gtest/gtest.h>

#include "discovery/identification.h"

TEST(ModuleRow, AddressAndRangesReadAsTheListShowsThem) {
    EXPECT_EQ(moduleAddressText(5), QStringLiteral("5(05H)"));
    EXPECT_EQ(moduleAddressText(0), QStringLiteral("0(00H)"));
    EXPECT_EQ(moduleAddressText(250), QStringLiteral("250(0FAH)"));
    EXPECT_EQ(rangeText(QLatin1Char('V'), 500), QStringLiteral("V 500"));
    EXPECT_EQ(rangeText(QLatin1Char('A'), 0), QStringLiteral("A 0"));
    EXPECT_EQ(rangeText(QLatin1Char('A'), -32768), QStringLiteral("A-32768"));
}
