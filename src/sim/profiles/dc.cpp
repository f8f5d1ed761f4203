// The DC acquisition modules: the 16-channel module with its four views of every channel and its
// amplifier gains, the 12-channel isolated modules with their settings registers, and the
// 24-channel isolated modules, the 32-channel module and the DC power modules.
#include "link/modbus_frame.h"
#include "sim/calibration_frames.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "sim/profiles/channel24_replies.h"

namespace sim {

namespace {

using modbus::byteAt;

// 16 channels at 1/10000 of range (bit 15 the sign), their maxima, the same values at 1/100000
// (bit 31 the sign) and as signed 32-bit counts; channel 16 reads a small negative value.
constexpr int kDc16Channels = 16;
constexpr std::uint16_t kDc16Gains = 0x00D7;

void dc16Views(Module& m, qint64) {
    for (int c = 0; c < kDc16Channels; ++c) {
        const auto reg = static_cast<std::uint16_t>(c);
        const int counts = m.reg(reg) & 0x7FFF;
        const int value = c == kDc16Channels - 1 ? -counts / 50 : counts;
        m.setReg(reg, signMagnitude(value));
        const auto maxReg = static_cast<std::uint16_t>(0x0010 + c);
        m.setReg(maxReg,
                 std::max<std::uint16_t>(m.reg(maxReg), static_cast<std::uint16_t>(counts)));
        const std::uint32_t fine = static_cast<std::uint32_t>(std::abs(value)) * 10;
        m.setLong(static_cast<std::uint16_t>(0x0020 + 2 * c),
                  value < 0 ? fine | 0x80000000U : fine);
        m.setLong(static_cast<std::uint16_t>(0x0040 + 2 * c),
                  static_cast<std::uint32_t>(value * 10));
    }
}

// The rated-value command with the guard pair answers the channel table; with a channel number
// (1 to 16) in place of the second guard byte it calibrates that channel and answers eight
// bytes.
std::optional<QByteArray> dc16Vendor(Module&, const QByteArray& frame) {
    constexpr int kAllChannels = 359;
    constexpr int kOneChannel = 8;
    constexpr int kLastChannel = 16;
    if (frame.size() != 8 || byteAt(frame, 1) != modbus::kVendor ||
        byteAt(frame, 2) != kRatedCalibration || byteAt(frame, 3) != 0x31) {
        return std::nullopt;
    }
    const int length =
        byteAt(frame, 5) >= 1 && byteAt(frame, 5) <= kLastChannel ? kOneChannel : kAllChannels;
    QByteArray reply = frame.left(4);
    reply.append(QByteArray(length - 6, '\0'));
    return modbus::closed(reply);
}

// The 7781 modules identify in the upper bank: their 32-bit counts fill 0x0040-0x005F.
Profile dc16() {
    Profile p =
        baseProfile(QStringLiteral("dc16"), QStringLiteral("778135"), IdBank::Upper, 10, 20);
    p.otherCodes = {QStringLiteral("778185"), QStringLiteral("778195"), QStringLiteral("778198"),
                    QStringLiteral("778188"), QStringLiteral("778138")};
    p.blocks = {{0x0000, 0x60}, {0x00D0, 0x17}};
    p.init = [](Module& m) { fill(m, kDc16Gains, kDc16Channels, 1); };
    p.animate = together({wander(0x0000, kDc16Channels, 6000, 40, 20000), &dc16Views});
    // The four all-channel gain registers set every channel's gain.
    p.onWrite = [](Module& m, std::uint16_t reg, std::uint16_t value) {
        if (reg >= 0x00D0 && reg <= 0x00D3) {
            fill(m, kDc16Gains, kDc16Channels, value);
        }
    };
    p.vendorReplyLengths = {{{kRatedCalibration, 0x37}, 358}};
    p.custom = &dc16Vendor;
    return p;
}

// The isolated 12-channel module: instantaneous values around zero (two's complement), RMS,
// average, frequency and peak per channel, 32-bit values, and its settings registers.
constexpr int kIsoChannels = 12;

void isoViews(Module& m, qint64) {
    for (int c = 0; c < kIsoChannels; ++c) {
        const auto instant = static_cast<std::int16_t>(m.reg(static_cast<std::uint16_t>(c)));
        const int magnitude = std::abs(int{instant});
        m.setReg(static_cast<std::uint16_t>(0x000C + c), static_cast<std::uint16_t>(magnitude));
        m.setReg(static_cast<std::uint16_t>(0x0018 + c), static_cast<std::uint16_t>(instant));
        m.setReg(static_cast<std::uint16_t>(0x0030 + c),
                 static_cast<std::uint16_t>(magnitude + magnitude / 20));
        m.setLong(static_cast<std::uint16_t>(0x00B0 + 2 * c),
                  static_cast<std::uint32_t>(int{instant} * 10));
    }
}

Profile dcIso12() {
    Profile p =
        baseProfile(QStringLiteral("dciso12"), QStringLiteral("978386"), IdBank::Lower, 10, 10);
    p.otherCodes = {QStringLiteral("978388")};
    p.blocks = {{0x0000, 0x3C}, {0x00B0, 24}, {0x00E0, 16}};
    p.init = [](Module& m) {
        fill(m, 0x0024, kIsoChannels, 500); // 5.00 per unit of the range coefficient
        m.setReg(0x00E8, 2);
        m.setReg(0x00E5, kIsoChannels);
        m.setReg(0x00E6, 1);
        m.setReg(0x00EE, 10);
        m.setReg(0x00EF, 6);
    };
    p.animate = together({wander(0x0000, kIsoChannels, 0, 4000, 30000), &isoViews});
    p.vendorReplyLengths = {{{kRatedCalibration, 0x37}, 358}, {{kRatedCalibration, 0x31}, 359}};
    return p;
}

// The reduced variant: signed values at 1/100000 from 0x0036, values at 1/10000 from 0x0000
// and raw converter counts at 0x2000.
Profile dcIso12D() {
    Profile p =
        baseProfile(QStringLiteral("dciso12d"), QStringLiteral("77839D"), IdBank::Lower, 10, 10);
    p.otherCodes = {QStringLiteral("77833D"), QStringLiteral("77838D"), QStringLiteral("778398"),
                    QStringLiteral("778338"), QStringLiteral("778388")};
    p.blocks = {{0x0000, 0x4E}, {0x00E0, 16}, {0x2000, 24}};
    p.init = [](Module& m) { m.setReg(0x00EE, 10); };
    p.animate = together({
        wander(0x0036, kIsoChannels, 0, 30000, 30000),
        wander(0x0000, kIsoChannels, 3000, 30, 20000),
        wander(0x2000, kIsoChannels, 0x4000, 200, 25000),
    });
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 8}, {{kRatedCalibration, 0x32}, 8}};
    return p;
}

