// Plays a PowerModel: its readings from the bench's phasors, ranges and phase trim, its energy
// counters, its phase calibration and its two-byte-address reset.
#include "sim/profiles/power_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "link/modbus_frame.h"
#include "sim/calibration_frames.h"
#include "sim/identity.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim::power {

namespace {

// The three-wire meter's reset: 0xFE, a two-byte address, then a write of 0 to 0x0082.
constexpr std::uint8_t kPowerWideAddressPrefix = 0xFE;
constexpr std::uint16_t kResetRegister = 0x0082;
constexpr int kWideResetLength = 13;

using modbus::byteAt;

QString errorKey(int channel) {
    return QStringLiteral("trimError%1").arg(channel);
}

QString carryKey(std::uint16_t reg) {
    return QStringLiteral("energyCarry%1").arg(reg);
}

double voltageRange(const Module& module) {
    return static_cast<std::int16_t>(module.reg(module.bankBase() + identity::kVoltageRange));
}

double currentRange(const Module& module) {
    return static_cast<std::int16_t>(module.reg(module.bankBase() + identity::kCurrentRange));
}

std::uint16_t counts(double value, double fullScale, bool magnitude) {
    if (fullScale <= 0) {
        return 0;
    }
    if (magnitude) {
        return static_cast<std::uint16_t>(
            std::clamp(std::lround(std::abs(value) / fullScale * 10000), 0L, 32767L));
    }
    const long c = std::clamp(std::lround(value / fullScale * 10000), -32768L, 32767L);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(c));
}

// What the module measures on one channel: the bench's angle plus its own phase error.
struct Reading {
    double volts, amps, watts, vars, factor;
};

Reading readingOf(Module& module, const PowerModel& model, int channel) {
    const Phasor& phasor = model.channels[channel];
    const double angle =
        (phasor.degrees + module.vars()[errorKey(channel)]) * std::numbers::pi / 180.0;
    const double voltAmps = phasor.volts * phasor.amps;
    return {phasor.volts, phasor.amps, voltAmps * std::cos(angle), voltAmps * std::sin(angle),
            std::cos(angle)};
}

std::uint16_t fieldCounts(Module& module, const PowerModel& model, const Field& field) {
    const double vr = voltageRange(module);
    const double ir = currentRange(module);
    double totalWatts = 0;
    double totalVars = 0;
    for (int c = 0; c < static_cast<int>(model.channels.size()); ++c) {
        const Reading r = readingOf(module, model, c);
        totalWatts += r.watts;
        totalVars += r.vars;
    }
    const double totalScale = vr * ir * model.totalScale;
    const Reading r = readingOf(module, model, field.channel);
    switch (field.quantity) {
    case Quantity::Volts:
        return counts(r.volts, vr, true);
    case Quantity::Amps:
        return counts(r.amps, ir, true);
    case Quantity::SignedVolts:
        return counts(r.volts, vr, false);
    case Quantity::SignedAmps:
        return counts(r.watts < 0 ? -r.amps : r.amps, ir, false);
    case Quantity::Watts:
        return counts(r.watts, vr * ir, false);
    case Quantity::Vars:
        return counts(r.vars, vr * ir, false);
    case Quantity::VoltAmps:
        return counts(r.volts * r.amps, vr * ir, true);
    case Quantity::Factor:
        return counts(r.factor, 1, false);
    case Quantity::Hertz:
        return static_cast<std::uint16_t>(std::lround(model.hertz * 100));
    case Quantity::TotalWatts:
        return counts(totalWatts, totalScale, false);
    case Quantity::TotalVars:
        return counts(totalVars, totalScale, false);
    case Quantity::LineVolts: {
        // Phases 120 degrees apart.
        const Reading next = readingOf(module, model, (field.channel + 1) % 3);
        return counts(std::sqrt(r.volts * r.volts + next.volts * next.volts + r.volts * next.volts),
                      vr, true);
    }
    case Quantity::DeciHertz:
        return static_cast<std::uint16_t>(std::lround(model.hertz * 10));
    case Quantity::TotalFactor: {
        const double voltAmps = std::hypot(totalWatts, totalVars);
        return counts(voltAmps > 0 ? totalWatts / voltAmps : 1.0, 1, false);
    }
    case Quantity::LoopWatts:
    case Quantity::LoopVars:
    case Quantity::LoopVoltAmps:
    case Quantity::LoopFactor: {
        double watts = 0;
        double vars = 0;
        for (int c = 3 * field.channel; c < 3 * field.channel + 3; ++c) {
            const Reading phase = readingOf(module, model, c);
            watts += phase.watts;
            vars += phase.vars;
        }
        const double voltAmps = std::hypot(watts, vars);
        if (field.quantity == Quantity::LoopFactor) {
            return counts(voltAmps > 0 ? watts / voltAmps : 1.0, 1, false);
        }
        const double value = field.quantity == Quantity::LoopWatts  ? watts
                             : field.quantity == Quantity::LoopVars ? vars
                                                                    : voltAmps;
        return counts(value, vr * ir * 3, false);
    }
    }
    return 0;
}

