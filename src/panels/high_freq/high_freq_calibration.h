#pragma once

#include <QString>
#include <vector>

struct WriteCommand;

namespace high_freq {

// The box the single-channel calibrations take their channel from (1 to 24).
inline const QString kChannelBox = QStringLiteral("checkoutsendtxt");

// The calibration buttons of debug mode in the order of the debug box: the DC and AC zero, the
// rated value of every channel and of their DC averages, and the three corrections of the
// channel in kChannelBox.
std::vector<WriteCommand> calibrationCommands();

} // namespace high_freq
