#pragma once

#include <cstdint>

#include "panels/framework/window/panel_definition.h"

// The poll reads the DC acquisition panels share.
namespace dc_reads {

// Registers start..start+count-1, passing with at least the complete reply: a failure shows
// the poll error and counts in LabErr, and the tick goes on; a success counts in Labtx1.
ReadBlock counted(std::uint16_t start, std::uint16_t count, int pauseMs, int timeoutMs);

// Register `reg` of a block shown as it stands (a setting code, a gain, a mask) in `box`.
Field state(const QString& box, int reg = 1, RegisterForm form = RegisterForm::Unsigned);

} // namespace dc_reads
