/*
 * Decodes the energy counter registers and scales a count to kWh.
 */
#include "panels/power/energy.h"

namespace power {

std::uint32_t energyCount(std::uint16_t highWord, std::uint16_t lowWord) {
    return (static_cast<std::uint32_t>(highWord & 0x7FFF) << 16) | lowWord;
}

double energyKwh(std::uint32_t count, double voltageRange, double currentRange) {
    // For example, 3,600,000 counts at 36 V and 5 A give 180 kWh.
    return count * voltageRange * currentRange / 1000.0 / 3600.0;
}

} // namespace power
