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

CommandValue alarmTableValueOf(const TableWrites& table, const TableWriteRules& rules) {
    if (table.value == TableValue::FunctionCode) {
        return functionCode(table.valueBox);
    }
    return threshold(table.valueBox, rules.lowestThreshold, kTableHighestThreshold,
                     rules.thresholdRefusal);
}

} // namespace

QGroupBox* tableWritesFrame(QWidget* parent, const TableWrites& table, const TableWriteRules& rules,
                            const WriteButton& button) {
    QGroupBox* frame = widgets::frame(parent, table.frame, table.title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, alarm_text::kChannelLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, table.channelBox, QStringLiteral("1")), 0, 1);
    grid->addWidget(widgets::caption(frame, alarm_text::kValueLabel), 0, 2);
    grid->addWidget(widgets::lineEdit(frame, table.valueBox, table.valueDefault), 0, 3);
    if (table.unit) {
        grid->addWidget(widgets::caption(frame, *table.unit), 0, 4);
    }

    const CommandValue value = alarmTableValueOf(table, rules);
    const WriteCommand single =
        tableWrite(table.buttons[0], alarm_text::kSet, table.base, table.channelBox, rules.channels,
                   value, kSingleTimeoutMs);
    grid->addWidget(button(frame, single), 1, 0, 1, 2);
    int start = table.base;
    for (int g = 0; g < 2; ++g) {
        const WriteCommand group = groupWrite(table.buttons[g + 1], rules.groupCaptions[g],
                                              static_cast<std::uint16_t>(start),
                                              rules.groupSizes[g], value, table.groupTimeoutsMs[g]);
        grid->addWidget(button(frame, group), 1, 2 + 2 * g, 1, 2);
        start += rules.groupSizes[g];
    }
    return frame;
}

std::vector<widgets::LabelledBox> channelBoxes(int firstElement, int count, const QString& label) {
    std::vector<widgets::LabelledBox> boxes;
    for (int n = 1; n <= count; ++n) {
        boxes.push_back({box(firstElement + n - 1), label.arg(n), QString()});
    }
    return boxes;
}

} // namespace alarm_control
