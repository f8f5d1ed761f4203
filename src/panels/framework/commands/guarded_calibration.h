#pragma once

#include <QString>
#include <cstdint>

#include "panels/framework/commands/write_command.h"

// The vendor calibration most acquisition modules take: address, 0xCE, the command byte, its
// target (a fixed code such as 0x0A or 0x1A, a group, or a channel typed in a box), the firmware
// guard pair (calibration_guard.h), CRC. The question, echo and dump are the panel's to add.
WriteCommand guardedCalibration(const QString& button, const QString& caption, std::uint8_t command,
                                CommandValue target, int timeoutMs);
