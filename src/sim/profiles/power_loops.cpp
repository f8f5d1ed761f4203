// The loop modules: twelve channels as four three-phase loops.
#include "sim/profiles/power_model.h"

namespace sim::power {

namespace {

// What both loop modules share: ranges of 100 V and 5 A, totals against three times full-scale
// power, the energy clear at 0x00E0, and the twelve phase channels' calibration at 60 degrees,
// answered with their code as sent.
PowerModel loopModel(const QString& name, const QString& modelCode, const QStringList& otherCodes,
                     std::uint16_t liveRegisters) {
    PowerModel m{name,          modelCode, otherCodes, 100,  5,
                 liveRegisters, 0x00E0,    3,          50.0, PhaseTrim::ChannelPhases};
    addChannelGroupReplyLengths(m, 5);
    addChannelPhaseReplies(m, 12);
    m.channelCodeOffset = 0;
    return m;
}

} // namespace

// Four three-phase loops on one voltage set at the 60-degree bench, two relays; loop 4 feeds
// back.
PowerModel power3pLoop() {
    PowerModel m = loopModel(QStringLiteral("power3p-loop"), QStringLiteral("756328"),
                             {QStringLiteral("756728"), QStringLiteral("756708")}, 101);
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
    m.bank = IdBank::Upper;
    return m;
}

// Four loops of three channels, each channel with its own voltage and current; loop 4 is not
// wired.
PowerModel power3pLoop4() {
    PowerModel m = loopModel(QStringLiteral("power3p-loop4"), QStringLiteral("757878"),
                             {QStringLiteral("65787H"), QStringLiteral("75787H")}, 73);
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
    return m;
}

} // namespace sim::power
