#pragma once

#include <vector>

#include "panels/framework/commands/write_command.h"
#include "panels/framework/window/panel_window.h"

// The 32-channel DC modules' calibrations, each the frame [CE kind target guard pair] with the
// reply's first eight bytes appended: the zero calibrations by kind, the rated values of all
// channels, of each group of eight and of the channel in the command box, and the buttons that
// choose that channel.
namespace dc32_calibrations {

// In the order of the debug box.
std::vector<WriteCommand> commands();
// ComV1..ComV12, ComI1..ComI12 and ComOne25..ComOne32 select channels 1 to 32.
std::vector<ChannelButton> channelButtons();

} // namespace dc32_calibrations
