/*
 * Builds the three temperature-module profiles from one shared recipe that differs only in name,
 * alternative codes, number encoding, cold-junction register and sensor type codes. Each channel
 * has one register and a base value in tenths of a degree, kept in the module's vars. Drift adds a
 * small sine wobble to the base and writes the result in the profile's encoding unless the channel
 * is pinned. Init seeds the bases, pins the last two channels, and writes sensor types, speed and
 * cold junction. It then runs drift once at time zero, so the registers hold readings before the
 * first animate call.
 */
#include "sim/profiles/temperature.h"

#include <QString>
#include <QStringList>
#include <cmath>

#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace temperature_module {

namespace {

enum class Form { SignMagnitude, TwosComplement };

QString temperaturePinKey(int channel) {
    return QStringLiteral("pinned%1").arg(channel);
}
QString baseKey(int channel) {
    return QStringLiteral("base%1").arg(channel);
}

// The two's-complement form is the plain bit pattern, so -125 tenths become 0xFF83; the other form
// goes through signMagnitude.
std::uint16_t encode(int tenths, Form form) {
    return form == Form::TwosComplement ? static_cast<std::uint16_t>(tenths)
                                        : signMagnitude(tenths);
}

std::uint16_t channelRegister(int channel) {
    return static_cast<std::uint16_t>(kChannels + channel - 1);
}

// Room temperature with a spread, one channel below zero, and the last two channels showing an
// open input and a faulty channel, so that every text of the panel appears on the demo bus.
void fillChannels(Module& module) {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        // Bases run 215 for channel 1, 230 for channel 2, then 260 up to 440 tenths for channel
        // 16; channel 3 alone sits at -12.5 degrees.
        module.vars()[baseKey(channel)] = channel == 3 ? -125 : 200 + 15 * channel;
    }
    pinChannel(module, kChannelCount - 1, kOpenInput);
    pinChannel(module, kChannelCount, kChannelFault);
}

void fillTypes(Module& module, const std::vector<std::uint16_t>& codes) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        module.setReg(static_cast<std::uint16_t>(kSensorTypes + channel),
                      codes[static_cast<std::size_t>(channel) % codes.size()]);
    }
}

// Live channels wander a few tenths around their base value.
std::function<void(Module&, qint64)> drift(Form form) {
    return [form](Module& module, qint64 nowMs) {
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            if (module.vars()[temperaturePinKey(channel)] != 0) {
                continue;
            }
            // The wobble stays within ±3 tenths, so channel 1 moves between 212 and 218 around its
            // base of 215.
            const double wobble = 3 * std::sin(nowMs / 4000.0 + channel);
            const int tenths =
                static_cast<int>(std::lround(module.vars()[baseKey(channel)] + wobble));
            module.setReg(channelRegister(channel), encode(tenths, form));
        }
    };
}

Profile temperatureProfile(const QString& name, const QString& code, const QStringList& others,
                           Form form, std::optional<std::uint16_t> coldJunction,
                           std::vector<std::uint16_t> typeCodes) {
    Profile profile = baseProfile(name, code);
    profile.otherCodes = others;
    profile.blocks = {{kChannels, kChannelCount}, {kSpeed, 1}, {kSensorTypes, kChannelCount}};
    if (coldJunction) {
        profile.blocks.push_back({*coldJunction, 1});
    }
    // Everything is captured by value, so the lambda keeps its own copies after the arguments go
    // out of scope.
    profile.init = [form, coldJunction, typeCodes](Module& module) {
        fillChannels(module);
        fillTypes(module, typeCodes);
        module.setReg(kSpeed, 1);
        if (coldJunction) {
            module.setReg(*coldJunction, encode(235, form));
        }
        drift(form)(module, 0);
    };
    profile.animate = drift(form);
    return profile;
}

} // namespace

void pinChannel(Module& module, int channel, std::uint16_t raw) {
    module.vars()[temperaturePinKey(channel)] = 1;
    module.setReg(channelRegister(channel), raw);
}

} // namespace temperature_module

std::vector<Profile> temperatureProfiles() {
    using namespace temperature_module;
    constexpr std::uint16_t kTypeK = 4;
    Profile thermocouple = temperatureProfile("thermocouple", "QT52TC", {"QT81TC"},
                                              Form::SignMagnitude, kColdJunction, {kTypeK});
    Profile thermocoupleI = temperatureProfile("thermocouple-i", "QT52TI", {}, Form::TwosComplement,
                                               kColdJunctionTwosComplement, {kTypeK});
    // Its single-channel calibration command answers with five bytes.
    thermocoupleI.defaultVendorReplyLength = 5;
    // PT100 on most channels, a Cu100 and a Cu50 among them.
    Profile rtd = temperatureProfile("rtd", "QT52PT", {"T52NTC", "QT81PT"}, Form::SignMagnitude,
                                     std::nullopt, {0, 1, 2, 0});
    return {thermocouple, thermocoupleI, rtd};
}

} // namespace sim