// The DC meters: voltage, current and power (two's complement, or sign and magnitude on the H
// models), forward and reverse energy counters with bit 31 the sign, the alarm block with the
// relay state, and four relay coils.
constexpr std::uint16_t kMeterAlarms = 0x012C;

constexpr std::uint16_t kMeterEnergyClear = 0x0080;
const QString kMeterForward = QStringLiteral("meterForward");
const QString kMeterReverse = QStringLiteral("meterReverse");
const QString kMeterLastMs = QStringLiteral("meterLastMs");

// The counters count from the last clear: ten forward counts a second and one reverse count,
// the reverse counter with bit 31 set.
void showMeterEnergies(Module& m) {
    auto& vars = m.vars();
    m.setLong(0x0003, static_cast<std::uint32_t>(vars[kMeterForward]));
    m.setLong(0x0005, static_cast<std::uint32_t>(vars[kMeterReverse]) | 0x80000000U);
}

Animation meterValues(bool signMagnitudeValues) {
    return [signMagnitudeValues](Module& m, qint64 nowMs) {
        const int volts = m.reg(0x0000) & 0x7FFF;
        const int amps = m.reg(0x0001) & 0x7FFF;
        const int watts = volts * amps / 10000;
        m.setReg(0x0002,
                 signMagnitudeValues ? signMagnitude(watts) : static_cast<std::uint16_t>(watts));
        auto& vars = m.vars();
        const double elapsedMs =
            vars.contains(kMeterLastMs) ? std::max(0.0, nowMs - vars[kMeterLastMs]) : 0.0;
        vars[kMeterLastMs] = static_cast<double>(nowMs);
        vars[kMeterForward] += elapsedMs / 100;
        vars[kMeterReverse] += elapsedMs / 1000;
        showMeterEnergies(m);
    };
}

