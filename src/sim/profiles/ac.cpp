// The AC channel modules: the 12/24-channel modules and the 14-channel module with its
// frequencies and signed values, the modules with power paths and energy counters, with the
// reply lengths of their calibration commands.
#include <algorithm>

#include "link/modbus_frame.h"
#include "sim/calibration_frames.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "sim/profiles/channel24_replies.h"

namespace sim {

namespace {

constexpr int kAcChannelReply = 5;

Profile ac24() {
    Profile p =
        baseProfile(QStringLiteral("ac24"), QStringLiteral("753798"), IdBank::Lower, 250, 5);
    p.otherCodes = {QStringLiteral("753793"), QStringLiteral("758138"), QStringLiteral("75833A"),
                    QStringLiteral("758338"), QStringLiteral("733788")};
    p.blocks = {{0x0000, 24}};
    p.animate =
        together({wander(0x0000, 12, 8800, 30, 20000), wander(0x000C, 12, 4000, 20, 27000)});
    p.vendorReplyLengths = channel24Replies();
    return p;
}

Profile ac14() {
    Profile p =
        baseProfile(QStringLiteral("ac14"), QStringLiteral("758798"), IdBank::Lower, 250, 5);
    p.blocks = {{0x0000, 21}, {0x0024, 13}};
    p.animate = together({
        wander(0x0000, 14, 8800, 30, 20000),
        wander(0x000E, 7, 5000, 3, 15000), // hundredths of a hertz
        wander(0x0024, 13, 0, 400, 30000), // signed values around zero, two's complement
    });
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 42},
                            {{kZeroCalibration, 0x31}, 38},
                            {{kRatedCalibration, 0x32}, 21},
                            {{kRatedCalibration, 0x33}, 21},
                            {{kRatedCalibration, 0x37}, 8}};
    addChannelReplies(p.vendorReplyLengths, 24, kAcChannelReply);
    return p;
}

// Calibration replies that carry what a module reports: after the echoed header, one
// coefficient word near unity (0x4000) per channel, as far as the reply reaches.
std::optional<QByteArray> coefficientReply(const Module& module, const QByteArray& frame) {
    if (frame.size() < 4 || static_cast<std::uint8_t>(frame.at(1)) != modbus::kVendor) {
        return std::nullopt;
    }
    const auto it = module.profile().vendorReplyLengths.find(
        {static_cast<std::uint8_t>(frame.at(2)), static_cast<std::uint8_t>(frame.at(3))});
    if (it == module.profile().vendorReplyLengths.end() || it->second < 8) {
        return std::nullopt;
    }
    QByteArray reply = frame.left(4);
    for (int i = 0; reply.size() < it->second - 2; ++i) {
        const int word = 0x4000 + (i / 2 * 37 % 90) - 45;
        reply.append(static_cast<char>(i % 2 == 0 ? word >> 8 : word & 0xFF));
    }
    return modbus::closed(reply);
}

// Channels, converter frequencies (and phase-sequence codes) in a first block, each channel's
// total harmonic content in hundredths of a percent in a second at 0x023C.
Profile acHarmonic(const QString& name, const QString& code, const QStringList& otherCodes,
                   int channels, int frequencies, int allRatedReply, int channelReply) {
    Profile p = baseProfile(name, code, IdBank::Lower, 250, 5);
    p.otherCodes = otherCodes;
    p.blocks = {{0x0000, 32}, {0x023C, 24}};
    p.init = [](Module& module) { fill(module, 0x001C, 4, 1); }; // phase sequence in order
    p.animate = together({
        wander(0x0000, channels, 8800, 30, 20000),
        wander(0x0018, frequencies, 5000, 3, 15000),
        wander(0x023C, channels, 320, 25, 30000),
    });
    p.vendorReplyLengths = {{{kRatedCalibration, 0x30}, 30},
                            {{kRatedCalibration, 0x31}, allRatedReply},
                            {{kRatedCalibration, 0x32}, 48},
                            {{kRatedCalibration, 0x33}, 48}};
    addChannelReplies(p.vendorReplyLengths, 24, channelReply);
    p.custom = [](Module& module, const QByteArray& frame) {
        return coefficientReply(module, frame);
    };
    return p;
}

// A module with channels, converter frequencies and power paths in its first block and forward
// then reverse 32-bit energy counters in its second; writing its clear register zeroes them.
struct PowerPaths {
    int channels;
    int frequencies;
    int paths;
    std::uint16_t energyStart;
    std::uint16_t clearRegister;
    int allRatedReply;
};

