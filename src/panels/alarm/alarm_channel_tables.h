#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "panels/framework/window/panel_widgets.h"

class QGroupBox;
class QPushButton;
class QWidget;
struct WriteCommand;

// The per-channel tables of the alarm-control modules (a threshold, a function or a parameter
// for each channel or relay): their value boxes, and the frame that writes them one channel at
// a time or a group at once.
namespace alarm_control {

// What a table holds: alarm thresholds in percent, or alarm function codes.
enum class TableValue { Threshold, FunctionCode };

// One table's write frame: a channel box and a value box, the single write (button 0) and the
// two group writes (buttons 1 and 2).
struct TableWrites {
    QString frame;
    QString title;
    std::uint16_t base; // the register of channel 1
    TableValue value;
    QString channelBox;
    QString valueBox;
    QString valueDefault;
    QString buttons[3];
    int groupTimeoutsMs[2];
};

// The write frames of the tables both modules have: their frame, boxes, buttons and group
// timeouts are alike; the register, the title and the value first shown are each panel's own.
TableWrites threshold1Writes(std::uint16_t base, const QString& title, const QString& valueDefault);
TableWrites functionWrites(std::uint16_t base);
TableWrites threshold2Writes(std::uint16_t base);

// What the table writes of one panel share: the channels the single write takes, how the two
// groups split them, the thresholds' lower bound with the refusal that tells it (the upper
// bound is 110 on every module), and whether a unit follows the value box ("%" for thresholds).
struct TableWriteRules {
    int channels;
    int groupSizes[2];
    QString groupCaptions[2];
    qint64 lowestThreshold;
    QString thresholdRefusal;
    bool unitColumn;
};

// Makes the button that runs a write, as the panel runs its writes.
using WriteButton = std::function<QPushButton*(QWidget* parent, const WriteCommand& command)>;

// The write frame of `table`: the boxes in the first row, the single write and the groups under
// them.
QGroupBox* tableWritesFrame(QWidget* parent, const TableWrites& table, const TableWriteRules& rules,
                            const WriteButton& button);

// The value boxes of `count` channels from Text3(firstElement), each labelled with `label`
// ("%1" the channel).
std::vector<widgets::LabelledBox> channelBoxes(int firstElement, int count, const QString& label);

} // namespace alarm_control
