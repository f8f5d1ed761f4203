/*
 * Checks that calibrationGuard() gives kDefaultGuardPair until the settings store holds its keys.
 * It then reads each byte as 0x-prefixed hex or as decimal, and falls back to the default byte for
 * out-of-range or non-numeric text.
 */
#include <QSettings>
#include <gtest/gtest.h>

#include "panels/framework/commands/calibration_guard.h"
#include "support/temp_settings.h"

namespace {

TEST(CalibrationGuard, TheSettingsStoreMayOverrideEachByte) {
    TempSettings temp;
    EXPECT_EQ(calibrationGuard().first, kDefaultGuardPair.first);
    EXPECT_EQ(calibrationGuard().second, kDefaultGuardPair.second);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Calibration/GuardFirst"), QStringLiteral("0x12"));
        settings.setValue(QStringLiteral("Calibration/GuardSecond"), QStringLiteral("52"));
    }
    EXPECT_EQ(calibrationGuard().first, 0x12);
    EXPECT_EQ(calibrationGuard().second, 52);
    for (const char* bad : {"256", "-1", "0xZZ", "abc"}) {
        QSettings().setValue(QStringLiteral("Calibration/GuardFirst"), QLatin1String(bad));
        EXPECT_EQ(calibrationGuard().first, kDefaultGuardPair.first) << bad;
    }
}

} // namespace
