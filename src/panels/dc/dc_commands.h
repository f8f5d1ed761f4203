#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "panels/framework/calibration_command.h"
#include "panels/framework/echo_box.h"

class PanelWindow;

// The commands of the DC acquisition panels: one exchange whose echo line is the module address
// followed by the command's label, and whose reply bytes, up to a count, are appended to it as
// two hexadecimal digits and a blank each.
namespace dc_commands {

struct EchoedCommand {
    QByteArray frame; // closed
    int awaited = 8;
    int timeoutMs = 1000;
    QString label;
    int shown = 8;
    CountMode count = CountMode::Set;
    // Shown instead of the echo line when nothing came back; empty: the line stays as it is.
    QString noReplyText;
};

void send(PanelWindow& panel, const EchoedCommand& command);

// A write of one register echoed as above, asked first with OK / Cancel where `confirm` is given.
struct RegisterWrite {
    std::uint16_t reg;
    std::uint16_t value;
    int timeoutMs;
    QString label;
    CountMode count = CountMode::Add;
    QString confirm;
    QString confirmTitle;
};
void writeRegister(PanelWindow& panel, const RegisterWrite& write);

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

// The whole number typed in `box` when it lies within [min, max]; otherwise the technician is
// told and nothing is returned.
std::optional<int> typedNumber(PanelWindow& panel, const QString& box, int min, int max,
                               const QString& what);

} // namespace dc_commands