// Rewrites the measured values from the bench, the module's ranges and its trims.
void refreshReadings(Module& module, const PowerModel& model) {
    for (const Field& field : model.fields) {
        module.setReg(field.reg, fieldCounts(module, model, field));
    }
}

// Energy counts per kWh: one count is full-scale power for one second.
double countsPerKwh(const Module& module) {
    const double fullScale = voltageRange(module) * currentRange(module);
    return fullScale > 0 ? 3600.0 * 1000.0 / fullScale : 0.0;
}

std::uint32_t counterValue(const Module& module, std::uint16_t reg) {
    return (static_cast<std::uint32_t>(module.reg(reg)) << 16) | module.reg(reg + 1);
}

void setCounter(Module& module, std::uint16_t reg, std::uint32_t value) {
    value &= 0x7FFFFFFF; // bit 31 is a firmware flag, never part of the count
    module.setLong(reg, value);
}

// Counters run with the power registers; fractions of a count carry over to the next call.
void advanceCounters(Module& module, const PowerModel& model, qint64 nowMs) {
    auto& vars = module.vars();
    const QString lastKey = QStringLiteral("lastMs");
    const double elapsedMs = vars.contains(lastKey) ? nowMs - vars[lastKey] : 0.0;
    vars[lastKey] = static_cast<double>(nowMs);
    if (elapsedMs <= 0) {
        return;
    }
    for (const Counter& counter : model.counters) {
        // A power register counts 10000 at full scale and a count of energy is full-scale power
        // for a second: 10^7 register counts for a millisecond.
        const double power =
            static_cast<std::int16_t>(module.reg(counter.powerReg)) * counter.powerScale;
        const double flow = std::max(counter.exports ? -power : power, 0.0);
        double& carry = vars[carryKey(counter.reg)];
        carry += flow * elapsedMs / 1e7;
        const double whole = std::floor(carry);
        carry -= whole;
        setCounter(module, counter.reg,
                   counterValue(module, counter.reg) + static_cast<std::uint32_t>(whole));
    }
}

void clearCounters(Module& module, const PowerModel& model) {
    for (const Counter& counter : model.counters) {
        setCounter(module, counter.reg, 0);
        module.vars()[carryKey(counter.reg)] = 0;
    }
}

void restoreFactoryErrors(Module& module, const PowerModel& model) {
    for (int c = 0; c < static_cast<int>(model.channels.size()); ++c) {
        module.vars()[errorKey(c)] = model.channels[c].trimError;
    }
}

// A phase code corrects the module's phase by its half-steps of 0.000225 in power factor at
// the calibration point: 60 degrees for the single-phase channels, 45 for the three phases.
// Each channel's code is what the technician's program made of the power factor it read, so a
// sound code takes the error out to within a half-step and a wrong one leaves it visible. The
// three-phase "initial value" command (0x18 on every phase) puts the factory error back.
constexpr double kHalfStep = 0.000225;

double correctionDegrees(int halfSteps, double pointDegrees) {
    const double radians = halfSteps * kHalfStep / std::sin(pointDegrees * std::numbers::pi / 180);
    return radians * 180 / std::numbers::pi;
}

