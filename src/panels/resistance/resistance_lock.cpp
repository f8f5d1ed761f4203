/*
 * Reads the unlock and lock bytes from the stored firmware constants; each one falls back to its
 * default on its own.
 */
#include "panels/resistance/resistance_lock.h"

#include "panels/framework/commands/firmware_constant.h"

ResistanceLock resistanceLock() {
    return {
        static_cast<std::uint8_t>(storedFirmwareConstant("ResistanceUnlock", 0xFF)
                                      .value_or(kDefaultResistanceLock.unlock)),
        static_cast<std::uint8_t>(
            storedFirmwareConstant("ResistanceLock", 0xFF).value_or(kDefaultResistanceLock.lock))};
}
