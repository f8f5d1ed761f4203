// The single-phase power modules: seven or twelve channels, on one voltage or one each.
#include <algorithm>

#include "link/guard_pattern.h"
#include "link/modbus_frame.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "sim/profiles/power_model.h"

namespace sim::power {

namespace {

using modbus::byteAt;

// The twelve-channel modules calibrated per voltage phase answer their seven-byte frames
// [address, 0xCE, b1, b2, b3] with the address, 0xCE, the three bytes and readings, as long as
// the panel awaits: the phase voltages 12 bytes (phase C and the all-rated-values pattern a full
// report of 160), a channel or its phase 4, the initial phase 8. The extension currents use the
// frames of channels 3, 7, 11 and 15 and get the longer answer.
std::optional<QByteArray> phaseGroupReply(const Module& module, const QByteArray& frame,
                                          bool grouped) {
    if (frame.size() != 7 || byteAt(frame, 1) != modbus::kVendor) {
        return std::nullopt;
    }
    const QByteArray body = frame.mid(2, 3);
    const QByteArray pattern(reinterpret_cast<const char*>(kGuardPattern.data()), 3);
    int length = 0;
    if (body == pattern) {
        length = grouped ? 144 : 160;
    } else if (byteAt(body, 0) == 0x55) {
        const std::uint8_t command = byteAt(body, 1);
        const std::uint8_t argument = byteAt(body, 2);
        if (command == 0x01) {
            length = argument == 0x02 ? 160 : 12;
        } else if (command == 0x02) {
            length = (argument & 0x03) == 0x03 ? 12 : 4;
        } else if (command == 0x03) {
            // The grouped module takes 55 03 00 as "all values to their initial value".
            length = grouped && argument == 0x00 ? 80 : 4;
        } else if (command == 0x04) {
            length = 8;
        }
    }
    if (length == 0) {
        return std::nullopt;
    }
    QByteArray reply = frame.left(5);
    appendRegisters(reply, module, 1, length - 2);
    reply.truncate(std::max(length - 2, 4));
    return length > 4 ? modbus::closed(reply) : reply;
}

// The twelve channels of a module with one voltage input: currents, active powers, power
// factors and, where the module shows them, reactive powers in runs of twelve from `firstReg`;
// then the channels' import counters, each running with its channel's active power.
void addOneVoltageChannels(PowerModel& m, std::uint16_t firstReg, bool reactive,
                           double startKwhPerChannel) {
    constexpr int kOneVoltageChannels = 12;
    std::uint16_t reg = firstReg;
    for (Quantity quantity : {Quantity::Amps, Quantity::Watts, Quantity::Factor, Quantity::Vars}) {
        if (quantity != Quantity::Vars || reactive) {
            addRun(m, quantity, reg, kOneVoltageChannels);
            reg += kOneVoltageChannels;
        }
    }
    addCounters(m, reg, static_cast<std::uint16_t>(firstReg + kOneVoltageChannels),
                kOneVoltageChannels, false, startKwhPerChannel);
}

} // namespace

// Seven single-phase channels on the phase-calibration bench: full scale at 60°, each with a
// small phase error; channel 7's current transformer is wired backwards.
PowerModel power7() {
    PowerModel m{
        QStringLiteral("power7"), QStringLiteral("755678"), {}, 250, 5, 64, 0x00E0, 1, 50.0,
        PhaseTrim::ChannelPhases};
    m.channels = {{250, 5, 60, 0.05},  {250, 5, 60, -0.03}, {250, 5, 60, 0.0},  {250, 5, 60, 0.10},
                  {250, 5, 60, -0.08}, {250, 5, 60, 0.02},  {250, 5, 240, 0.04}};
    addRun(m, Quantity::Volts, 0, 7);
    addRun(m, Quantity::Amps, 7, 7);
    addTotal(m, Quantity::Hertz, 14);
    addRun(m, Quantity::Watts, 15, 7);
    addRun(m, Quantity::Factor, 22, 7);
    addRun(m, Quantity::Vars, 29, 7);
    addCounters(m, 36, 15, 7, false, 1.2345);
    addCounters(m, 50, 15, 7, true, 0.5);
    m.vendorReplyLengths = {{{0x0A, 0x30}, 42},
                            {{0x0A, 0x31}, 38},
                            {{0x1A, 0x32}, 21},
                            {{0x1A, 0x33}, 21},
                            {{0x1A, 0x37}, 8}};
    addChannelReplies(m.vendorReplyLengths, 24, 5);
    addChannelPhaseReplies(m, 7);
    return m;
}

// Twelve single-phase loads on one feeder; the last one feeds back.
PowerModel power12c() {
    PowerModel m{QStringLiteral("power12c"),
                 QStringLiteral("H75377"),
                 {QStringLiteral("753773"), QStringLiteral("78577J")},
                 250,
                 32,
                 73,
                 0x00E0,
                 1,
                 49.98,
                 PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({229.5 + 0.2 * c, 2.0 + 2.25 * c, c == 11 ? 200.0 : 5.0 * c});
    }
    addTotal(m, Quantity::Hertz, 0);
    addRun(m, Quantity::Volts, 1, 12);
    addRun(m, Quantity::Amps, 13, 12);
    addRun(m, Quantity::Watts, 25, 12);
    addRun(m, Quantity::Factor, 37, 12);
    addCounters(m, 49, 25, 12, false, 10.5);
    addChannelGroupReplyLengths(m, 5);
    return m;
}

// Twelve single-phase loads on one voltage input.
PowerModel power12b() {
    PowerModel m{QStringLiteral("power12b"),
                 QStringLiteral("H75897"),
                 {QStringLiteral("H75517")},
                 220,
                 30,
                 62,
                 0x0090,
                 1,
                 50.02,
                 PhaseTrim::ThreePhase};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({219.6, 1.0 + 2.2 * c, c == 9 ? 190.0 : 4.0 * c, 0.03 * (c % 4)});
    }
    addTotal(m, Quantity::Volts, 0);
    addTotal(m, Quantity::Hertz, 1);
    addOneVoltageChannels(m, 2, false, 3.25);
    addChannelGroupReplyLengths(m, 8);
    m.vendorReplyLengths[{kPhaseSubFunction, kThreePhaseNeutral}] = 8;
    m.settingBlocks = {{0x0082, 1}};
    return m;
}

