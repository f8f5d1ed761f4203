/*
 * Builds the register-write toggle for relay 1 or relay 2, with a fixed echo length, timeout and
 * display, for the relay_alarm kit.
 */
#include "panels/power/relay_pair.h"

namespace relay_pair {

namespace {

constexpr std::uint16_t kFirstRelay = 0x00E8;
constexpr std::uint16_t kRelayPairClose = 0x000F;
constexpr int kRelayPairEchoLength = 8;
constexpr int kRelayPairTimeoutMs = 1000;

} // namespace

relay_alarm::RelayToggle relay(int number) {
    relay_alarm::RelayToggle toggle;
    // Any number other than 1 gets Command11.
    toggle.button = number == 1 ? QStringLiteral("Command8") : QStringLiteral("Command11");
    toggle.closeCaption = QStringLiteral("继电器%1合").arg(number);
    toggle.openCaption = QStringLiteral("继电器%1分").arg(number);
    WriteCommand& write = toggle.write;
    write.layout = FrameLayout::WriteRegister;
    // Relay 1 writes 0x00E8 and relay 2 writes 0x00E9.
    write.reg = static_cast<std::uint16_t>(kFirstRelay + number - 1);
    write.awaited = kRelayPairEchoLength;
    write.timeoutMs = kRelayPairTimeoutMs;
    // Only an echo of exactly 8 bytes counts as success.
    write.test = LengthTest::Exactly;
    write.dump = {
        kRelayPairEchoLength, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    write.showEmptyReply = true;
    toggle.closeValue = kRelayPairClose;
    toggle.openValue = 0;
    // Marks the toggle as pending, so a press waits for the poll tick.
    toggle.pending = true;
    return toggle;
}

} // namespace relay_pair
