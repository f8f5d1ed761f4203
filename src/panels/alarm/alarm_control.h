#pragma once

#include <QString>
#include <cstdint>

#include "panels/framework/commands/write_command.h"
#include "panels/framework/window/panel_definition.h"

class QGroupBox;
class QWidget;

// What the alarm-control panels share: their boxes, reads and writes, the per-channel alarm
// tables written one channel or a group at a time, and the relay coils.
namespace alarm_control {

inline constexpr std::uint16_t kRelayCoils = 0x00C8;
inline constexpr int kRelayCoilCount = 24;
inline constexpr std::uint16_t kRelayClose = 0xFF00;

// The boxes and timings both panels lay out alike.
inline const QString kStatusLabel = QStringLiteral("Label3(5)");
inline const QString kRelayBox = QStringLiteral("Text7");
inline const QString kFirstChannelBox = QStringLiteral("Text8");
// Command2 is a threshold write on these panels; the debug box's "清空显示" is Command3.
inline const QString kClearEchoButton = QStringLiteral("Command3");
inline constexpr int kSingleTimeoutMs = 3000;
inline constexpr int kCalibrationTimeoutMs = 13000;

// The value box Text3(element).
QString box(int element);

// The definition both panels start from: no clock, no counters, the echo cleared by
// kClearEchoButton.
PanelDefinition definition(const QString& name, const QString& title);

// The relay frame, its grid's first row asking for the relay in kRelayBox.
QGroupBox* relayFrame(QWidget* parent, const QString& name, const QString& title);

// A table of `count` registers from `start`, one value per box from Text3(firstElement): plain
// magnitudes shown in `display`, no counters and no echo text; a failure marks the boxes with
// `mark`, and the status label follows the reply.
ReadBlock tableRead(std::uint16_t start, int count, int firstElement, FailMark mark,
                    const QString& statusLabel, DisplayForm display = DisplayForm::Plain);
// A read whose failure shows and counts nothing.
ReadBlock quietRead(std::uint16_t start, int count, int timeoutMs);
// A quiet read of the one register `reg`, shown unsigned in `target` as a `quantity`.
ReadBlock registerRead(std::uint16_t reg, const QString& target,
                       Quantity quantity = Quantity::FromRange);

// An alarm threshold in percent typed in `box`; outside [min, max] the panel's warning names
// the bound it tells the technician.
CommandValue threshold(const QString& box, qint64 min, qint64 max, const QString& refusal);
// An alarm function code 0..4, sent as the low byte.
CommandValue functionCode(const QString& box);

// Function 6 into a per-channel table: register base + channel - 1, the channel typed in
// `channelBox` and refused outside 1..channels, so it never lands in the next table. The reply
// (up to eight bytes, whatever arrived) is appended after a blank each, its count shown.
WriteCommand tableWrite(const QString& button, const QString& caption, std::uint16_t base,
                        const QString& channelBox, int channels, CommandValue value, int timeoutMs);
// A single function 6 write with the same reply handling.
WriteCommand registerWrite(const QString& button, const QString& caption, std::uint16_t reg,
                           CommandValue value, int timeoutMs);
// Function 16: the same value into `count` registers from `start`.
WriteCommand groupWrite(const QString& button, const QString& caption, std::uint16_t start,
                        int count, CommandValue value, int timeoutMs);
// Function 15 closing or opening all relay coils at once, the frame echoed; anything but the
// complete acknowledgement is reported as a collision with the poll.
WriteCommand allRelays(const QString& button, const QString& caption, bool close);

} // namespace alarm_control