// Twelve single-phase channels on one voltage with a switch input and two relays, on the
// 45-degree phase bench.
PowerModel powerMulti12() {
    PowerModel m{QStringLiteral("power-multi12"),
                 QStringLiteral("758328"),
                 {},
                 250,
                 10,
                 75,
                 0x00E0,
                 1,
                 49.99,
                 PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({250.0, 10.0, 45.0, 0.05 * (c % 5) - 0.1});
    }
    addTotal(m, Quantity::Hertz, 1);
    addTotal(m, Quantity::Volts, 2);
    addOneVoltageChannels(m, 3, true, 1.75);
    addChannelGroupReplyLengths(m, 8);
    addChannelPhaseReplies(m, 12);
    m.settings = {{0, 0x0005}};
    m.settingBlocks = {{0x004F, 1}, {0x00E8, 2}};
    m.channelCodeOffset = 0;
    m.channelPointDegrees = 45;
    return m;
}

// Twelve single-phase loads on one voltage, with four extension currents; registers 0 and 1
// hold frequency and voltage in the order of the model code.
PowerModel power12a(bool voltageFirst) {
    PowerModel m{voltageFirst ? QStringLiteral("power12a-v") : QStringLiteral("power12a"),
                 voltageFirst ? QStringLiteral("75897A") : QStringLiteral("75837A"),
                 {},
                 250,
                 10,
                 162,
                 0x00DF,
                 1,
                 50.01,
                 PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({230.4, 1.5 + 0.6 * c, c == 5 ? 185.0 : 3.0 * c});
    }
    addTotal(m, Quantity::Hertz, voltageFirst ? 1 : 0);
    m.fields.push_back({Quantity::Volts, 0, static_cast<std::uint16_t>(voltageFirst ? 0 : 1)});
    addOneVoltageChannels(m, 2, false, 2.5);
    addRun(m, Quantity::Vars, 134, 12);
    addRun(m, Quantity::VoltAmps, 146, 12);
    addRun(m, Quantity::Amps, 158, 4);
    addCounters(m, 62, 14, 12, true, 0.25);
    addCounters(m, 86, 134, 12, false, 1.0);
    addCounters(m, 110, 134, 12, true, 0.125);
    m.settingBlocks = {{0x004F, 1}, {0x0082, 1}};
    m.ownFrames = [](const Module& module, const QByteArray& frame) {
        return phaseGroupReply(module, frame, false);
    };
    m.bank = IdBank::Upper;
    return m;
}

