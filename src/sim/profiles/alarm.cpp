// The acquisition and alarm-control modules: voltages, alarm tables, relays that follow their
// coils and registers.
#include <QString>
#include <optional>

#include "sim/calibration_frames.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

constexpr std::uint16_t kRelayStates = 0x0018;
constexpr std::uint16_t kRelayCoils = 0x00C8;
constexpr int kRelays24 = 24;
// The simulated operator moves the rated signal on to the next channel after each channel's
// calibration when this variable is set.
const QString kOperatorVar = QStringLiteral("operator");
constexpr std::uint16_t kRatedSignal = 9000;

// Relays 1-8 in the high byte of the first state register, 9-16 in its low byte, 17-24 in the
// low byte of the second.
void setRelay(Module& module, int relay, bool on) {
    const int index = relay - 1;
    const auto reg = static_cast<std::uint16_t>(kRelayStates + index / 16);
    const int bit = index < 8 ? 8 + index : index < 16 ? index - 8 : index - 16;
    std::uint16_t value = module.reg(reg);
    value = on ? static_cast<std::uint16_t>(value | 1u << bit)
               : static_cast<std::uint16_t>(value & ~(1u << bit));
    module.setReg(reg, value);
}

bool isRelay(std::uint16_t address, int relays) {
    return address >= kRelayCoils && address < kRelayCoils + relays;
}

Profile alarmControl24() {
    Profile p =
        baseProfile(QStringLiteral("alarm24"), QStringLiteral("H75371"), IdBank::Lower, 10000, 0);
    p.otherCodes = {QStringLiteral("H75831")};
    p.blocks = {{0x0000, 26}, {0x0061, 1}, {0x0064, 3 * kRelays24}, {kRelayCoils, kRelays24},
                {0x00FA, 1},  {0x00FE, 2}};
    p.init = [](Module& m) {
        fill(m, 0x0064, kRelays24, 40);
        fill(m, 0x007C, kRelays24, 1);
        fill(m, 0x0094, kRelays24, 10);
        m.setReg(0x0061, 1);
    };
    p.animate = wander(0x0000, kRelays24, 5000, 60, 20000);
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 38},
                            {{kZeroCalibration, 0x31}, 38},
                            {{kRatedCalibration, 0x32}, 38},
                            {{kRatedCalibration, 0x33}, 38}};
    p.defaultVendorReplyLength = 5; // the single-channel calibration
    p.onWrite = [](Module& m, std::uint16_t reg, std::uint16_t value) {
        if (isRelay(reg, kRelays24)) {
            setRelay(m, reg - kRelayCoils + 1, value == 0xFF00);
        }
    };
    p.onCoilWrite = [](Module& m, std::uint16_t coil, bool on) {
        if (isRelay(coil, kRelays24)) {
            setRelay(m, coil - kRelayCoils + 1, on);
        }
    };
    p.custom = [](Module& m, const QByteArray& frame) -> std::optional<QByteArray> {
        const bool channelCalibration = frame.size() == 8 &&
                                        static_cast<std::uint8_t>(frame.at(1)) == 0xCE &&
                                        static_cast<std::uint8_t>(frame.at(2)) == kRatedCalibration;
        const int channel = channelCalibration ? static_cast<std::uint8_t>(frame.at(3)) : 0;
        if (channel >= 1 && channel <= kRelays24 && m.vars()[kOperatorVar] != 0) {
            m.setReg(static_cast<std::uint16_t>(channel - 1), 0);
            if (channel < kRelays24) {
                m.setReg(static_cast<std::uint16_t>(channel), kRatedSignal);
            }
        }
        return std::nullopt;
    };
    return p;
}

constexpr int kRelays6 = 7;
constexpr std::uint16_t kRelayState6 = 0x004A;
constexpr std::uint16_t kEnergyClear6 = 0x00E0;
constexpr std::uint16_t kRelayRegs6 = 0x0148;
constexpr int kAutoReadReply = 65;

