/*
 * Turns a channel_table::Table into the panel's labelled value boxes and the poll block's read
 * fields, using power_fields to pick each quantity's field type.
 */
#include "panels/power/channel_table.h"

#include <algorithm>

#include "panels/power/power_fields.h"

namespace channel_table {

namespace {

Field channelTableField(const Row& row, int channel) {
    // The box and the register both advance by one per channel. For example, a Volts row at
    // register 10 and box 40 reads channel index 2 from register 12 into box 42.
    const int box = row.firstBox + channel;
    const int reg = row.firstReg + channel;
    switch (row.reading) {
    case Reading::Volts:
        return power_fields::volts(reg, box);
    case Reading::Amps:
        return power_fields::amps(reg, box);
    case Reading::ActivePower:
        return power_fields::watts(reg, box);
    case Reading::ReactivePower:
        return power_fields::watts(reg, box, Quantity::ReactivePower);
    case Reading::PowerFactor:
        return power_fields::powerFactor(reg, box);
    case Reading::Energy:
        break;
    }
    // Energy counters take two registers each. Channel index 2 of a row at register 100 therefore
    // reads from 104, while its box is still firstBox + 2.
    return power_fields::energy(row.firstReg + 2 * channel, box);
}

} // namespace

int columnRows(const Table& table) {
    return table.headRows + table.channels;
}

void addColumns(std::vector<widgets::LabelledBox>& values, const Table& table) {
    std::size_t head = 0;
    for (const Row& row : table.rows) {
        // `head` keeps counting across rows, so heads are used column by column. With headRows 2,
        // the first column takes heads[0] and heads[1] and the second takes heads[2] and heads[3];
        // once heads runs out, default boxes fill the slots.
        for (int r = 0; r < table.headRows; ++r, ++head) {
            values.push_back(head < table.heads.size() ? table.heads[head]
                                                       : widgets::LabelledBox{});
        }
        for (int channel = 0; channel < table.channels; ++channel) {
            values.push_back(
                {power_fields::box(row.firstBox + channel), row.label.arg(channel + 1), QString()});
        }
    }
}

void addFields(ReadBlock& block, const Table& table) {
    // Fields go channel by channel, all rows of channel 1 before any of channel 2, while
    // addColumns lays the boxes out row by row. Each field still names its own register and box.
    for (int channel = 0; channel < table.channels; ++channel) {
        for (const Row& row : table.rows) {
            block.fields.push_back(channelTableField(row, channel));
        }
    }
}

int firstBox(const Table& table, Reading reading) {
    // The first row with a matching reading wins if the table has several.
    const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                  [reading](const Row& r) { return r.reading == reading; });
    return row == table.rows.end() ? -1 : row->firstBox;
}

} // namespace channel_table
