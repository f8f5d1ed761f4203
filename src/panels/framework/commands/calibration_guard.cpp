/*
 * Builds the guard pair in force: each byte is read from its own stored key, and the default
 * firmware byte is used when none is stored.
 */
#include "panels/framework/commands/calibration_guard.h"

#include "panels/framework/commands/firmware_constant.h"

namespace {

std::uint8_t storedByte(const char* key, std::uint8_t fallback) {
    return static_cast<std::uint8_t>(storedFirmwareConstant(key, 0xFF).value_or(fallback));
}

} // namespace

GuardPair calibrationGuard() {
    return {storedByte("GuardFirst", kDefaultGuardPair.first),
            storedByte("GuardSecond", kDefaultGuardPair.second)};
}
