/*
 * Takes the stored override, accepted up to 0xFFFF, or else kDefaultUnlockValue.
 */
#include "panels/analog_out/analog_out_lock.h"

#include "panels/framework/commands/firmware_constant.h"

std::uint16_t analogOutUnlockValue() {
    return static_cast<std::uint16_t>(
        storedFirmwareConstant("AnalogOutUnlock", 0xFFFF).value_or(kDefaultUnlockValue));
}
