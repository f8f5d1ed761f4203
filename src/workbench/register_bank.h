#pragma once

#include <cstdint>

// Modules keep their identification and configuration registers in the lower bank (0x0050
// onward) or, for the series of the search dialog's "upper" option, in the upper bank (0x00F0).
inline constexpr std::uint16_t registerBank(bool upperBank) {
    return upperBank ? 0x00F0 : 0x0050;
}
