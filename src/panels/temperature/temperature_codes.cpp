/*
 * Turns the raw registers of the temperature modules into the texts the panels show, and maps
 * sensor and speed codes to names and back. The three temperature functions divide tenths of a
 * degree by ten and take the sign from bit 15, either by masking it off (sign-magnitude) or by
 * subtracting the word from 0x10000 (two's complement), then leave the layout to numfmt.
 * sensorName and sensor read the same per-family table through namesOf, so the index of a name is
 * its code.
 */
#include "panels/temperature/temperature_codes.h"

#include <array>

#include "panels/framework/decoding/number_format.h"

namespace temperature {

namespace {

// The index is the code, so code 4 reads as "K" and 0 as "B".
const std::array<QString, kSensorCodeCount> kThermocoupleNames = {"B", "C", "E", "J", "K",
                                                                  "N", "R", "S", "T"};
// The resistance modules name codes 0..2; codes 3..8 carry the letters their write accepts, so
// that a read followed by a write gives every channel its own code back.
const std::array<QString, kSensorCodeCount> kRtdNames = {"PT100", "Cu100", "Cu50", "J", "K",
                                                         "N",     "R",     "S",    "T"};

const std::array<QString, kSpeedCount> kSpeedNames = {"1300ms", "800ms", "400ms", "200ms"};

// Any family other than Thermocouple gets the resistance table.
const std::array<QString, kSensorCodeCount>& namesOf(SensorFamily family) {
    return family == SensorFamily::Thermocouple ? kThermocoupleNames : kRtdNames;
}

} // namespace

QString channelText(std::uint16_t raw, ChannelForm form) {
    // Both codes are tested before the sign is looked at; otherwise 0x8000 would show as a
    // negative zero and 0x7FFF as 3276.7.
    if (raw == kOpenInput) {
        return QStringLiteral("断线");
    }
    if (raw == kChannelFault) {
        return QStringLiteral("故障");
    }
    const bool negative = (raw & 0x8000) != 0;
    if (form == ChannelForm::SignMagnitude) {
        // Sign-magnitude: 0x80FD has bit 15 set and 0x00FD = 253 below it, so it shows as minus
        // 25.3.
        return numfmt::signedPlain(negative, (raw & 0x7FFF) / 10.0);
    }
    // Two's complement: 0xFF03 gives 0x10000 - 0xFF03 = 253, so it shows as minus 25.3 in the
    // fixed form.
    const int magnitude = negative ? 0x10000 - raw : raw;
    return numfmt::signedFixed(negative, magnitude / 10.0);
}

QString coldJunctionText(std::uint16_t raw) {
    // 0x8032 masks to 50, which is 5.0 degrees, and bit 15 makes it -5.
    const double magnitude = (raw & 0x7FFF) / 10.0;
    return numfmt::general((raw & 0x8000) != 0 ? -magnitude : magnitude);
}

QString coldJunctionTextTwosComplement(std::uint16_t raw) {
    if ((raw & 0x8000) != 0) {
        return numfmt::signedFixed(true, (0x10000 - raw) / 10.0);
    }
    return numfmt::signedPlain(false, raw / 10.0);
}

std::optional<QString> sensorName(SensorFamily family, int code) {
    // Negative codes and codes of 9 or more have no name; readTypes passes a low byte, so 9..255
    // end here.
    if (code < 0 || code >= kSensorCodeCount) {
        return std::nullopt;
    }
    return namesOf(family)[static_cast<std::size_t>(code)];
}

std::optional<int> sensor(SensorFamily family, const QString& text) {
    // The match ignores case and surrounding spaces, so " pt100 " finds "PT100" (code 0).
    const QString key = text.trimmed().toUpper();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    const auto& names = namesOf(family);
    for (int code = 0; code < kSensorCodeCount; ++code) {
        if (names[static_cast<std::size_t>(code)].toUpper() == key) {
            return code;
        }
    }
    // The resistance modules also take the code digits of their three own types.
    if (family == SensorFamily::Rtd && key.size() == 1 && key[0] >= u'0' && key[0] <= u'2') {
        // "1" gives code 1, the same as "Cu100".
        return key[0].unicode() - u'0';
    }
    return std::nullopt;
}

QStringList speedNames() {
    return {kSpeedNames.begin(), kSpeedNames.end()};
}

} // namespace temperature
