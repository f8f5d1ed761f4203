#pragma once

#include <vector>

#include "panels/framework/window/panel_definition.h"
#include "panels/framework/window/panel_widgets.h"

// The quantities of the single-phase power modules that repeat for every channel, as a table:
// a row is one quantity over all channels, on consecutive registers (two a channel for an energy
// counter) shown in consecutive Text3 boxes. The table gives the panel's value columns, a column
// a row, and the poll block's fields, channel by channel in the order of the rows.
namespace channel_table {

enum class Reading { Volts, Amps, ActivePower, ReactivePower, PowerFactor, Energy };

struct Row {
    Reading reading;
    int firstReg;
    int firstBox;
    QString label; // "I%1:": %1 is the channel number from 1
};

struct Table {
    int channels;
    std::vector<Row> rows;
    // The boxes above the rows' columns, `headRows` to a column; a column left over is blank
    // there.
    std::vector<widgets::LabelledBox> heads = {};
    int headRows = 0;
};

// The boxes per column: the head rows, then one box per channel.
int columnRows(const Table& table);
// The value columns, column by column as PowerPanelDesign::values lists them.
void addColumns(std::vector<widgets::LabelledBox>& values, const Table& table);
void addFields(ReadBlock& block, const Table& table);
// The box of channel 1 in the row of `reading`; -1 when the table has no such row.
int firstBox(const Table& table, Reading reading);

} // namespace channel_table