QString energyKey(int counter) {
    return QStringLiteral("energy%1").arg(counter);
}

// Each forward counter runs at its own pace (watt-hours); the reverse ones stand still but for
// the last path, which feeds back.
Animation energyCounters(PowerPaths m) {
    return [m](Module& module, qint64 nowMs) {
        auto& vars = module.vars();
        const double elapsed = std::max<double>(0, nowMs - vars[QStringLiteral("energyMs")]);
        vars[QStringLiteral("energyMs")] = static_cast<double>(nowMs);
        for (int c = 0; c < 2 * m.paths; ++c) {
            const bool reverse = c >= m.paths;
            const int path = c % m.paths;
            const double rate = reverse ? (path == m.paths - 1 ? 0.2 : 0.0) : 0.5 + 0.25 * path;
            double& wattHours = vars[energyKey(c)];
            wattHours += rate * elapsed / 1000.0;
            const auto counts = static_cast<std::uint32_t>(wattHours);
            const auto reg = static_cast<std::uint16_t>(m.energyStart + 2 * c);
            module.setLong(reg, counts);
        }
    };
}

Profile acPower(const QString& name, const QString& code, const QStringList& otherCodes,
                PowerPaths m) {
    Profile p = baseProfile(name, code, IdBank::Lower, 250, 5);
    p.otherCodes = otherCodes;
    const auto measured = static_cast<std::uint16_t>(m.channels + m.frequencies + 3 * m.paths);
    p.blocks = {{0x0000, measured},
                {m.energyStart, static_cast<std::uint16_t>(4 * m.paths)},
                {m.clearRegister, 1}};
    const auto active = static_cast<std::uint16_t>(m.channels + m.frequencies);
    const auto factor = static_cast<std::uint16_t>(active + m.paths);
    const auto reactive = static_cast<std::uint16_t>(factor + m.paths);
    p.animate = together({
        wander(0x0000, m.channels, 8800, 30, 20000),
        wander(static_cast<std::uint16_t>(m.channels), m.frequencies, 5000, 3, 15000),
        wander(active, m.paths - 1, 7600, 60, 25000),
        // The last path feeds back: its active power is negative (two's complement).
        wander(static_cast<std::uint16_t>(active + m.paths - 1), 1, -2500, 40, 25000),
        wander(factor, m.paths, 8660, 15, 30000),
        wander(reactive, m.paths, 4400, 50, 25000),
        energyCounters(m),
    });
    p.onWrite = [m](Module& module, std::uint16_t reg, std::uint16_t) {
        if (reg != m.clearRegister) {
            return;
        }
        for (int c = 0; c < 2 * m.paths; ++c) {
            module.vars()[energyKey(c)] = 0;
            module.setReg(static_cast<std::uint16_t>(m.energyStart + 2 * c), 0);
            module.setReg(static_cast<std::uint16_t>(m.energyStart + 2 * c + 1), 0);
        }
    };
    p.vendorReplyLengths = {{{kRatedCalibration, 0x30}, 30},
                            {{kRatedCalibration, 0x31}, m.allRatedReply}};
    addChannelReplies(p.vendorReplyLengths, 24, 4);
    p.custom = [](Module& module, const QByteArray& frame) {
        return coefficientReply(module, frame);
    };
    return p;
}

Profile ac24h() {
    return acHarmonic(QStringLiteral("ac24h"), QStringLiteral("75379H"),
                      {QStringLiteral("65379H"), QStringLiteral("75373H"), QStringLiteral("75373W"),
                       QStringLiteral("75378H")},
                      24, 4, 96, 5);
}

Profile ac16a() {
    return acHarmonic(QStringLiteral("ac16a"), QStringLiteral("75817A"), {QStringLiteral("75813A")},
                      16, 3, 72, 4);
}

Profile ac16() {
    return acPower(QStringLiteral("ac16"), QStringLiteral("758188"),
                   {QStringLiteral("758198"), QStringLiteral("75819H")},
                   {16, 3, 8, 0x002B, 0x00E0, 48});
}

Profile ac8() {
    return acPower(QStringLiteral("ac8"), QStringLiteral("755288"),
                   {QStringLiteral("75529H"), QStringLiteral("755238"), QStringLiteral("755298"),
                    QStringLiteral("75517H"), QStringLiteral("75519H")},
                   {8, 2, 6, 0x001C, 0x00DF, 48});
}

} // namespace

std::vector<Profile> acProfiles() {
    return {ac24(), ac14(), ac24h(), ac16a(), ac16(), ac8()};
}

} // namespace sim
