// Power modules: seven- and twelve-channel single-phase modules, three-phase four-wire and
// three-wire meters, the three-channel power module, and the six-channel AC modules that
// calibrate like the three-phase meters. Their measured values follow from the
// phasors a bench drives, the module's ranges and its phase trim; their energy counters run with
// the power registers they show.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "link/guard_pattern.h"
#include "link/modbus_frame.h"
#include "sim/calibration_frames.h"
#include "sim/identity.h"
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

constexpr std::uint8_t kPhaseSubFunction = 0x2A;
constexpr std::uint8_t kSingleChannelPhaseBase = 0x40;
constexpr std::uint8_t kThreePhaseNeutral = 0x18;
// The three-wire meter's reset: 0xFE, a two-byte address, then a write of 0 to 0x0082.
constexpr std::uint8_t kWideAddressPrefix = 0xFE;
constexpr std::uint16_t kResetRegister = 0x0082;
constexpr int kWideResetLength = 13;

// One measured channel as the bench drives it. `trimError` is the module's phase error before
// phase calibration: it adds to the angle the module measures.
struct Phasor {
    double volts;
    double amps;
    double degrees;
    double trimError = 0.0;
};

enum class Quantity {
    Volts,       // magnitude only, voltage range
    Amps,        // magnitude only, current range
    SignedVolts, // two's complement, voltage range
    SignedAmps,  // two's complement, current range; negative where the channel feeds back
    Watts,       // two's complement, voltage range x current range
    Vars,
    VoltAmps, // magnitude only
    Factor,   // two's complement, 10000 = 1
    Hertz,    // unsigned hundredths
    TotalWatts,
    TotalVars,
    TotalFactor,
    LineVolts, // magnitude only, voltage range: between the channel's phase and the next one
    DeciHertz, // magnitude only, tenths
    // The totals of one three-phase loop (channels 3 x loop to 3 x loop + 2; `channel` is the
    // loop), two's complement against three times full-scale power.
    LoopWatts,
    LoopVars,
    LoopVoltAmps,
    LoopFactor,
};

struct Field {
    Quantity quantity;
    int channel; // 0-based; ignored by the totals and the frequency
    std::uint16_t reg;
};

// A 32-bit energy counter (high word first) that runs with the power in `powerReg`: forwards
// power for an import counter, backwards power for an export counter. `powerScale` is the
// multiple of full-scale power the power register counts in (3 for three-phase totals).
struct Counter {
    std::uint16_t reg;
    std::uint16_t powerReg;
    bool exports;
    double startKwh;
    double powerScale = 1;
};

enum class PhaseTrim { ChannelPhases, ThreePhase };

