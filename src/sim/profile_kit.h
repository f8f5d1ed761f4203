#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/profile.h"
#include "sim/responder.h"

// Helpers for writing a module profile in a few lines:
//
//   Profile p = baseProfile("ac24", "753798", IdBank::Lower, 500, 5);
//   p.otherCodes = {"753793", "758138"};
//   p.blocks = {{0x0000, 24}};
//   p.animate = wander(0x0000, 24, 9000, 40);
//   p.vendorReplyLengths = {{{0x0A, 0x30}, 38}, {{0x1A, 0x32}, 38}};
namespace sim {

class Module;

using Animation = std::function<void(Module&, qint64 nowMs)>;

// A profile with what every module shares (identification at `bank`, the default software
// version and vendor reply length); set what differs afterwards.
Profile baseProfile(const QString& name, const QString& modelCode, IdBank bank = IdBank::Lower,
                    std::int16_t voltageRange = 0, std::int16_t currentRange = 0);

// Registers start..start+count-1 drift slowly around `centre` by up to `spread` counts, each a
// little out of step with the one before, one full swing every `periodMs`.
Animation wander(std::uint16_t start, int count, int centre, int spread, int periodMs = 20000);
// Runs several animations in turn.
Animation together(std::vector<Animation> animations);

// The single-channel calibrations of channels 1 to `channels`, which name their channel in the
// command byte of the rated-value sub-function, answer `length` bytes.
void addChannelReplies(VendorReplyLengths& lengths, int channels, int length);

// Registers that take a write only while a lock register holds its unlock value (the analog
// outputs' calibration values, the resistance modules' line compensation).
struct WriteLock {
    std::uint16_t lock;
    std::uint16_t unlockValue;
    std::uint16_t first; // the locked registers
    int count;
    ExceptionCode refusal;
    bool singleWritesOnly = false; // function 6 only: a function-16 write goes through
};
// For a profile's custom answer: the refusal of a write (function 6 or 16) that reaches a locked
// register while the lock is shut; nothing otherwise, which leaves the frame to the standard
// handling.
std::optional<QByteArray> refuseLockedWrite(const Module& module, const QByteArray& frame,
                                            const WriteLock& lock);

// The same value in a run of registers.
void fill(Module& module, std::uint16_t start, int count, std::uint16_t value);
// A signed value in the sign-and-magnitude form many modules use (bit 15 the sign).
std::uint16_t signMagnitude(int value);

} // namespace sim
