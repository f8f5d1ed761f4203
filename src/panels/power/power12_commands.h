#pragma once

#include <vector>

#include "panels/framework/commands/write_command.h"

// The calibration set of the twelve-channel modules calibrated per voltage phase and channel:
// seven-byte vendor frames [address, 0xCE, 0x55, command, argument] and the all-rated-values
// command carrying the whole guard pattern. The request echoes are the modules' service texts,
// kept as their users know them.
namespace power12_commands {

struct Differences {
    int allRatedAwaited = 160;
    int allRatedTimeoutMs = 16000;
    bool allRatedEchoWithAddress = true; // the echo starts "01 ce", else " ce"
};

// comzbzj, Command10, Command12 (phase voltages), Command11 (all rated values), Comfzjz (one
// channel) and ComPhaseAngle (its phase). The channel is typed in checkoutsendtxt, 0 to 15.
std::vector<WriteCommand> calibrationSet(const Differences& differences);
// Command13 - Command16: the extension currents 1 - 4.
std::vector<WriteCommand> extensionCurrents();
// Command7: a 0x55 command without question or echo whose first `shown` reply bytes are
// appended after the echo box ("置初始相位值", "所有值置初始值").
WriteCommand initialValues(const QString& caption, std::uint8_t command, int awaited,
                           int timeoutMs);

} // namespace power12_commands