void applyPhaseTrim(Module& module, const PowerModel& model, const QByteArray& frame) {
    if (frame.size() < 8 || byteAt(frame, 1) != modbus::kVendor ||
        byteAt(frame, 2) != kPhaseSubFunction) {
        return;
    }
    auto& vars = module.vars();
    if (model.trim == PhaseTrim::ChannelPhases) {
        const int channel = byteAt(frame, 3) - kSingleChannelPhaseBase - 1;
        if (channel >= 0 && channel < static_cast<int>(model.channels.size())) {
            const int steps = phaseHalfSteps(
                static_cast<std::uint8_t>(byteAt(frame, 4) + model.channelCodeOffset));
            vars[errorKey(channel)] += correctionDegrees(steps, model.channelPointDegrees);
        }
    } else if (byteAt(frame, 3) == kThreePhaseNeutral && byteAt(frame, 4) == kThreePhaseNeutral &&
               byteAt(frame, 5) == kThreePhaseNeutral) {
        restoreFactoryErrors(module, model);
    } else {
        // Phase A's code comes one above its even value.
        const int codes[3] = {byteAt(frame, 3) - 1, byteAt(frame, 4), byteAt(frame, 5)};
        for (int phase = 0; phase < 3; ++phase) {
            vars[errorKey(phase)] +=
                correctionDegrees(phaseHalfSteps(static_cast<std::uint8_t>(codes[phase])), 45);
        }
    }
    refreshReadings(module, model);
}

// The reset with a two-byte address; answered like a write of one register to 0x0082.
std::optional<QByteArray> wideAddressReset(const Module& module, const QByteArray& frame) {
    if (frame.size() != kWideResetLength || byteAt(frame, 0) != kPowerWideAddressPrefix) {
        return std::nullopt;
    }
    QByteArray reply;
    reply.append(static_cast<char>(module.address()));
    reply.append(frame.mid(3, 5)); // function, register, count
    if (byteAt(frame, 3) != modbus::kWriteRegisters ||
        (byteAt(frame, 4) << 8 | byteAt(frame, 5)) != kResetRegister) {
        return QByteArray(); // nothing else travels with the wide address
    }
    return modbus::closed(reply);
}

} // namespace

Profile makeProfile(const PowerModel& description) {
    const auto model = std::make_shared<const PowerModel>(description);
    Profile profile = baseProfile(model->name, model->modelCode, model->bank, model->voltageRange,
                                  model->currentRange);
    profile.otherCodes = model->otherCodes;
    profile.blocks = {{0, model->liveRegisters}};
    if (model->clearRegister != 0) {
        profile.blocks.push_back({model->clearRegister, 1});
    }
    for (const RegisterBlock& block : model->settingBlocks) {
        profile.blocks.push_back(block);
    }
    profile.vendorReplyLengths = model->vendorReplyLengths;
    profile.init = [model](Module& module) {
        for (const auto& [reg, value] : model->settings) {
            module.setReg(reg, value);
        }
        restoreFactoryErrors(module, *model);
        refreshReadings(module, *model);
        for (const Counter& counter : model->counters) {
            setCounter(module, counter.reg,
                       static_cast<std::uint32_t>(counter.startKwh * countsPerKwh(module)));
        }
    };
    profile.animate = [model](Module& module, qint64 nowMs) {
        advanceCounters(module, *model, nowMs);
    };
    profile.onWrite = [model](Module& module, std::uint16_t reg, std::uint16_t) {
        if (model->clearRegister != 0 && reg == model->clearRegister) {
            clearCounters(module, *model);
        } else if (reg == module.bankBase() + identity::kVoltageRange ||
                   reg == module.bankBase() + identity::kCurrentRange) {
            refreshReadings(module, *model);
        }
    };
    profile.custom = [model](Module& module, const QByteArray& frame) -> std::optional<QByteArray> {
        if (model->ownFrames) {
            if (auto reply = model->ownFrames(module, frame)) {
                return reply;
            }
        }
        if (model->wideAddressReset) {
            if (auto reply = wideAddressReset(module, frame)) {
                return reply;
            }
        }
        if (takesCalibrationFrame(frame)) {
            applyPhaseTrim(module, *model, frame);
        }
        return std::nullopt;
    };
    return profile;
}

// One quantity on consecutive registers, one per channel.
void addRun(PowerModel& m, Quantity quantity, std::uint16_t firstReg, int channels) {
    for (int c = 0; c < channels; ++c) {
        m.fields.push_back({quantity, c, static_cast<std::uint16_t>(firstReg + c)});
    }
}