struct PowerModel {
    QString name;
    QString modelCode;
    QStringList otherCodes;
    std::int16_t voltageRange;
    std::int16_t currentRange;
    std::uint16_t liveRegisters; // the poll block, from register 0
    std::uint16_t clearRegister; // 0: no energy clear
    double totalScale;           // totals count in this many times full-scale power
    double hertz;
    PhaseTrim trim;
    bool wideAddressReset = false;
    std::vector<Phasor> channels = {};
    std::vector<Field> fields = {};
    std::vector<Counter> counters = {};
    VendorReplyLengths vendorReplyLengths = {};
    // Settings beside the readings (alarm parameters), with their values at power-up.
    std::vector<RegisterBlock> settingBlocks = {};
    std::vector<std::pair<std::uint16_t, std::uint16_t>> settings = {};
    // Vendor frames of the module's own calibration set, answered before the standard handling.
    std::function<std::optional<QByteArray>(const Module&, const QByteArray&)> ownFrames = {};
    // Modules whose poll block covers 0x0050 keep their identification in the upper bank.
    IdBank bank = IdBank::Lower;
    // Single-phase channel codes (0x2A, 0x40 + channel): the firmware counts its codes this much
    // below the three-phase ones, for a bench at this angle.
    int channelCodeOffset = 2;
    double channelPointDegrees = 60;
};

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
    if (frame.size() != kWideResetLength || byteAt(frame, 0) != kWideAddressPrefix) {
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
                       double powerScale = 1) {
    const std::uint16_t powers[] = {wattsReg, varsReg, wattsReg, varsReg};
    for (std::size_t i = 0; i < startKwh.size(); ++i) {
        m.counters.push_back({static_cast<std::uint16_t>(firstReg + 2 * i), powers[i], i >= 2,
                              startKwh[i], powerScale});
    }
}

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
    for (std::uint8_t channel = 1; channel <= 7; ++channel) {
        m.vendorReplyLengths[{kPhaseSubFunction, kSingleChannelPhaseBase + channel}] = 8;
    }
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
    m.vendorReplyLengths = {{{0x0A, 0x30}, 38},
                            {{0x0A, 0x31}, 38},
                            {{0x1A, 0x32}, 38},
                            {{0x1A, 0x33}, 38},
                            {{0x1A, 0x37}, 8}};
    addChannelReplies(m.vendorReplyLengths, 24, 5);
    return m;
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
    addRun(m, Quantity::Amps, 2, 12);
    addRun(m, Quantity::Watts, 14, 12);
    addRun(m, Quantity::Factor, 26, 12);
    addCounters(m, 38, 14, 12, false, 3.25);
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
    addRun(m, Quantity::Amps, 3, 12);
    addRun(m, Quantity::Watts, 15, 12);
    addRun(m, Quantity::Factor, 27, 12);
    addRun(m, Quantity::Vars, 39, 12);
    addCounters(m, 51, 15, 12, false, 1.75);
    addChannelGroupReplyLengths(m, 8);
    for (std::uint8_t channel = 1; channel <= 12; ++channel) {
        m.vendorReplyLengths[{kPhaseSubFunction, kSingleChannelPhaseBase + channel}] = 8;
    }
    m.settings = {{0, 0x0005}};
    m.settingBlocks = {{0x004F, 1}, {0x00E8, 2}};
    m.channelCodeOffset = 0;
    m.channelPointDegrees = 45;
    return m;
}

// The loop modules answer the twelve phase channels' calibration at 60 degrees with their code
// as sent.
void addLoopPhaseChannels(PowerModel& m) {
    addChannelGroupReplyLengths(m, 5);
    for (std::uint8_t channel = 1; channel <= 12; ++channel) {
        m.vendorReplyLengths[{kPhaseSubFunction, kSingleChannelPhaseBase + channel}] = 8;
    }
    m.channelCodeOffset = 0;
}

// Four three-phase loops on one voltage set at the 60-degree bench, two relays; loop 4 feeds
// back.
PowerModel power3pLoop() {
    PowerModel m{QStringLiteral("power3p-loop"),
                 QStringLiteral("756328"),
                 {QStringLiteral("756728"), QStringLiteral("756708")},
                 100,
                 5,
                 101,
                 0x00E0,
                 3,
                 50.0,
                 PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({100.0, 5.0, c >= 9 ? 240.0 : 60.0, 0.05 * (c % 4) - 0.08});
    }
    addTotal(m, Quantity::Hertz, 1);
    addRun(m, Quantity::Volts, 2, 3);
    addRun(m, Quantity::Amps, 5, 12);
    addRun(m, Quantity::LoopWatts, 17, 4);
    addRun(m, Quantity::LoopVars, 21, 4);
    addRun(m, Quantity::LoopFactor, 25, 4);
    addRun(m, Quantity::LoopVoltAmps, 29, 4);
    addRun(m, Quantity::Watts, 65, 12);
    addRun(m, Quantity::Factor, 77, 12);
    addRun(m, Quantity::Vars, 89, 12);
    for (std::uint16_t loop = 0; loop < 4; ++loop) {
        const auto watts = static_cast<std::uint16_t>(17 + loop);
        const auto vars = static_cast<std::uint16_t>(21 + loop);
        m.counters.push_back({static_cast<std::uint16_t>(33 + 2 * loop), watts, false, 12.5, 3});
        m.counters.push_back({static_cast<std::uint16_t>(41 + 2 * loop), vars, false, 4.25, 3});
        m.counters.push_back({static_cast<std::uint16_t>(49 + 2 * loop), watts, true, 0.5, 3});
        m.counters.push_back({static_cast<std::uint16_t>(57 + 2 * loop), vars, true, 0.25, 3});
    }
    m.settings = {{0, 0x0003}};
    m.settingBlocks = {{0x00E8, 2}};
    addLoopPhaseChannels(m);
    m.bank = IdBank::Upper;
    return m;
}

