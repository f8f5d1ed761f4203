/*
 * Decides which eight-byte vendor calibration frames a simulated module's firmware accepts, by
 * sub-function and command, checking the guard bytes each command requires, and converts a phase
 * correction code into signed half-steps.
 */
#include "sim/calibration_frames.h"

#include "link/modbus_frame.h"

namespace sim {

namespace {

constexpr int kCommonLength = 8;
constexpr std::uint8_t kPhase = 0x2A;
constexpr std::uint8_t kInitialPhase = 0x37;
constexpr std::uint8_t kLastChannel = 24;
constexpr std::uint8_t kChannelPhaseBase = 0x40;
constexpr int kNeutralCode = 24;
constexpr int kWrap = 255;
constexpr int kMiddleCode = 151; // halfway round the byte from the neutral code

using modbus::byteAt;

bool isCoefficientCode(std::uint8_t command) {
    switch (command) {
    case 0x6C: // Ua, Ub, Uc
    case 0x6F:
    case 0x72:
    case 0x75: // Ia, Ib, Ic
    case 0x78:
    case 0x7B:
        return true;
    default:
        return false;
    }
}

} // namespace

bool takesCalibrationFrame(const QByteArray& frame) {
    // Frames of another length or function are not this layout's business, so they pass here.
    if (frame.size() != kCommonLength || byteAt(frame, 1) != modbus::kVendor) {
        return true;
    }
    const std::uint8_t sub = byteAt(frame, 2);
    const std::uint8_t command = byteAt(frame, 3);
    const bool guardPair = byteAt(frame, 4) == modbus::kFirmwareGuardFirst &&
                           byteAt(frame, 5) == modbus::kFirmwareGuardSecond;
    const bool secondGuard = byteAt(frame, 5) == modbus::kFirmwareGuardSecond;
    switch (sub) {
    case kZeroCalibration:
        return (command == 0x30 || command == 0x31 || command == 0x37) && guardPair;
    case kRatedCalibration:
        if (command == kInitialPhase) {
            return secondGuard;
        }
        if (isCoefficientCode(command)) {
            return true; // the parameters are the coefficient
        }
        // Zero-style commands 0x30 to 0x34 and single channels 1 to 24 need both guard bytes.
        return ((command >= 0x30 && command <= 0x34) ||
                (command >= 1 && command <= kLastChannel)) &&
               guardPair;
    case kPhase:
        // Channel phase codes are 0x41 to 0x58; their last parameter byte may also be zero.
        if (command > kChannelPhaseBase && command <= kChannelPhaseBase + kLastChannel) {
            return secondGuard || byteAt(frame, 5) == 0;
        }
        return true; // three phase codes
    default:
        return true;
    }
}

int phaseHalfSteps(std::uint8_t code) {
    // Code 24 gives 0, 20 gives 4, 100 gives -76, 151 gives -127; above the middle the count
    // wraps, so 152 gives 127 and 255 gives 24.
    return code <= kMiddleCode ? kNeutralCode - code : kWrap + kNeutralCode - code;
}

} // namespace sim
