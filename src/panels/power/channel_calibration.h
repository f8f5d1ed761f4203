#pragma once

#include <vector>

#include "panels/framework/commands/calibration_command.h"

// The calibration family of the twelve-channel modules calibrated in two channel groups: zero
// calibration 1 and 2 and the rated values of each group, all answered with 38 bytes within 13 s.
namespace channel_calibration {

// comi, Comv, comzbzj and Command10 under the captions these modules' windows give them.
std::vector<CalCommand> zeroAndGroups();

// "置初始相位值" (Command7), answered with 8 bytes within 500 ms: the initial phase of the
// modules that calibrate their channels' phases one by one.
CalCommand initialPhase();

// The single-channel calibration (Comfzjz) of the channel a channel button chose.
struct SingleChannel {
    QString caption = QStringLiteral("单路校正");
    int awaited = 8;
    int timeoutMs = 500;
};

// zeroAndGroups(), then the single-channel calibration, then the module's own initial-phase
// command.
std::vector<CalCommand> withSingleChannel(const CalCommand& initialPhase,
                                          const SingleChannel& single = {});

} // namespace channel_calibration
