#pragma once

#include <cstdint>

// The power modules' energy counters: two registers, high word first. Bit 31 is not part of the
// count (the firmware uses it as a flag), so it is dropped.
namespace power {

std::uint32_t energyCount(std::uint16_t highWord, std::uint16_t lowWord);

// kWh of a counter on a module whose full scale is `voltageRange` × `currentRange`: one count is
// a thousandth of full-scale power for one second.
double energyKwh(std::uint32_t count, double voltageRange, double currentRange);

} // namespace power