// Twelve channels in four three-phase groups on one balanced supply: per-phase readings follow
// the bench, the group totals, vector sums and phase angles are a plausible still image, and
// the energies run with the powers.
PowerModel power12d() {
    PowerModel m{
        QStringLiteral("power12d"), QStringLiteral("75677A"), {}, 250, 10, 0x0112, 0x00E0, 1, 49.98,
        PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({229.8 + 0.3 * (c % 3), 2.0 + 0.5 * c, 20.0 + c});
    }
    addTotal(m, Quantity::Hertz, 1);
    addRun(m, Quantity::Volts, 2, 3);
    addRun(m, Quantity::Amps, 5, 12);
    addRun(m, Quantity::Watts, 65, 12);
    addRun(m, Quantity::Factor, 77, 12);
    addRun(m, Quantity::Vars, 89, 12);
    addRun(m, Quantity::LineVolts, 101, 3);
    m.settings = {{0, 1}};
    for (std::uint16_t g = 0; g < 4; ++g) {
        const std::uint16_t watts = 1000 + 150 * g;
        m.settings.push_back({static_cast<std::uint16_t>(17 + g), watts});
        m.settings.push_back({static_cast<std::uint16_t>(21 + g), 380});
        m.settings.push_back({static_cast<std::uint16_t>(25 + g), 935});
        m.settings.push_back({static_cast<std::uint16_t>(29 + g), watts + 70});
        m.counters.push_back({static_cast<std::uint16_t>(33 + 2 * g),
                              static_cast<std::uint16_t>(17 + g), false, 20.0, 3});
        m.counters.push_back({static_cast<std::uint16_t>(41 + 2 * g),
                              static_cast<std::uint16_t>(21 + g), false, 5.0, 3});
    }
    for (std::uint16_t v = 0; v < 5; ++v) {
        m.settings.push_back(
            {static_cast<std::uint16_t>(200 + v), static_cast<std::uint16_t>(12 + v)});
    }
    const std::int16_t angles[] = {0,    -12000, 12000,  -2000, -14100, 9800,   -2200, -14300,
                                   9700, -2400,  -14400, 9600,  -2600,  -14500, 9400};
    for (std::uint16_t a = 0; a < 15; ++a) {
        m.settings.push_back(
            {static_cast<std::uint16_t>(0x0100 + a), static_cast<std::uint16_t>(angles[a])});
    }
    addCounters(m, 104, 65, 12, false, 1.5);
    addCounters(m, 128, 89, 12, false, 0.5);
    addCounters(m, 152, 65, 12, true, 0.05);
    addCounters(m, 176, 89, 12, true, 0.02);
    m.ownFrames = [](const Module& module, const QByteArray& frame) {
        return phaseGroupReply(module, frame, true);
    };
    m.bank = IdBank::Upper;
    return m;
}

} // namespace sim::power
