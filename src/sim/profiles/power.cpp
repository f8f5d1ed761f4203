#include "sim/profiles/power.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "sim/module.h"

namespace sim {

namespace {

constexpr IdBank kBank = IdBank::Lower;
constexpr std::uint16_t kVoltageRangeRegister = static_cast<std::uint16_t>(kBank) + 3;
constexpr std::uint16_t kCurrentRangeRegister = static_cast<std::uint16_t>(kBank) + 4;
constexpr std::uint8_t kVendorFunction = 0xCE;
constexpr std::uint8_t kPhaseSubFunction = 0x2A;
constexpr std::uint8_t kSingleChannelPhaseBase = 0x40;
constexpr std::uint8_t kThreePhaseNeutral = 0x18;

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
    SignedAmps,  // two's complement, current range
    Watts,       // two's complement, voltage range x current range
    Vars,
    VoltAmps,
    Factor, // two's complement, 10000 = 1
    Hertz,  // unsigned hundredths
    TotalWatts,
    TotalVars,
    TotalFactor,
};

struct Field {
    Quantity quantity;
    int channel; // 0-based; ignored by the totals and the frequency
    std::uint16_t reg;
};

enum class Flow { ImportActive, ExportActive, ImportReactive, ExportReactive };

// A 32-bit energy counter (high word first); channel -1 counts the module's total.
struct Counter {
    Flow flow;
    int channel;
    std::uint16_t reg;
    double startKwh;
};

enum class PhaseTrim { None, SixtyDegreeChannels, ThreePhase };

struct PowerModel {
    QString name;
    QString modelCode;
    std::int16_t voltageRange;
    std::int16_t currentRange;
    std::uint16_t liveRegisters; // the poll block, from register 0
    std::uint16_t clearRegister; // 0: no energy clear
    double totalScale;           // totals are scaled to this many times full-scale power
    double hertz;
    std::vector<Phasor> channels = {};
    std::vector<Field> fields = {};
    std::vector<Counter> counters = {};
    std::map<std::pair<std::uint8_t, std::uint8_t>, int> vendorReplyLengths = {};
    PhaseTrim trim = PhaseTrim::None;
    bool fePrefixedReset = false;
};

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

QString errorKey(int channel) {
    return QStringLiteral("trimError%1").arg(channel);
}

QString carryKey(std::uint16_t reg) {
    return QStringLiteral("energyCarry%1").arg(reg);
}

double rangeOf(const Module& module, std::uint16_t reg) {
    return static_cast<std::int16_t>(module.reg(reg));
}

std::uint16_t magnitudeCounts(double value, double fullScale) {
    if (fullScale <= 0) {
        return 0;
    }
    return static_cast<std::uint16_t>(
        std::clamp(std::lround(std::abs(value) / fullScale * 10000), 0L, 32767L));
}

std::uint16_t signedCounts(double value, double fullScale) {
    if (fullScale <= 0) {
        return 0;
    }
    const long counts = std::clamp(std::lround(value / fullScale * 10000), -32768L, 32767L);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(counts));
}

// What the module measures on one channel: the bench's angle plus its own phase error.
struct Reading {
    double volts, amps, watts, vars, factor;
};

Reading readingOf(Module& module, const PowerModel& model, int channel) {
    const Phasor& phasor = model.channels[channel];
    const double angle = radians(phasor.degrees + module.vars()[errorKey(channel)]);
    const double voltAmps = phasor.volts * phasor.amps;
    return {phasor.volts, phasor.amps, voltAmps * std::cos(angle), voltAmps * std::sin(angle),
            std::cos(angle)};
}