// Relays 1-7 in the high byte of the state register, where the panel reads them.
void setRelay6(Module& module, int relay, bool on) {
    const auto bit = static_cast<std::uint16_t>(1u << (8 + relay - 1));
    const std::uint16_t value = module.reg(kRelayState6);
    module.setReg(kRelayState6, on ? static_cast<std::uint16_t>(value | bit)
                                   : static_cast<std::uint16_t>(value & ~bit));
}

// The channel reading of the automatic calibration, [1A 32 00 n] without the guard pair: 65
// bytes with the channel's current in the second and third bytes, where the panel takes it.
std::optional<QByteArray> channelReading(Module& m, const QByteArray& frame) {
    const bool reading = frame.size() == 8 && static_cast<std::uint8_t>(frame.at(1)) == 0xCE &&
                         static_cast<std::uint8_t>(frame.at(2)) == kRatedCalibration &&
                         static_cast<std::uint8_t>(frame.at(3)) == 0x32 && frame.at(4) == 0;
    const int channel = reading ? static_cast<std::uint8_t>(frame.at(5)) : -1;
    if (channel < 0 || channel >= kRelays6) {
        return std::nullopt;
    }
    const std::uint16_t value = m.reg(static_cast<std::uint16_t>(0x0002 + channel));
    QByteArray reply(kAutoReadReply, '\0');
    reply[0] = frame.at(0);
    reply[1] = static_cast<char>(value >> 8);
    reply[2] = static_cast<char>(value & 0xFF);
    return reply;
}

Profile alarmControl6() {
    Profile p =
        baseProfile(QStringLiteral("alarm6"), QStringLiteral("755128"), IdBank::Upper, 400, 500);
    p.otherCodes = {QStringLiteral("755129")};
    p.blocks = {{0x0000, kRelayState6 + 1}, {kEnergyClear6, 1}, {0x012A, 0x0025}};
    p.init = [](Module& m) {
        m.setReg(0x0000, 5000); // 50.00 Hz
        m.setReg(0x0001, 5500);
        fill(m, 0x0133, kRelays6, 40);
        fill(m, 0x013A, kRelays6, 10);
        fill(m, 0x0141, kRelays6, 1);
        fill(m, 0x012C, kRelays6, 10);
        m.setReg(0x012A, 1);
        m.setReg(0x012B, 10);
        for (int e = 0; e < 24; ++e) {
            m.setReg(static_cast<std::uint16_t>(0x001A + 2 * e + 1),
                     static_cast<std::uint16_t>(1000 + 37 * e));
        }
    };
    p.animate = together({wander(0x0002, 6, 4000, 40), wander(0x0008, 6, 3500, 40),
                          wander(0x000E, 6, 9000, 20), wander(0x0014, 6, 1500, 30)});
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 38}, {{kRatedCalibration, 0x31}, 217}};
    p.defaultVendorReplyLength = 5; // the single-channel calibration
    p.onWrite = [](Module& m, std::uint16_t reg, std::uint16_t value) {
        if (reg == kEnergyClear6) {
            fill(m, 0x001A, 2 * 24, 0);
        } else if (reg >= kRelayRegs6 && reg < kRelayRegs6 + kRelays6) {
            // Any value but 0 closes, a timed close as long as it lasts.
            setRelay6(m, reg - kRelayRegs6 + 1, value != 0);
        }
    };
    // The module has seven relays behind the 24 coils the panel writes.
    p.onCoilWrite = [](Module& m, std::uint16_t coil, bool on) {
        if (isRelay(coil, kRelays6)) {
            setRelay6(m, coil - kRelayCoils + 1, on);
        }
    };
    p.custom = channelReading;
    return p;
}

} // namespace

std::vector<Profile> alarmProfiles() {
    return {alarmControl24(), alarmControl6()};
}

} // namespace sim
