#pragma once

// Power modules as the simulator plays them: seven- and twelve-channel single-phase modules,
// three-phase four-wire and three-wire meters, the three-channel power module, and the
// six-channel AC modules that calibrate like the three-phase meters. A module is a PowerModel:
// its measured values follow from the phasors a bench drives, the module's ranges and its phase
// trim; its energy counters run with the power registers they show. power_model.cpp plays any
// model; the models are declared by family in power_channels.cpp, power_loops.cpp and
// power_meters.cpp.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "sim/profile.h"

namespace sim {

class Module;

namespace power {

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

// The profile that plays `model`.
Profile makeProfile(const PowerModel& model);

// ---- declaring a model

// One quantity on consecutive registers, one per channel.
void addRun(PowerModel& m, Quantity quantity, std::uint16_t firstReg, int channels);
void addTotal(PowerModel& m, Quantity quantity, std::uint16_t reg);
// One counter per channel on consecutive register pairs, each running with its channel's power.
void addCounters(PowerModel& m, std::uint16_t firstReg, std::uint16_t firstPowerReg, int channels,
                 bool exports, double startKwhPerChannel);
// The three-phase meters' common map: phase voltages, currents, powers and power factors from
// register 0, then total active and reactive power, total power factor and the frequency.
void addThreePhaseMeterReadings(PowerModel& m);
// Imported and exported active and reactive energy on four register pairs from `firstReg`, each
// running with its total power; the kilowatt-hours they start from in that order.
void addEnergyCounters(PowerModel& m, std::uint16_t firstReg, std::uint16_t wattsReg,
                       std::uint16_t varsReg, const std::array<double, 4>& startKwh,
                       double powerScale = 1);
// The alarm parameters at 0x012C (parameter, two thresholds, function, relay state,
// hysteresis) with their values at power-up.
void addAlarmParameters(PowerModel& m);

// The calibration family of the modules calibrated in two channel groups.
void addChannelGroupReplyLengths(PowerModel& m, int singleChannelLength);
// The phase calibration of single-phase channels 1 to `channels` (0x2A, 0x40 + channel).
void addChannelPhaseReplies(PowerModel& m, int channels);
// Reply lengths of the three-phase calibration set.
void addThreePhaseReplyLengths(PowerModel& m);

// Appends the module's registers from `firstReg` on, two bytes each, until `reply` holds at
// least `size` bytes.
void appendRegisters(QByteArray& reply, const Module& module, std::uint16_t firstReg, int size);

// ---- the models

// power_channels.cpp: single-phase channels, one or twelve to a voltage.
PowerModel power7();
PowerModel power12c();
PowerModel power12b();
PowerModel powerMulti12();
PowerModel power12a(bool voltageFirst);
PowerModel power12d();
// power_loops.cpp: twelve channels as four three-phase loops.
PowerModel power3pLoop();
PowerModel power3pLoop4();
// power_meters.cpp: three-phase meters and the modules calibrated like them.
PowerModel meter3p();
PowerModel meter3p3w();
PowerModel meter3pAlarm();
PowerModel meter1pAlarm();
PowerModel power3ch();
PowerModel safety3p(bool groupT);
PowerModel ac6();
PowerModel acHarmonic6();

} // namespace power

} // namespace sim
