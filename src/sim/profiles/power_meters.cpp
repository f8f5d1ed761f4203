// The three-phase meters and the modules calibrated like them: the three-phase calibration set,
// energy in four quadrants, alarm relays, the electrical-safety module and the six-channel AC
// modules.
#include "link/guard_pattern.h"
#include "link/modbus_frame.h"
#include "sim/module.h"
#include "sim/profiles/power_model.h"

namespace sim::power {

namespace {

using modbus::byteAt;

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
    appendRegisters(reply, module, 0, length);
    return reply.left(length);
}

// The powers of the three-phase modules that show them per phase and in total, from the phase
// active powers at `firstReg` on: phase power factors, total active and reactive power and
// power factor, energy in four quadrants (the totals counting in three times full-scale power),
// phase reactive and apparent powers, and per phase an import counter running with its active
// power.
void addPhaseAndTotalPowers(PowerModel& m, std::uint16_t firstReg,
                            const std::array<double, 4>& totalStartKwh, double phaseStartKwh) {
    const auto reg = [firstReg](int offset) {
        return static_cast<std::uint16_t>(firstReg + offset);
    };
    addRun(m, Quantity::Watts, firstReg, 3);
    addRun(m, Quantity::Factor, reg(3), 3);
    addTotal(m, Quantity::TotalWatts, reg(6));
    addTotal(m, Quantity::TotalVars, reg(7));
    addTotal(m, Quantity::TotalFactor, reg(8));
    addRun(m, Quantity::Vars, reg(17), 3);
    addRun(m, Quantity::VoltAmps, reg(20), 3);
    addEnergyCounters(m, reg(9), reg(6), reg(7), totalStartKwh, 3);
    addCounters(m, reg(23), firstReg, 3, false, phaseStartKwh);
}

} // namespace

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
    addPhaseAndTotalPowers(m, 7, {152.75, 148.5, 12.25, 3.125}, 50.0);
    addThreePhaseReplyLengths(m);
    return m;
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
    addAlarmParameters(m);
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
    addAlarmParameters(m);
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
    addPhaseAndTotalPowers(m, 9, {86.5, 41.25, 2.5, 0.75}, 30.0);
    addThreePhaseReplyLengths(m);
    m.vendorReplyLengths[{0x1A, 0x31}] = 60;
    return m;
}

} // namespace sim::power
