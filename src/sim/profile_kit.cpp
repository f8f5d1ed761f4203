/*
 * Helpers for building module profiles: defaults, sine-wave animations and their combination,
 * vendor reply lengths per channel, register filling, sign-magnitude encoding and a write-lock
 * check meant for a profile's custom handler.
 */
#include "sim/profile_kit.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "link/modbus_frame.h"
#include "sim/calibration_frames.h"
#include "sim/module.h"

namespace sim {

Profile baseProfile(const QString& name, const QString& modelCode, IdBank bank,
                    std::int16_t voltageRange, std::int16_t currentRange) {
    Profile profile;
    profile.name = name;
    profile.modelCode = modelCode;
    profile.idBank = bank;
    profile.voltageRange = voltageRange;
    profile.currentRange = currentRange;
    return profile;
}

Animation wander(std::uint16_t start, int count, int centre, int spread, int periodMs) {
    return [=](Module& module, qint64 nowMs) {
        for (int i = 0; i < count; ++i) {
            // Neighbouring registers are offset by 0.7 rad so they move out of step; centre 2300,
            // spread 50, a quarter period in, register 0 reads 2350.
            const double phase =
                2 * std::numbers::pi * (static_cast<double>(nowMs % periodMs) / periodMs) + i * 0.7;
            const int value = centre + static_cast<int>(std::lround(spread * std::sin(phase)));
            module.setReg(static_cast<std::uint16_t>(start + i), static_cast<std::uint16_t>(value));
        }
    };
}

Animation together(std::vector<Animation> animations) {
    // The parts run in the given order, so a later one can overwrite a register an earlier one
    // set.
    return [animations = std::move(animations)](Module& module, qint64 nowMs) {
        for (const Animation& animation : animations) {
            animation(module, nowMs);
        }
    };
}

void addChannelReplies(VendorReplyLengths& lengths, int channels, int length) {
    for (int n = 1; n <= channels; ++n) {
        // Keys are (kRatedCalibration, channel) for channels 1..channels; nothing is added when
        // channels is below 1.
        lengths[{kRatedCalibration, static_cast<std::uint8_t>(n)}] = length;
    }
}

void fill(Module& module, std::uint16_t start, int count, std::uint16_t value) {
    for (int i = 0; i < count; ++i) {
        module.setReg(static_cast<std::uint16_t>(start + i), value);
    }
}

std::uint16_t signMagnitude(int value) {
    // The magnitude is clamped at 0x7FFF and the sign goes in bit 15: -5 becomes 0x8005, 40000
    // becomes 0x7FFF.
    const auto magnitude = static_cast<std::uint16_t>(std::min(std::abs(value), 0x7FFF));
    return value < 0 ? static_cast<std::uint16_t>(magnitude | 0x8000) : magnitude;
}

std::optional<QByteArray> refuseLockedWrite(const Module& module, const QByteArray& frame,
                                            const WriteLock& lock) {
    if (frame.size() < 8) {
        return std::nullopt;
    }
    const std::uint8_t function = modbus::byteAt(frame, 1);
    int count = 0;
    if (function == modbus::kWriteRegister) {
        count = 1;
    } else if (function == modbus::kWriteRegisters && !lock.singleWritesOnly) {
        count = modbus::wordAt(frame, 4);
    } else {
        return std::nullopt;
    }
    const std::uint16_t start = modbus::wordAt(frame, 2);
    // Overlap of the written run with the locked one: lock at 0x0100 count 4, a two-register write
    // at 0x00FF reaches it.
    const bool reaches = start + count > lock.first && start < lock.first + lock.count;
    // A write passes while the lock register holds the unlock value; otherwise the frame gets the
    // lock's exception reply.
    if (!reaches || module.reg(lock.lock) == lock.unlockValue) {
        return std::nullopt;
    }
    return exceptionReply(frame, lock.refusal);
}

} // namespace sim