void addTotal(PowerModel& m, Quantity quantity, std::uint16_t reg) {
    m.fields.push_back({quantity, 0, reg});
}

// One counter per channel on consecutive register pairs, each running with its channel's power.
void addCounters(PowerModel& m, std::uint16_t firstReg, std::uint16_t firstPowerReg, int channels,
                 bool exports, double startKwhPerChannel) {
    for (int c = 0; c < channels; ++c) {
        m.counters.push_back({static_cast<std::uint16_t>(firstReg + 2 * c),
                              static_cast<std::uint16_t>(firstPowerReg + c), exports,
                              startKwhPerChannel * (c + 1)});
    }
}

// The three-phase meters' common map: phase voltages, currents, powers and power factors from
// register 0, then total active and reactive power, total power factor and the frequency.
void addThreePhaseMeterReadings(PowerModel& m) {
    addRun(m, Quantity::Volts, 0, 3);
    addRun(m, Quantity::Amps, 3, 3);
    addRun(m, Quantity::Watts, 6, 3);
    addRun(m, Quantity::Factor, 9, 3);
    addTotal(m, Quantity::TotalWatts, 12);
    addTotal(m, Quantity::TotalVars, 13);
    addTotal(m, Quantity::TotalFactor, 14);
    addTotal(m, Quantity::Hertz, 15);
}

// Imported and exported active and reactive energy on four register pairs from `firstReg`, each
// running with its total power; the kilowatt-hours they start from in that order.
void addEnergyCounters(PowerModel& m, std::uint16_t firstReg, std::uint16_t wattsReg,
                       std::uint16_t varsReg, const std::array<double, 4>& startKwh,
                       double powerScale) {
    const std::uint16_t powers[] = {wattsReg, varsReg, wattsReg, varsReg};
    for (std::size_t i = 0; i < startKwh.size(); ++i) {
        m.counters.push_back({static_cast<std::uint16_t>(firstReg + 2 * i), powers[i], i >= 2,
                              startKwh[i], powerScale});
    }
}

// The calibration family of the modules calibrated in two channel groups.
void addChannelGroupReplyLengths(PowerModel& m, int singleChannelLength) {
    for (std::uint8_t command : {0x30, 0x31}) {
        m.vendorReplyLengths[{0x0A, command}] = 38;
    }
    for (std::uint8_t command : {0x32, 0x33}) {
        m.vendorReplyLengths[{0x1A, command}] = 38;
    }
    m.vendorReplyLengths[{0x1A, 0x37}] = 8;
    addChannelReplies(m.vendorReplyLengths, 24, singleChannelLength);
}

void addChannelPhaseReplies(PowerModel& m, int channels) {
    for (int channel = 1; channel <= channels; ++channel) {
        m.vendorReplyLengths[{kPhaseSubFunction,
                              static_cast<std::uint8_t>(kSingleChannelPhaseBase + channel)}] = 8;
    }
}

// Reply lengths of the three-phase calibration set.
void addThreePhaseReplyLengths(PowerModel& m) {
    m.vendorReplyLengths = {{{0x0A, 0x30}, 16}, {{0x0A, 0x31}, 22}, {{0x1A, 0x31}, 16}};
    for (std::uint8_t code : {0x6C, 0x6F, 0x72, 0x75, 0x78, 0x7B}) {
        m.vendorReplyLengths[{0x1A, code}] = 6;
    }
    for (int first = 0; first <= 0xFF; ++first) {
        m.vendorReplyLengths[{kPhaseSubFunction, static_cast<std::uint8_t>(first)}] = 6;
    }
}

void addAlarmParameters(PowerModel& m) {
    m.settingBlocks.push_back({0x012C, 6});
    m.settings.insert(
        m.settings.end(),
        {{0x012C, 1}, {0x012D, 10}, {0x012E, 80}, {0x012F, 1}, {0x0130, 0}, {0x0131, 1}});
}

void appendRegisters(QByteArray& reply, const Module& module, std::uint16_t firstReg, int size) {
    for (std::uint16_t reg = firstReg; reply.size() < size; ++reg) {
        reply.append(static_cast<char>(module.reg(reg) >> 8));
        reply.append(static_cast<char>(module.reg(reg) & 0xFF));
    }
}

} // namespace sim::power