// A write of the clear register starts both counters again from zero, as the module does.
void clearMeterEnergies(Module& m, std::uint16_t reg) {
    if (reg != kMeterEnergyClear) {
        return;
    }
    m.vars()[kMeterForward] = 0;
    m.vars()[kMeterReverse] = 0;
    showMeterEnergies(m);
}

Profile dcMeter(const QString& name, const QString& code, const QStringList& otherCodes,
                std::int16_t voltageRange, bool signMagnitudeValues) {
    Profile p = baseProfile(name, code, IdBank::Lower, voltageRange, 20);
    p.otherCodes = otherCodes;
    p.blocks = {{0x0000, 9}, {kMeterAlarms, 7}, {kMeterEnergyClear, 1}};
    p.init = [](Module& m) {
        const std::uint16_t alarms[] = {7, 10, 80, 1, 0, 20, 1};
        for (int i = 0; i < 7; ++i) {
            m.setReg(static_cast<std::uint16_t>(kMeterAlarms + i), alarms[i]);
        }
        for (std::uint16_t coil = 0; coil < 4; ++coil) {
            m.setCoil(coil, false);
        }
    };
    p.animate = together({wander(0x0000, 2, 5000, 30, 20000), meterValues(signMagnitudeValues)});
    p.onWrite = [](Module& m, std::uint16_t reg, std::uint16_t) { clearMeterEnergies(m, reg); };
    p.vendorReplyLengths = {{{kZeroCalibration, 0x31}, 18},
                            {{kZeroCalibration, 0x30}, 18},
                            {{kZeroCalibration, 0x37}, 18}};
    return p;
}

// The isolated 24-channel modules: 24 channel registers, magnitude only. The plain module answers
// its calibrations at its own lengths and corrects a channel by a difference (codes 1 to 48);
// the A variant keeps a total voltage in register 1 and the calibration set of the AC channel
// modules.
constexpr int kIso24Channels = 24;

// A channel's correction carries its difference where other commands carry the guard pair; the
// module answers with the frame's head.
std::optional<QByteArray> iso24Correction(Module&, const QByteArray& frame) {
    constexpr int kLastCode = 2 * kIso24Channels;
    constexpr int kReply = 5;
    if (frame.size() != 8 || byteAt(frame, 1) != modbus::kVendor ||
        byteAt(frame, 2) != kRatedCalibration || byteAt(frame, 3) < 1 ||
        byteAt(frame, 3) > kLastCode) {
        return std::nullopt;
    }
    return modbus::closed(frame.left(4)).left(kReply);
}

Profile dcIso24() {
    Profile p =
        baseProfile(QStringLiteral("dciso24"), QStringLiteral("773788"), IdBank::Lower, 10, 10);
    p.otherCodes = {QStringLiteral("773798"), QStringLiteral("77379G"), QStringLiteral("77373A")};
    p.blocks = {{0x0000, kIso24Channels}};
    p.animate =
        together({wander(0x0000, 12, 9000, 30, 20000), wander(0x000C, 12, 5000, 25, 26000)});
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 18},
                            {{kRatedCalibration, 0x34}, 5},
                            {{kRatedCalibration, 0x32}, 18},
                            {{kRatedCalibration, 0x33}, 48}};
    p.custom = &iso24Correction;
    return p;
}

Profile dcIso24A() {
    Profile p =
        baseProfile(QStringLiteral("dciso24a"), QStringLiteral("77389A"), IdBank::Lower, 200, 5);
    p.blocks = {{0x0000, kIso24Channels}};
    p.animate = together({wander(0x0000, 1, 9600, 20, 30000), wander(0x0001, 20, 6000, 30, 22000)});
    p.vendorReplyLengths = channel24Replies();
    return p;
}

// The 32-channel modules: RMS values, signed averages, duty cycles, frequencies and pulse widths
// of every channel, their setting registers and the AD status. Their calibrations, by kind in the
// sub-function byte (0x30 to 0x36), all answer eight bytes. The 7393 series keep their
// identification in the upper block, the 7893 series in the lower one.
constexpr int kDc32Channels = 32;

