/*
 * Builds the write frames of the per-channel alarm tables. The three factories fill a TableWrites
 * with the widget names and group timeouts of the threshold-1, function and threshold-2 tables,
 * leaving the register, title and shown value to the caller. tableWritesFrame lays out the channel
 * and value boxes and makes one single write and two group writes that share a CommandValue chosen
 * by the table's kind. channelBoxes produces the labelled value boxes the panels' table grids
 * display.
 */
#include "panels/alarm/alarm_channel_tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panels/alarm/alarm_control.h"
#include "panels/alarm/alarm_texts.h"

namespace alarm_control {

namespace {

constexpr qint64 kTableHighestThreshold = 110;

// Function tables take a code checked by functionCode; threshold tables take a word bounded by the
// panel's lowest threshold and 110, refused with the panel's own text.
CommandValue alarmTableValueOf(const TableWrites& table, const TableWriteRules& rules) {
    if (table.value == TableValue::FunctionCode) {
        return functionCode(table.valueBox);
    }
    return threshold(table.valueBox, rules.lowestThreshold, kTableHighestThreshold,
                     rules.thresholdRefusal);
}

} // namespace

TableWrites threshold1Writes(std::uint16_t base, const QString& title,
                             const QString& valueDefault) {
    return {.frame = QStringLiteral("Frame1"),
            .title = title,
            .base = base,
            .value = TableValue::Threshold,
            .channelBox = QStringLiteral("Text2"),
            .valueBox = QStringLiteral("Text1(1)"),
            .valueDefault = valueDefault,
            .buttons = {QStringLiteral("Command1"), QStringLiteral("Command2"),
                        QStringLiteral("Command4")},
            .groupTimeoutsMs = {2000, 8000}};
}

TableWrites functionWrites(std::uint16_t base) {
    return {.frame = QStringLiteral("Frame6(0)"),
            .title = alarm_text::kFunctionFrame,
            .base = base,
            .value = TableValue::FunctionCode,
            .channelBox = QStringLiteral("Text5"),
            .valueBox = QStringLiteral("Text1(2)"),
            .valueDefault = QStringLiteral("1"),
            .buttons = {QStringLiteral("Command7"), QStringLiteral("Command8"),
                        QStringLiteral("Command5")},
            .groupTimeoutsMs = {8000, 8000}};
}

TableWrites threshold2Writes(std::uint16_t base) {
    return {.frame = QStringLiteral("Frame6(1)"),
            .title = alarm_text::kThreshold2Set,
            .base = base,
            .value = TableValue::Threshold,
            .channelBox = QStringLiteral("Text6"),
            .valueBox = QStringLiteral("Text1(3)"),
            .valueDefault = QStringLiteral("10"),
            .buttons = {QStringLiteral("Command12"), QStringLiteral("Command11"),
                        QStringLiteral("Command9")},
            .groupTimeoutsMs = {2000, 2000}};
}

QGroupBox* tableWritesFrame(QWidget* parent, const TableWrites& table, const TableWriteRules& rules,
                            const WriteButton& button) {
    QGroupBox* frame = widgets::frame(parent, table.frame, table.title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, alarm_text::kChannelLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, table.channelBox, QStringLiteral("1")), 0, 1);
    grid->addWidget(widgets::caption(frame, alarm_text::kValueLabel), 0, 2);
    grid->addWidget(widgets::lineEdit(frame, table.valueBox, table.valueDefault), 0, 3);
    // When the rules ask for a unit column, every table gets the cell, so the columns line up;
    // only threshold tables fill it with the percent sign.
    if (rules.unitColumn) {
        const bool percent = table.value == TableValue::Threshold;
        grid->addWidget(widgets::caption(frame, percent ? alarm_text::kPercent : QString()), 0, 4);
    }

    // One value feeds all three writes, so the single and group writes accept and refuse exactly
    // the same input.
    const CommandValue value = alarmTableValueOf(table, rules);
    const WriteCommand single =
        tableWrite(table.buttons[0], alarm_text::kSet, table.base, table.channelBox, rules.channels,
                   value, kSingleTimeoutMs);
    grid->addWidget(button(frame, single), 1, 0, 1, 2);
    // The groups cover consecutive registers: group 0 starts at base, group 1 right after it.
    // Example: base 0x0064 with groups of 12 gives starts 0x0064 and 0x0070.
    int start = table.base;
    for (int g = 0; g < 2; ++g) {
        const WriteCommand group = groupWrite(table.buttons[g + 1], rules.groupCaptions[g],
                                              static_cast<std::uint16_t>(start),
                                              rules.groupSizes[g], value, table.groupTimeoutsMs[g]);
        // Row 1 holds the buttons two columns each: the single write in columns 0-1, group 0 in
        // 2-3 and group 1 in 4-5.
        grid->addWidget(button(frame, group), 1, 2 + 2 * g, 1, 2);
        start += rules.groupSizes[g];
    }
    return frame;
}

std::vector<widgets::LabelledBox> channelBoxes(int firstElement, int count, const QString& label) {
    std::vector<widgets::LabelledBox> boxes;
    for (int n = 1; n <= count; ++n) {
        // Example: firstElement 24 and count 3 give box(24), box(25) and box(26), with the label's
        // %1 filled by 1, 2 and 3.
        boxes.push_back({box(firstElement + n - 1), label.arg(n), QString()});
    }
    return boxes;
}

} // namespace alarm_control