double fieldValue(Module& module, const PowerModel& model, const Field& field, double* fullScale) {
    const double vr = rangeOf(module, kVoltageRangeRegister);
    const double ir = rangeOf(module, kCurrentRangeRegister);
    double totalWatts = 0;
    double totalVars = 0;
    for (int c = 0; c < static_cast<int>(model.channels.size()); ++c) {
        const Reading r = readingOf(module, model, c);
        totalWatts += r.watts;
        totalVars += r.vars;
    }
    const Reading r = readingOf(module, model, std::max(0, field.channel));
    *fullScale = vr * ir;
    switch (field.quantity) {
    case Quantity::Volts:
    case Quantity::SignedVolts:
        *fullScale = vr;
        return r.volts;
    case Quantity::Amps:
        *fullScale = ir;
        return r.amps;
    case Quantity::SignedAmps:
        // A channel that carries power backwards shows its current negative.
        *fullScale = ir;
        return r.watts < 0 ? -r.amps : r.amps;
    case Quantity::Watts:
        return r.watts;
    case Quantity::Vars:
        return r.vars;
    case Quantity::VoltAmps:
        return r.volts * r.amps;
    case Quantity::Factor:
        *fullScale = 1;
        return r.factor;
    case Quantity::Hertz:
        *fullScale = 0;
        return model.hertz;
    case Quantity::TotalWatts:
        *fullScale = vr * ir * model.totalScale;
        return totalWatts;
    case Quantity::TotalVars:
        *fullScale = vr * ir * model.totalScale;
        return totalVars;
    case Quantity::TotalFactor: {
        *fullScale = 1;
        const double voltAmps = std::hypot(totalWatts, totalVars);
        return voltAmps > 0 ? totalWatts / voltAmps : 1.0;
    }
    }
    return 0;
}

// Rewrites the measured values from the bench and the module's ranges and trims.
void refreshReadings(Module& module, const PowerModel& model) {
    for (const Field& field : model.fields) {
        double fullScale = 0;
        const double value = fieldValue(module, model, field, &fullScale);
        std::uint16_t counts = 0;
        switch (field.quantity) {
        case Quantity::Volts:
        case Quantity::Amps:
        case Quantity::VoltAmps:
            counts = magnitudeCounts(value, fullScale);
            break;
        case Quantity::Hertz:
            counts = static_cast<std::uint16_t>(std::lround(value * 100));
            break;
        default:
            counts = signedCounts(value, fullScale);
            break;
        }
        module.setReg(field.reg, counts);
    }
}

// Energy counts per kWh: one count is a thousandth of full-scale power for one second.
double countsPerKwh(const Module& module) {
    const double fullScale =
        rangeOf(module, kVoltageRangeRegister) * rangeOf(module, kCurrentRangeRegister);
    return fullScale > 0 ? 3600.0 * 1000.0 / fullScale : 0.0;
}

std::uint32_t counterValue(const Module& module, std::uint16_t reg) {
    return (static_cast<std::uint32_t>(module.reg(reg)) << 16) | module.reg(reg + 1);
}

void setCounter(Module& module, std::uint16_t reg, std::uint32_t value) {
    value &= 0x7FFFFFFF; // bit 31 is a firmware flag, never part of the count
    module.setReg(reg, static_cast<std::uint16_t>(value >> 16));
    module.setReg(reg + 1, static_cast<std::uint16_t>(value & 0xFFFF));
}

double flowPower(Module& module, const PowerModel& model, const Counter& counter) {
    double watts = 0;
    double vars = 0;
    for (int c = 0; c < static_cast<int>(model.channels.size()); ++c) {
        if (counter.channel < 0 || counter.channel == c) {
            const Reading r = readingOf(module, model, c);
            watts += r.watts;
            vars += r.vars;
        }
    }
    switch (counter.flow) {
    case Flow::ImportActive:
        return std::max(watts, 0.0);
    case Flow::ExportActive:
        return std::max(-watts, 0.0);
    case Flow::ImportReactive:
        return std::max(vars, 0.0);
    case Flow::ExportReactive:
        return std::max(-vars, 0.0);
    }
    return 0;
}

