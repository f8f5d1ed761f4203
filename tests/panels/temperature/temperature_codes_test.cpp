/*
 * Checks the temperature panels' conversion helpers on their own: channel and cold-junction texts
 * for sign-magnitude and two's-complement registers, sensor-type names and codes for the
 * thermocouple and RTD families, and the speed option names. Each helper is called directly with
 * raw register values or texts, and no bus or panel is involved.
 */
#include <gtest/gtest.h>

#include "panels/temperature/temperature_codes.h"

using namespace temperature;

namespace {

struct TextCase {
    // One raw value is decoded both ways. 0x807D is -125 in sign-magnitude (-12.5) but -32643 in
    // two's complement (-3264.3000), and 0xFF83 is the reverse. Two's-complement texts carry four
    // decimals, while sign-magnitude drops trailing zeros and keeps a plus sign.
    std::uint16_t raw;
    const char* signMagnitude;
    const char* twosComplement;
};

TEST(TemperatureCodes, ChannelTexts) {
    const TextCase cases[] = {
        {0x00FD, "+25.3", "+25.3000"},
        {0x807D, "-12.5", "-3264.3000"},
        {0xFF83, "-3264.3", "-12.5000"},
        {0x0000, "+0", "+0.0000"},
        {0x7FFE, "+3276.6", "+3276.6000"},
        // The two codes are found on the raw register in both forms.
        {0x7FFF, "断线", "断线"},
        {0x8000, "故障", "故障"},
    };
    for (const TextCase& c : cases) {
        // Tags any failure with the raw value so the failing row can be identified.
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(channelText(c.raw, ChannelForm::SignMagnitude),
                  QString::fromUtf8(c.signMagnitude));
        EXPECT_EQ(channelText(c.raw, ChannelForm::TwosComplement),
                  QString::fromUtf8(c.twosComplement));
    }
}

// Sign-magnitude cold-junction texts have no plus sign: 0x8032 is magnitude 50, shown as "-5", and
// 0x8000 shows "0" rather than a fault. The two's-complement variant gives 0xFF38 = -200 as
// "-20.0000", but positive values and zero in the short form, "+25.3" and "+0".
TEST(TemperatureCodes, ColdJunctionKeepsItsSign) {
    EXPECT_EQ(coldJunctionText(0x00FD), "25.3");
    EXPECT_EQ(coldJunctionText(0x8032), "-5");
    EXPECT_EQ(coldJunctionText(0x8000), "0");
    EXPECT_EQ(coldJunctionTextTwosComplement(0xFF38), "-20.0000");
    EXPECT_EQ(coldJunctionTextTwosComplement(0x00FD), "+25.3");
    EXPECT_EQ(coldJunctionTextTwosComplement(0x0000), "+0");
}

TEST(TemperatureCodes, EveryShownNameWritesItsOwnCode) {
    // Every code below kSensorCodeCount must have a name that parses back to the same code, and -1
    // and kSensorCodeCount have no name, in both families.
    for (SensorFamily family : {SensorFamily::Thermocouple, SensorFamily::Rtd}) {
        for (int code = 0; code < kSensorCodeCount; ++code) {
            const auto name = sensorName(family, code);
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(sensor(family, *name), code) << name->toStdString();
        }
        EXPECT_FALSE(sensorName(family, -1).has_value());
        EXPECT_FALSE(sensorName(family, kSensorCodeCount).has_value());
    }
}

struct SensorCase {
    SensorFamily family;
    const char* text;
    std::optional<int> code;
};

TEST(TemperatureCodes, TypeTexts) {
    // Parsing trims spaces and ignores case. The RTD family takes the digits 0 to 2, its own
    // names, and the thermocouple letters J and T with their thermocouple codes 3 and 8. It
    // refuses B and 3.
    const SensorCase cases[] = {
        {SensorFamily::Thermocouple, "B", 0},
        {SensorFamily::Thermocouple, "k", 4},
        {SensorFamily::Thermocouple, " t ", 8},
        // Anything that names no type is refused instead of being written as type B.
        {SensorFamily::Thermocouple, "x", std::nullopt},
        {SensorFamily::Thermocouple, "", std::nullopt},
        {SensorFamily::Thermocouple, "KK", std::nullopt},
        {SensorFamily::Thermocouple, "0", std::nullopt},
        {SensorFamily::Rtd, "0", 0},
        {SensorFamily::Rtd, "1", 1},
        {SensorFamily::Rtd, "2", 2},
        {SensorFamily::Rtd, "Cu100", 1},
        {SensorFamily::Rtd, "CU50", 2},
        {SensorFamily::Rtd, "pt100", 0},
        {SensorFamily::Rtd, "J", 3},
        {SensorFamily::Rtd, "T", 8},
        {SensorFamily::Rtd, "3", std::nullopt},
        {SensorFamily::Rtd, "B", std::nullopt},
        {SensorFamily::Rtd, "  ", std::nullopt},
    };
    for (const SensorCase& c : cases) {
        EXPECT_EQ(sensor(c.family, QString::fromUtf8(c.text)), c.code) << c.text;
    }
}

TEST(TemperatureCodes, SpeedNames) {
    // Speed names in option-index order, so index 0 is the slowest.
    EXPECT_EQ(speedNames(), (QStringList{"1300ms", "800ms", "400ms", "200ms"}));
}

} // namespace
