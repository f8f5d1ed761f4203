/*
 * Checks how two energy registers join into a count, high word first with bit 31 dropped, and how
 * counts scale to kWh by full-scale volts times amps, giving zero for a zero count or zero volts.
 */
#include <gtest/gtest.h>

#include "panels/power/energy.h"

namespace {

TEST(EnergyCounter, Bit31IsNotCounted) {
    EXPECT_EQ(power::energyCount(0x8001, 0x0000), 65536u);
    EXPECT_EQ(power::energyCount(0x0001, 0x0000), 65536u);
    EXPECT_EQ(power::energyCount(0xFFFF, 0xFFFF), 0x7FFFFFFFu);
    EXPECT_EQ(power::energyCount(0x0000, 0x1234), 0x1234u);
}

TEST(EnergyCounter, ScaledByFullScalePower) {
    // 250 V x 5 A: 3600 counts are 1.25 Wh.
    EXPECT_DOUBLE_EQ(power::energyKwh(3600, 250, 5), 1.25);
    EXPECT_DOUBLE_EQ(power::energyKwh(0, 250, 5), 0.0);
    EXPECT_DOUBLE_EQ(power::energyKwh(36000, 0, 5), 0.0);
}

} // namespace