// Counters run with the power the module measures; fractions of a count are carried over.
void advanceCounters(Module& module, const PowerModel& model, qint64 nowMs) {
    auto& vars = module.vars();
    const QString lastKey = QStringLiteral("lastMs");
    const double elapsedMs = vars.contains(lastKey) ? nowMs - vars[lastKey] : 0.0;
    vars[lastKey] = static_cast<double>(nowMs);
    if (elapsedMs <= 0) {
        return;
    }
    for (const Counter& counter : model.counters) {
        const double kwh = flowPower(module, model, counter) * elapsedMs / 3.6e9;
        double& carry = vars[carryKey(counter.reg)];
        carry += kwh * countsPerKwh(module);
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

void setTrimErrors(Module& module, const PowerModel& model, bool calibrated) {
    for (int c = 0; c < static_cast<int>(model.channels.size()); ++c) {
        module.vars()[errorKey(c)] = calibrated ? 0.0 : model.channels[c].trimError;
    }
}

// A phase calibration takes out the module's phase error on the channels it names; the
// three-phase "initial value" command (0x18 on every phase) puts the factory error back.
void applyPhaseTrim(Module& module, const PowerModel& model, const QByteArray& frame) {
    if (frame.size() < 8 || static_cast<std::uint8_t>(frame.at(1)) != kVendorFunction ||
        static_cast<std::uint8_t>(frame.at(2)) != kPhaseSubFunction) {
        return;
    }
    const auto byte = [&frame](int i) { return static_cast<std::uint8_t>(frame.at(i)); };
    if (model.trim == PhaseTrim::SixtyDegreeChannels) {
        const int channel = byte(3) - kSingleChannelPhaseBase - 1;
        if (channel >= 0 && channel < static_cast<int>(model.channels.size())) {
            module.vars()[errorKey(channel)] = 0.0;
        }
    } else if (model.trim == PhaseTrim::ThreePhase) {
        if (byte(3) == kThreePhaseNeutral && byte(4) == kThreePhaseNeutral &&
            byte(5) == kThreePhaseNeutral) {
            setTrimErrors(module, model, false);
        } else {
            for (int phase = 0; phase < 3; ++phase) {
                if (byte(3 + phase) != 0) {
                    module.vars()[errorKey(phase)] = 0.0;
                }
            }
        }
    } else {
        return;
    }
    refreshReadings(module, model);
}

Profile makeProfile(const PowerModel& description) {
    const auto model = std::make_shared<const PowerModel>(description);
    Profile profile;
    profile.name = model->name;
    profile.modelCode = model->modelCode;
    profile.voltageRange = model->voltageRange;
    profile.currentRange = model->currentRange;
    profile.vendorReplyLengths = model->vendorReplyLengths;
    profile.init = [model](Module& module) {
        module.writeIdentification(kBank, model->modelCode, model->voltageRange,
                                   model->currentRange);
        module.defineRange(0, model->liveRegisters);
        if (model->clearRegister != 0) {
            module.defineRange(model->clearRegister, 1);
        }
        setTrimErrors(module, *model, false);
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
        } else if (reg == kVoltageRangeRegister || reg == kCurrentRangeRegister) {
            refreshReadings(module, *model);
        }
    };
    profile.custom = [model](Module& module, const QByteArray& frame) -> std::optional<QByteArray> {
        applyPhaseTrim(module, *model, frame);
        return std::nullopt;
    };
    return profile;
}

// Field tables of the layouts that repeat: one quantity on consecutive registers per channel.
void addRun(std::vector<Field>& fields, Quantity quantity, std::uint16_t firstReg, int channels) {
    for (int c = 0; c < channels; ++c) {
        fields.push_back({quantity, c, static_cast<std::uint16_t>(firstReg + c)});
    }
}

void addCounters(std::vector<Counter>& counters, Flow flow, std::uint16_t firstReg, int channels,
                 double startKwh) {
    for (int c = 0; c < channels; ++c) {
        counters.push_back(
            {flow, c, static_cast<std::uint16_t>(firstReg + 2 * c), startKwh * (c + 1)});
    }
}

// Seven single-phase channels on the phase-calibration bench: full scale at 60°, each with a
// small phase error; channel 7's current transformer is wired backwards.
PowerModel power7() {
    PowerModel m{QStringLiteral("power7"), QStringLiteral("755678"), 250, 5, 64, 0x00E0, 1, 50.0};
    m.channels = {{250, 5, 60, 0.05},  {250, 5, 60, -0.03}, {250, 5, 60, 0.0},  {250, 5, 60, 0.10},
                  {250, 5, 60, -0.08}, {250, 5, 60, 0.02},  {250, 5, 240, 0.04}};
    addRun(m.fields, Quantity::Volts, 0, 7);
    addRun(m.fields, Quantity::Amps, 7, 7);
    m.fields.push_back({Quantity::Hertz, 0, 14});
    addRun(m.fields, Quantity::Watts, 15, 7);
    addRun(m.fields, Quantity::Factor, 22, 7);
    addRun(m.fields, Quantity::Vars, 29, 7);
    addCounters(m.counters, Flow::ImportActive, 36, 7, 1.2345);
    addCounters(m.counters, Flow::ExportActive, 50, 7, 0.0);
    m.counters.back().startKwh = 3.5;
    m.vendorReplyLengths = {{{0x0A, 0x30}, 42},
                            {{0x0A, 0x31}, 38},
                            {{0x1A, 0x32}, 21},
                            {{0x1A, 0x33}, 21},
                            {{0x1A, 0x37}, 8}};
    for (std::uint8_t channel = 1; channel <= 24; ++channel) {
        m.vendorReplyLengths[{0x1A, channel}] = 5;
    }
    for (std::uint8_t channel = 1; channel <= 7; ++channel) {
        m.vendorReplyLengths[{kPhaseSubFunction, kSingleChannelPhaseBase + channel}] = 8;
    }
    m.trim = PhaseTrim::SixtyDegreeChannels;
    return m;
}

// Twelve single-phase loads on one feeder; the last one feeds back.
PowerModel power12c() {
    PowerModel m{
        QStringLiteral("power12c"), QStringLiteral("H75377"), 250, 32, 73, 0x00E0, 1, 49.98};
    for (int c = 0; c < 12; ++c) {
        m.channels.push_back({229.5 + 0.2 * c, 2.0 + 2.25 * c, c == 11 ? 200.0 : 5.0 * c});
    }
    m.fields.push_back({Quantity::Hertz, 0, 0});
    addRun(m.fields, Quantity::Volts, 1, 12);
    addRun(m.fields, Quantity::Amps, 13, 12);
    addRun(m.fields, Quantity::Watts, 25, 12);
    addRun(m.fields, Quantity::Factor, 37, 12);
    addCounters(m.counters, Flow::ImportActive, 49, 12, 10.5);
    m.vendorReplyLengths = {{{0x0A, 0x30}, 38},
                            {{0x0A, 0x31}, 38},
                            {{0x1A, 0x32}, 38},
                            {{0x1A, 0x33}, 38},
                            {{0x1A, 0x37}, 8}};
    for (std::uint8_t channel = 1; channel <= 24; ++channel) {
        m.vendorReplyLengths[{0x1A, channel}] = 5;
    }
    return m;
}

// Reply lengths of the three-phase calibration set.
std::map<std::pair<std::uint8_t, std::uint8_t>, int> threePhaseVendorLengths() {
    std::map<std::pair<std::uint8_t, std::uint8_t>, int> lengths = {
        {{0x0A, 0x30}, 16}, {{0x0A, 0x31}, 22}, {{0x1A, 0x31}, 16}};
    for (std::uint8_t code : {0x6C, 0x6F, 0x72, 0x75, 0x78, 0x7B}) {
        lengths[{0x1A, code}] = 6;
    }
    for (int first = 0; first <= 0xFF; ++first) {
        lengths[{kPhaseSubFunction, static_cast<std::uint8_t>(first)}] = 6;
    }
    return lengths;
}

// Three-phase four-wire meter on the 45° bench point, with energy history in all four
// quadrants.
PowerModel meter3p() {
    PowerModel m{QStringLiteral("meter3p"), QStringLiteral("755193"), 250, 5, 36, 0x0080, 3, 50.0};
    m.channels = {{220.1, 4.0, 45, 0.06}, {219.8, 3.9, 45, -0.04}, {220.4, 4.1, 45, 0.02}};
    addRun(m.fields, Quantity::Volts, 0, 3);
    addRun(m.fields, Quantity::Amps, 3, 3);
    m.fields.push_back({Quantity::Hertz, 0, 6});
    addRun(m.fields, Quantity::Watts, 7, 3);
    addRun(m.fields, Quantity::Factor, 10, 3);
    m.fields.push_back({Quantity::TotalWatts, 0, 13});
    m.fields.push_back({Quantity::TotalVars, 0, 14});
    m.fields.push_back({Quantity::TotalFactor, 0, 15});
    addRun(m.fields, Quantity::Vars, 24, 3);
    addRun(m.fields, Quantity::VoltAmps, 27, 3);
    m.counters = {{Flow::ImportActive, -1, 16, 152.75},
                  {Flow::ImportReactive, -1, 18, 148.5},
                  {Flow::ExportActive, -1, 20, 12.25},
                  {Flow::ExportReactive, -1, 22, 3.125}};
    addCounters(m.counters, Flow::ImportActive, 30, 3, 50.0);
    m.vendorReplyLengths = threePhaseVendorLengths();
    m.trim = PhaseTrim::ThreePhase;
    return m;
}

// Three-phase three-wire meter on a capacitive load: reactive power runs backwards.
PowerModel meter3p3w() {
    PowerModel m{
        QStringLiteral("meter3p3w"), QStringLiteral("759897"), 400, 50, 24, 0x0080, 1, 50.02};
    m.channels = {{380.2, 30.1, -30, 0.05}, {379.6, 29.8, -30, -0.05}, {380.9, 30.3, -30, 0.03}};
    addRun(m.fields, Quantity::Volts, 0, 3);
    addRun(m.fields, Quantity::Amps, 3, 3);
    addRun(m.fields, Quantity::Watts, 6, 3);
    addRun(m.fields, Quantity::Factor, 9, 3);
    m.fields.push_back({Quantity::TotalWatts, 0, 12});
    m.fields.push_back({Quantity::TotalVars, 0, 13});
    m.fields.push_back({Quantity::TotalFactor, 0, 14});
    m.fields.push_back({Quantity::Hertz, 0, 15});
    m.counters = {{Flow::ImportActive, -1, 16, 1204.5},
                  {Flow::ImportReactive, -1, 18, 20.0},
                  {Flow::ExportActive, -1, 20, 0.75},
                  {Flow::ExportReactive, -1, 22, 690.25}};
    m.vendorReplyLengths = threePhaseVendorLengths();
    m.trim = PhaseTrim::ThreePhase;
    m.fePrefixedReset = true;
    return m;
}

// Three independent channels; channel 3 feeds power back.
PowerModel power3ch() {
    PowerModel m{QStringLiteral("power3ch"), QStringLiteral("775198"), 250, 5, 22, 0, 1, 50.0};
    m.channels = {{230.0, 4.5, 30, 0.04}, {229.0, 2.5, 0, -0.02}, {231.0, 3.2, 210, 0.03}};
    addRun(m.fields, Quantity::Volts, 0, 3);
    addRun(m.fields, Quantity::Amps, 3, 3);
    addRun(m.fields, Quantity::Watts, 6, 3);
    addRun(m.fields, Quantity::SignedVolts, 9, 3);
    addRun(m.fields, Quantity::SignedAmps, 12, 3);
    addRun(m.fields, Quantity::Watts, 15, 3);
    m.fields.push_back({Quantity::Hertz, 0, 18});
    addRun(m.fields, Quantity::Factor, 19, 3);
    m.vendorReplyLengths = threePhaseVendorLengths();
    m.trim = PhaseTrim::ThreePhase;
    return m;
}

} // namespace

std::vector<Profile> powerProfiles() {
    return {makeProfile(power7()), makeProfile(power12c()), makeProfile(meter3p()),
            makeProfile(meter3p3w()), makeProfile(power3ch())};
}

} // namespace sim
