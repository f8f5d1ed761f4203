#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "panels/framework/commands/calibration_command.h"
#include "panels/framework/commands/write_command.h"

class PanelWindow;

// What the DC acquisition panels' commands share: the echo line of the module address and a
// label with the reply appended as two hexadecimal digits and a blank per byte, the zero and
// rated-value calibrations, and the codes their combo boxes hold.
namespace dc_commands {

// A function-6 write of `value` to `reg` echoed that way; the reply dump sets or adds to the
// byte count.
WriteCommand registerWrite(const QString& button, const QString& caption, std::uint16_t reg,
                           CommandValue value, int timeoutMs, const QString& label,
                           CountMode count);

// A row of a table of buttons that each write one fixed value: button, caption, register,
// value and the echo label.
struct FixedWrite {
    const char* button;
    const char* caption;
    std::uint16_t reg;
    std::uint16_t value;
    const char* echo;
};
WriteCommand fixedWrite(const FixedWrite& row, int timeoutMs, CountMode count);

// comi "零点调试": [CE sub command guard pair] echoed after the address, the first `shown` bytes
// of the reply appended and the byte count set to what arrived.
CalCommand zeroCalibration(std::uint8_t sub, std::uint8_t command, int awaited, int shown,
                           const QString& echo);
// The zero calibration 1A 37 (358 bytes, the first 256 shown) and the all-channel rated value
// 1A 31 (359 bytes, asked first) of the DC acquisition modules.
CalCommand zeroCalibration();
CalCommand allRatedCalibration();

// The code a combo box shows: its leading whole number when that lies within [0, max] (an
// entry "9 500Hz" or the bare number a poll wrote); otherwise the technician is told and
// nothing is returned.
std::optional<int> comboCode(PanelWindow& panel, const QString& combo, int max);

// "数据无返回,请确认输入值是否正常"
extern const QString kNoReply;

} // namespace dc_commands