Profile dc32(const QString& name, const QString& code, const QStringList& otherCodes, IdBank bank) {
    Profile p = baseProfile(name, code, bank, 10, 20);
    p.otherCodes = otherCodes;
    p.blocks = {{0x0000, kDc32Channels},
                {0x0060, 2 * kDc32Channels},
                {0x0100, 3 * kDc32Channels},
                {0x00E9, 7},
                {0x00FF, 1}};
    p.init = [](Module& m) {
        fill(m, 0x0060, kDc32Channels, 50);   // Hz at a resolution of 1
        fill(m, 0x0080, kDc32Channels, 200);  // units of 10 us
        fill(m, 0x0140, kDc32Channels, 5000); // hundredths of a percent
        m.setReg(0x00EA, 1);
        m.setReg(0x00EB, 2);
        m.setReg(0x00EE, 50);
        m.setReg(0x00EF, 4);
    };
    p.animate = together({wander(0x0100, kDc32Channels, 6000, 40, 20000),
                          wander(0x0120, kDc32Channels, 0, 3000, 30000)});
    return p;
}

// The DC power modules: per channel a voltage, a current and their power (two's complement),
// then forward and reverse energy counters that grow; the four-channel module has four further
// values at 0x0038.
Animation powerValues(int channels) {
    return [channels](Module& m, qint64 nowMs) {
        for (int c = 0; c < channels; ++c) {
            const auto volts = static_cast<std::int16_t>(m.reg(static_cast<std::uint16_t>(c)));
            const auto amps =
                static_cast<std::int16_t>(m.reg(static_cast<std::uint16_t>(channels + c)));
            m.setReg(static_cast<std::uint16_t>(2 * channels + c),
                     static_cast<std::uint16_t>(int{volts} * amps / 10000));
            const auto energy = static_cast<std::uint32_t>(nowMs / 50 + c * 100);
            const auto at = static_cast<std::uint16_t>(3 * channels + 4 * c);
            m.setLong(at, energy);
            m.setLong(static_cast<std::uint16_t>(at + 2), energy / 20);
        }
    };
}

Profile dcPower(const QString& name, const QString& code, const QStringList& otherCodes,
                int channels) {
    Profile p = baseProfile(name, code, IdBank::Lower, 250, 10);
    p.otherCodes = otherCodes;
    p.blocks = {{0x0000, 64}, {0x004E, 1}, {0x00E0, 1}};
    p.init = [](Module& m) { m.setReg(0x004E, 1); };
    p.animate = together({wander(0x0000, channels, 8000, 30, 20000),
                          wander(static_cast<std::uint16_t>(channels), channels, 5000, 40, 26000),
                          wander(0x0038, 8, 3000, 20, 24000), powerValues(channels)});
    p.vendorReplyLengths = {{{kZeroCalibration, 0x30}, 26},  {{kZeroCalibration, 0x31}, 26},
                            {{kRatedCalibration, 0x32}, 26}, {{kRatedCalibration, 0x33}, 26},
                            {{kRatedCalibration, 0x37}, 8},  {{0x2A, 0x37}, 10}};
    addChannelReplies(p.vendorReplyLengths, 2 * 12, 5);
    return p;
}

} // namespace

std::vector<Profile> dcProfiles() {
    return {dc16(),
            dcIso12(),
            dcIso12D(),
            dcIso24(),
            dcIso24A(),
            dc32(QStringLiteral("dc32"), QStringLiteral("789388"),
                 {QStringLiteral("789338"), QStringLiteral("789398")}, IdBank::Lower),
            dc32(QStringLiteral("dc32-upper"), QStringLiteral("739388"),
                 {QStringLiteral("739338"), QStringLiteral("739398")}, IdBank::Upper),
            dcPower(QStringLiteral("dcpower8"), QStringLiteral("775278"),
                    {QStringLiteral("775288"), QStringLiteral("775238"), QStringLiteral("775298")},
                    8),
            dcPower(QStringLiteral("dcpower4"), QStringLiteral("77579D"),
                    {QStringLiteral("775778"), QStringLiteral("775788"), QStringLiteral("775798"),
                     QStringLiteral("775738")},
                    4),
            dcMeter(QStringLiteral("dcmeter"), QStringLiteral("733988"),
                    {QStringLiteral("7339A8"), QStringLiteral("733987"), QStringLiteral("738887"),
                     QStringLiteral("738387"), QStringLiteral("735399"), QStringLiteral("735389")},
                    500, false),
            dcMeter(QStringLiteral("dcmeterh"), QStringLiteral("7339H8"),
                    {QStringLiteral("7388H8")}, 200, true),
            dcMeter(QStringLiteral("dcmeter-short"), QStringLiteral("QMRV"), {}, 100, false)};
}

} // namespace sim
