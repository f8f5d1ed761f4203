#pragma once

#include <vector>

#include "panels/framework/commands/calibration_command.h"

// The calibration family of the twelve-channel modules calibrated in two channel groups: zero
// calibration 1 and 2 and the rated values of each group, all answered with 38 bytes within 13 s.
namespace channel_calibration {

// comi, Comv, comzbzj and Command10 under the captions these modules' windows give them.
std::vector<CalCommand> zeroAndGroups();

// zeroAndGroups(), then "单路校正" (Comfzjz) for the channel a channel button chose, then the
// module's own initial-phase command: the set of the twelve-channel single-phase modules.
std::vector<CalCommand> withSingleChannel(const CalCommand& initialPhase);

} // namespace channel_calibration