// Four loops of three channels, each channel with its own voltage and current; loop 4 is not
// wired.
PowerModel power3pLoop4() {
    PowerModel m{QStringLiteral("power3p-loop4"),
                 QStringLiteral("757878"),
                 {QStringLiteral("65787H"), QStringLiteral("75787H")},
                 100,
                 5,
                 73,
                 0x00E0,
                 3,
                 50.0,
                 PhaseTrim::ChannelPhases};
    for (int c = 0; c < 12; ++c) {
        const bool wired = c < 9;
        m.channels.push_back({wired ? 100.0 : 0.0, wired ? 5.0 : 0.0, 60.0, 0.04 - 0.02 * (c % 5)});
    }
    for (std::uint16_t c = 0; c < 12; ++c) {
        m.fields.push_back({Quantity::Amps, c, static_cast<std::uint16_t>(2 * c)});
        m.fields.push_back({Quantity::Volts, c, static_cast<std::uint16_t>(2 * c + 1)});
    }
    addRun(m, Quantity::LoopWatts, 24, 4);
    addRun(m, Quantity::Watts, 36, 12);
    addTotal(m, Quantity::Hertz, 48);
    addRun(m, Quantity::LoopVars, 49, 4);
    addRun(m, Quantity::LoopFactor, 53, 4);
    for (std::uint16_t loop = 0; loop < 4; ++loop) {
        m.counters.push_back({static_cast<std::uint16_t>(28 + 2 * loop),
                              static_cast<std::uint16_t>(24 + loop), false, 8.5 + loop, 3});
    }
    addLoopPhaseChannels(m);
    return m;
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

// Three-phase four-wire meter on the 45° bench point, with energy history in all four
// quadrants.
PowerModel meter3p() {
    PowerModel m{QStringLiteral("meter3p"),
                 QStringLiteral("755193"),
                 {QStringLiteral("755978")},
                 250,
                 5,
                 36,
                 0x0080,
                 3,
                 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{220.1, 4.0, 45, 0.06}, {219.8, 3.9, 45, -0.04}, {220.4, 4.1, 45, 0.02}};
    addRun(m, Quantity::Volts, 0, 3);
    addRun(m, Quantity::Amps, 3, 3);
    addTotal(m, Quantity::Hertz, 6);
    addRun(m, Quantity::Watts, 7, 3);
    addRun(m, Quantity::Factor, 10, 3);
    addTotal(m, Quantity::TotalWatts, 13);
    addTotal(m, Quantity::TotalVars, 14);
    addTotal(m, Quantity::TotalFactor, 15);
    addRun(m, Quantity::Vars, 24, 3);
    addRun(m, Quantity::VoltAmps, 27, 3);
    // The totals count in three times full-scale power.
    addEnergyCounters(m, 16, 13, 14, {152.75, 148.5, 12.25, 3.125}, 3);
    addCounters(m, 30, 7, 3, false, 50.0);
    addThreePhaseReplyLengths(m);
    return m;
}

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
    for (std::uint16_t reg = 1; reply.size() < length - 2; ++reg) {
        reply.append(static_cast<char>(module.reg(reg) >> 8));
        reply.append(static_cast<char>(module.reg(reg) & 0xFF));
    }
    reply.truncate(std::max(length - 2, 4));
    return length > 4 ? modbus::closed(reply) : reply;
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
    addRun(m, Quantity::Amps, 2, 12);
    addRun(m, Quantity::Watts, 14, 12);
    addRun(m, Quantity::Factor, 26, 12);
    addRun(m, Quantity::Vars, 134, 12);
    addRun(m, Quantity::VoltAmps, 146, 12);
    addRun(m, Quantity::Amps, 158, 4);
    addCounters(m, 38, 14, 12, false, 2.5);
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

// The safety module's own calibration frames [address, 0xCE, guard pattern bytes 1 and 2,
// command]: a temperature point answers one byte, both temperature sets three, the
// zero-sequence current 24 and the rated values (the whole pattern) a report of 80.
std::optional<QByteArray> safetyReply(const Module& module, const QByteArray& frame) {
    if (frame.size() != 7 || byteAt(frame, 1) != modbus::kVendor ||
        byteAt(frame, 2) != kGuardPattern[0] || byteAt(frame, 3) != kGuardPattern[1]) {
        return std::nullopt;
    }
    const std::uint8_t command = byteAt(frame, 4);
    int length = 1;
    if (command == kGuardPattern[2]) {
        length = 80;
    } else if (command == 0x00 || command == 0x01) {
        length = 3;
    } else if (command == 0x55) {
        length = 24;
    }
    QByteArray reply = frame.left(5);
    for (std::uint16_t reg = 0; reply.size() < length; ++reg) {
        reply.append(static_cast<char>(module.reg(reg) >> 8));
        reply.append(static_cast<char>(module.reg(reg) & 0xFF));
    }
    return reply.left(length);
}

// The electrical-safety module on a balanced inductive load: harmonic distortion, three
// temperatures, a little residual current; `groupT` models have a fourth temperature input
// and shift wiring, sequence, vector sums and the switch input by one register.
PowerModel safety3p(bool groupT) {
    PowerModel m{groupT ? QStringLiteral("safety3p-t") : QStringLiteral("safety3p"),
                 groupT ? QStringLiteral("7573B7") : QStringLiteral("757387"),
                 groupT ? QStringList{QStringLiteral("7573B8"), QStringLiteral("7593B7"),
                                      QStringLiteral("7593B8")}
                        : QStringList{QStringLiteral("759387")},
                 250,
                 5,
                 60,
                 0,
                 3,
                 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{229.9, 4.1, 25, 0.04}, {230.3, 4.0, 25, -0.02}, {230.1, 4.2, 25, 0.03}};
    addThreePhaseMeterReadings(m);
    addRun(m, Quantity::Vars, 24, 3);
    addRun(m, Quantity::VoltAmps, 27, 3);
    addRun(m, Quantity::LineVolts, 47, 3);
    addTotal(m, Quantity::DeciHertz, 59);
    addEnergyCounters(m, 16, 12, 13, {64.0, 30.5, 0.25, 0.125}, 3);
    m.settings = {{30, 7550}, {31, 12}, {32, 21},  {33, 19},  {34, 23},    {35, 41},
                  {36, 38},   {37, 44}, {38, 253}, {39, 261}, {40, 0xFF9C}};
    const std::uint16_t wiring = 0x0034;
    const std::uint16_t sequence = 0x0000;
    const std::vector<std::uint16_t> modelRegisters =
        groupT ? std::vector<std::uint16_t>{248, wiring, sequence, 9, 31, 1}
               : std::vector<std::uint16_t>{wiring, sequence, 9, 31, 0, 0};
    for (std::uint16_t i = 0; i < 6; ++i) {
        m.settings.push_back({static_cast<std::uint16_t>(41 + i), modelRegisters[i]});
    }
    m.settingBlocks = {{0x0130, 2}};
    addThreePhaseReplyLengths(m);
    m.ownFrames = safetyReply;
    return m;
}

// The single-phase meter with an alarm relay on a slightly inductive load: its readings, energy
// history, alarm parameters (parameter, two thresholds, function, relay state, hysteresis) and
// the calibration replies of its zero, coefficient and 45-degree phase frames.
PowerModel meter1pAlarm() {
    PowerModel m{QStringLiteral("meter1p-alarm"),
                 QStringLiteral("758885"),
                 {QStringLiteral("753988"), QStringLiteral("753987"), QStringLiteral("7539A8")},
                 250,
                 5,
                 22,
                 0x0080,
                 1,
                 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{230.1, 3.7, 40, 0.05}};
    addTotal(m, Quantity::Volts, 0);
    addTotal(m, Quantity::Amps, 1);
    addTotal(m, Quantity::Watts, 2);
    addTotal(m, Quantity::Vars, 3);
    addTotal(m, Quantity::Factor, 4);
    addTotal(m, Quantity::Hertz, 5);
    addTotal(m, Quantity::VoltAmps, 14);
    addTotal(m, Quantity::Watts, 16);
    addTotal(m, Quantity::Vars, 17);
    m.settings = {{15, 25}};
    addEnergyCounters(m, 6, 2, 3, {12.5, 4.75, 0.5, 0.25});
    m.settingBlocks = {{0x012C, 6}};
    m.settings.insert(
        m.settings.end(),
        {{0x012C, 1}, {0x012D, 10}, {0x012E, 80}, {0x012F, 1}, {0x0130, 0}, {0x0131, 1}});
    m.vendorReplyLengths = {{{0x0A, 0x30}, 16}, {{0x1A, 0x40}, 8}};
    for (std::uint8_t code : {0x6C, 0x75}) {
        m.vendorReplyLengths[{0x1A, code}] = 8;
    }
    return m;
}

// Three-phase four-wire meter with an alarm relay, the panel of every unknown model code: an
// inductive load, line voltages and a second frequency beside the readings, and its alarm
// parameters (parameter, two thresholds, function, relay state, hysteresis).
PowerModel meter3pAlarm() {
    PowerModel m{QStringLiteral("meter3p-alarm"),
                 QStringLiteral("757897"),
                 {QStringLiteral("757887")},
                 250,
                 5,
                 48,
                 0x0080,
                 3,
                 49.99,
                 PhaseTrim::ThreePhase};
    m.channels = {{230.2, 3.2, 30, 0.05}, {229.7, 3.1, 30, -0.03}, {230.5, 3.3, 30, 0.04}};
    addThreePhaseMeterReadings(m);
    addRun(m, Quantity::LineVolts, 31, 3);
    addTotal(m, Quantity::DeciHertz, 47);
    addEnergyCounters(m, 16, 12, 13, {86.5, 41.25, 0.5, 0.125}, 3);
    m.settingBlocks = {{0x012C, 6}};
    m.settings = {{0x012C, 1}, {0x012D, 10}, {0x012E, 80}, {0x012F, 1}, {0x0130, 0}, {0x0131, 1}};
    addThreePhaseReplyLengths(m);
    return m;
}

// Three-phase three-wire meter on a capacitive load: reactive power runs backwards.
PowerModel meter3p3w() {
    PowerModel m{QStringLiteral("meter3p3w"),
                 QStringLiteral("759897"),
                 {QStringLiteral("759887")},
                 400,
                 50,
                 24,
                 0x0080,
                 1,
                 50.02,
                 PhaseTrim::ThreePhase,
                 true};
    m.channels = {{380.2, 30.1, -30, 0.05}, {379.6, 29.8, -30, -0.05}, {380.9, 30.3, -30, 0.03}};
    addThreePhaseMeterReadings(m);
    addEnergyCounters(m, 16, 12, 13, {1204.5, 20.0, 0.75, 690.25});
    addThreePhaseReplyLengths(m);
    return m;
}

// Three independent channels; channel 3 feeds power back.
PowerModel power3ch() {
    PowerModel m{QStringLiteral("power3ch"), QStringLiteral("775198"), {}, 250, 5, 22, 0, 1, 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{230.0, 4.5, 30, 0.04}, {229.0, 2.5, 0, -0.02}, {231.0, 3.2, 210, 0.03}};
    addRun(m, Quantity::Volts, 0, 3);
    addRun(m, Quantity::Amps, 3, 3);
    addRun(m, Quantity::Watts, 6, 3);
    addRun(m, Quantity::SignedVolts, 9, 3);
    addRun(m, Quantity::SignedAmps, 12, 3);
    addRun(m, Quantity::Watts, 15, 3);
    addTotal(m, Quantity::Hertz, 18);
    addRun(m, Quantity::Factor, 19, 3);
    addThreePhaseReplyLengths(m);
    return m;
}

} // namespace

