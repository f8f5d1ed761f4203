/*
 * Builds the two resistance-module profiles, each with its register blocks, an init that fills
 * them, and an animate step that moves unpinned channels through the same drift routine that init
 * runs once at time zero. Pinning marks a channel in the module's vars under a per-channel key and
 * writes its raw value, and drift checks that mark and leaves such channels alone. The newer
 * series also passes every frame through a write lock on its compensation registers before
 * standard handling.
 */
#include "sim/profiles/resistance.h"

#include <QString>
#include <cmath>

#include "sim/module.h"
#include "sim/profile_kit.h"
#include "sim/responder.h"

namespace sim {

namespace resistance_module {

namespace {

// The mark that drift looks up; any nonzero value under this key keeps a channel still.
QString resistancePinKey(int channel) {
    return QStringLiteral("pinned%1").arg(channel);
}

void setChannel(Module& module, int channel, std::uint32_t raw) {
    // Each channel takes two registers, so channel 1 starts at kChannels and channel 3 at
    // kChannels + 4; this is why the blocks span twice the channel count.
    const auto reg = static_cast<std::uint16_t>(kChannels + 2 * (channel - 1));
    module.setLong(reg, raw);
}

// Resistors from a few ohms to a few hundred kilo-ohms, each wandering by a tenth of a percent.
Animation drift(int channels) {
    return [channels](Module& module, qint64 nowMs) {
        for (int channel = 1; channel <= channels; ++channel) {
            if (module.vars()[resistancePinKey(channel)] != 0) {
                continue;
            }
            // The base cycles with channel % 8: channel 1 gives 3702, channel 7 about 2.7 million,
            // and channel 8 wraps back to 1234. The sine keeps each channel within 0.1 percent of
            // its base.
            const double base = 1234.0 * std::pow(3.0, channel % 8);
            const double wobble = 1 + 0.001 * std::sin(nowMs / 3000.0 + channel);
            setChannel(module, channel, static_cast<std::uint32_t>(std::lround(base * wobble)));
        }
    };
}

// The compensation takes a write only while the lock register holds the unlock value.
const WriteLock kResistanceCompensationLock{.lock = kLock,
                                            .unlockValue = kUnlockValue,
                                            .first = kCompensation,
                                            .count = 8,
                                            .refusal = ExceptionCode::IllegalValue,
                                            .singleWritesOnly = true};

Profile sixteenChannels() {
    Profile p = baseProfile(QStringLiteral("resistance"), QStringLiteral("QT81R"));
    p.blocks = {{kChannels, 32}, {kSpeed, 1}, {kRange, 1}};
    // The single-channel calibration answers with five bytes.
    p.defaultVendorReplyLength = 5;
    p.init = [](Module& module) {
        module.setReg(kSpeed, 1);
        module.setReg(kRange, 0);
        // The cast keeps the two's-complement bits of -1250, which a signed reading of the
        // register turns back into -1250.
        pinChannel(module, 15, static_cast<std::uint32_t>(-1250)); // a negative reading
        pinChannel(module, 16, kOverRange);
        drift(16)(module, 0);
    };
    p.animate = drift(16);
    return p;
}

Profile newSeries() {
    Profile p = baseProfile(QStringLiteral("resistance-b"), QStringLiteral("QT52R"));
    p.otherCodes = {QStringLiteral("QT52RB"), QStringLiteral("QT52RP"), QStringLiteral("QT57RI")};
    p.blocks = {{kChannels, 16}, {kCompensation, 8}, {kRangeCodes, 8}, {kCommonPoint, 1},
                {kRange, 1},     {kSpeed, 1},        {kLock, 1}};
    p.init = [](Module& module) {
        const std::uint16_t codes[] = {201, 202, 204, 206, 9, 10, 17, 255};
        const std::int16_t compensation[] = {0, 12, -5, 0, 150, 0, -370, 0};
        for (int i = 0; i < 8; ++i) {
            module.setReg(static_cast<std::uint16_t>(kRangeCodes + i), codes[i]);
            module.setReg(static_cast<std::uint16_t>(kCompensation + i),
                          static_cast<std::uint16_t>(compensation[i]));
        }
        module.setReg(kCommonPoint, 1);
        module.setReg(kRange, 0);
        module.setReg(kSpeed, 2);
        pinChannel(module, 8, kOpenInputB);
        drift(8)(module, 0);
    };
    p.animate = drift(8);
    p.custom = [](Module& module, const QByteArray& frame) {
        return refuseLockedWrite(module, frame, kResistanceCompensationLock);
    };
    return p;
}

} // namespace

void pinChannel(Module& module, int channel, std::uint32_t raw) {
    module.vars()[resistancePinKey(channel)] = 1;
    setChannel(module, channel, raw);
}

} // namespace resistance_module

std::vector<Profile> resistanceProfiles() {
    return {resistance_module::sixteenChannels(), resistance_module::newSeries()};
}

} // namespace sim
