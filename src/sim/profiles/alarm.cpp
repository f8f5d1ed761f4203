// The acquisition and alarm-control modules: voltages, alarm tables, relays that follow their
// coils and registers.
#include <QString>
#include <functional>
#include <optional>

#include "sim/calibration_frames.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

constexpr std::uint16_t kAlarmRelayCoils = 0x00C8;

// Where a relay's state shows: a bit of a state register.
struct AlarmRelayBit {
    std::uint16_t reg;
    int bit;
};
using AlarmRelayMap = AlarmRelayBit (*)(int relay);

void setAlarmRelay(Module& module, AlarmRelayBit where, bool on) {
    const std::uint16_t value = module.reg(where.reg);
    const auto mask = static_cast<std::uint16_t>(1u << where.bit);
    module.setReg(where.reg, on ? static_cast<std::uint16_t>(value | mask)
                                : static_cast<std::uint16_t>(value & ~mask));
}

// The coils from 0x00C8 switch the module's `relays` relays; the coils after them are free.
std::function<void(Module&, std::uint16_t, bool)> alarmRelayCoils(int relays, AlarmRelayMap map) {
    return [relays, map](Module& m, std::uint16_t coil, bool on) {
        if (coil >= kAlarmRelayCoils && coil < kAlarmRelayCoils + relays) {
            setAlarmRelay(m, map(coil - kAlarmRelayCoils + 1), on);
        }
    };
}

// A frame of the rated-value sub-function in the common eight-byte layout.
bool isAlarmRatedFrame(const QByteArray& frame) {
    return frame.size() == 8 && static_cast<std::uint8_t>(frame.at(1)) == 0xCE &&
           static_cast<std::uint8_t>(frame.at(2)) == kRatedCalibration;
}

constexpr std::uint16_t kAlarm24RelayStates = 0x0018;
constexpr int kAlarm24Relays = 24;
// The simulated operator moves the rated signal on to the next channel after each channel's
// calibration when this variable is set.
const QString kAlarm24OperatorVar = QStringLiteral("operator");
constexpr std::uint16_t kAlarm24RatedSignal = 9000;

// Relays 1-8 in the high byte of the first state register, 9-16 in its low byte, 17-24 in the
// low byte of the second.
AlarmRelayBit alarm24RelayBit(int relay) {
    const int index = relay - 1;
    return {static_cast<std::uint16_t>(kAlarm24RelayStates + index / 16), index < 8 ? 8 + index
                                                                          : index < 16
                                                                              ? index - 8
                                                                              : index - 16};
}

Profile alarmControl24() {
    Profile p =
        baseProfile(QStringLiteral("alarm24"), QStringLiteral("H75371"), IdBank::Lower, 10000, 0);
    p.otherCodes = {QStringLiteral("H75831")};
    p.blocks = {
        {0x0000, 26}, {0x0061, 1}, {0x0064, 3 * kAlarm24Relays}, {kAlarmRelayCoils, kAlarm24Relays},
        {0x00FA, 1},  {0x00FE, 2}};
    p.init = [](Module& m) {
        fill(m, 0x0064, kAlarm24Relays, 40);
        fill(m, 0x007C, kAlarm24Relays, 1);
        fill(m, 0x0094, kAlarm24Relays, 10);
        m.setReg(0x0061, 1);
    };
    p.animate = wander(0x0000, kAlarm24Relays, 5000, 60, 20000);
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 38},
                            {{kZeroCalibration, 0x31}, 38},
                            {{kRatedCalibration, 0x32}, 38},
                            {{kRatedCalibration, 0x33}, 38}};
    p.defaultVendorReplyLength = 5; // the single-channel calibration
    // A relay's coil register written with function 6 switches it as its coil does.
    const auto coils = alarmRelayCoils(kAlarm24Relays, alarm24RelayBit);
    p.onWrite = [coils](Module& m, std::uint16_t reg, std::uint16_t value) {
        coils(m, reg, value == 0xFF00);
    };
    p.onCoilWrite = coils;
    p.custom = [](Module& m, const QByteArray& frame) -> std::optional<QByteArray> {
        const int channel = isAlarmRatedFrame(frame) ? static_cast<std::uint8_t>(frame.at(3)) : 0;
        if (channel >= 1 && channel <= kAlarm24Relays && m.vars()[kAlarm24OperatorVar] != 0) {
            m.setReg(static_cast<std::uint16_t>(channel - 1), 0);
            if (channel < kAlarm24Relays) {
                m.setReg(static_cast<std::uint16_t>(channel), kAlarm24RatedSignal);
            }
        }
        return std::nullopt;
    };
    return p;
}

constexpr int kAlarm6Relays = 7;
constexpr std::uint16_t kAlarm6RelayState = 0x004A;
constexpr std::uint16_t kAlarm6EnergyClear = 0x00E0;
constexpr std::uint16_t kAlarm6RelayRegs = 0x0148;
constexpr int kAlarm6AutoReadReply = 65;

// Relays 1-7 in the high byte of the state register, where the panel reads them.
AlarmRelayBit alarm6RelayBit(int relay) {
    return {kAlarm6RelayState, 8 + relay - 1};
}

// The channel reading of the automatic calibration, [1A 32 00 n] without the guard pair: 65
// bytes with the channel's current in the second and third bytes, where the panel takes it.
std::optional<QByteArray> alarm6ChannelReading(Module& m, const QByteArray& frame) {
    const bool reading = isAlarmRatedFrame(frame) &&
                         static_cast<std::uint8_t>(frame.at(3)) == 0x32 && frame.at(4) == 0;
    const int channel = reading ? static_cast<std::uint8_t>(frame.at(5)) : -1;
    if (channel < 0 || channel >= kAlarm6Relays) {
        return std::nullopt;
    }
    const std::uint16_t value = m.reg(static_cast<std::uint16_t>(0x0002 + channel));
    QByteArray reply(kAlarm6AutoReadReply, '\0');
    reply[0] = frame.at(0);
    reply[1] = static_cast<char>(value >> 8);
    reply[2] = static_cast<char>(value & 0xFF);
    return reply;
}

Profile alarmControl6() {
    Profile p =
        baseProfile(QStringLiteral("alarm6"), QStringLiteral("755128"), IdBank::Upper, 400, 500);
    p.otherCodes = {QStringLiteral("755129")};
    p.blocks = {{0x0000, kAlarm6RelayState + 1}, {kAlarm6EnergyClear, 1}, {0x012A, 0x0025}};
    p.init = [](Module& m) {
        m.setReg(0x0000, 5000); // 50.00 Hz
        m.setReg(0x0001, 5500);
        fill(m, 0x0133, kAlarm6Relays, 40);
        fill(m, 0x013A, kAlarm6Relays, 10);
        fill(m, 0x0141, kAlarm6Relays, 1);
        fill(m, 0x012C, kAlarm6Relays, 10);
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
        if (reg == kAlarm6EnergyClear) {
            fill(m, 0x001A, 2 * 24, 0);
        } else if (reg >= kAlarm6RelayRegs && reg < kAlarm6RelayRegs + kAlarm6Relays) {
            // Any value but 0 closes, a timed close as long as it lasts.
            setAlarmRelay(m, alarm6RelayBit(reg - kAlarm6RelayRegs + 1), value != 0);
        }
    };
    // The module has seven relays behind the 24 coils the panel writes.
    p.onCoilWrite = alarmRelayCoils(kAlarm6Relays, alarm6RelayBit);
    p.custom = alarm6ChannelReading;
    return p;
}

} // namespace

std::vector<Profile> alarmProfiles() {
    return {alarmControl24(), alarmControl6()};
}

} // namespace sim