// Six-channel AC acquisition module: three voltages, three currents, the frequency.
PowerModel ac6() {
    PowerModel m{QStringLiteral("ac6"),
                 QStringLiteral("755138"),
                 {QStringLiteral("755188"), QStringLiteral("755198")},
                 250,
                 5,
                 7,
                 0,
                 3,
                 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{220.1, 4.0, 0}, {219.8, 3.9, 0}, {220.4, 4.1, 0}};
    addRun(m, Quantity::Volts, 0, 3);
    addRun(m, Quantity::Amps, 3, 3);
    addTotal(m, Quantity::Hertz, 6);
    addThreePhaseReplyLengths(m);
    return m;
}

// Six-channel harmonic module: per-phase frequencies and powers, totals and energies in
// thousandths of a kilowatt-hour.
PowerModel acHarmonic6() {
    PowerModel m{QStringLiteral("ac-harmonic6"),
                 QStringLiteral("755199"),
                 {QStringLiteral("755189"), QStringLiteral("755139"), QStringLiteral("255199"),
                  QStringLiteral("255189"), QStringLiteral("255139")},
                 250,
                 5,
                 38,
                 0x0080,
                 3,
                 50.0,
                 PhaseTrim::ThreePhase};
    m.channels = {{220.1, 4.0, 30, 0.05}, {219.8, 3.9, 30, -0.03}, {220.4, 4.1, 30, 0.02}};
    addRun(m, Quantity::Volts, 0, 3);
    addRun(m, Quantity::Amps, 3, 3);
    for (std::uint16_t reg = 6; reg <= 8; ++reg) {
        addTotal(m, Quantity::Hertz, reg);
    }
    addRun(m, Quantity::Watts, 9, 3);
    addRun(m, Quantity::Factor, 12, 3);
    addTotal(m, Quantity::TotalWatts, 15);
    addTotal(m, Quantity::TotalVars, 16);
    addTotal(m, Quantity::TotalFactor, 17);
    addRun(m, Quantity::Vars, 26, 3);
    addRun(m, Quantity::VoltAmps, 29, 3);
    addEnergyCounters(m, 18, 15, 16, {86.5, 41.25, 2.5, 0.75}, 3);
    addCounters(m, 32, 9, 3, false, 30.0);
    addThreePhaseReplyLengths(m);
    m.vendorReplyLengths[{0x1A, 0x31}] = 60;
    return m;
}

std::vector<Profile> powerProfiles() {
    return {makeProfile(power7()),       makeProfile(power12c()),      makeProfile(power12b()),
            makeProfile(powerMulti12()), makeProfile(power3pLoop()),   makeProfile(power3pLoop4()),
            makeProfile(meter3p()),      makeProfile(meter3p3w()),     makeProfile(power3ch()),
            makeProfile(meter3pAlarm()), makeProfile(power12a(false)), makeProfile(power12a(true)),
            makeProfile(power12d()),     makeProfile(safety3p(false)), makeProfile(safety3p(true)),
            makeProfile(ac6()),          makeProfile(acHarmonic6()),   makeProfile(meter1pAlarm())};
}

} // namespace sim
