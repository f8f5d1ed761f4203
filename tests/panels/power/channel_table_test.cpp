// The channel table of the single-phase power panels: the value columns it lays out (head boxes,
// blanks where the heads run out, one box per channel) and the poll fields it declares, channel
// by channel, an energy counter taking two registers a channel.
#include <gtest/gtest.h>

#include "panels/power/channel_table.h"
#include "support/qt_print.h"

namespace {

using channel_table::Reading;

// Two channels, three readings and three heads with headRows 2; in each row the second number is
// its first register counted from 0 and the third is its first box index, so Amps use Text3(10)
// and Text3(11).
channel_table::Table channelTableOfTwo() {
    return {.channels = 2,
            .rows = {{Reading::Amps, 3, 10, QStringLiteral("I%1:")},
                     {Reading::PowerFactor, 5, 20, QStringLiteral("COS%1:")},
                     {Reading::Energy, 7, 30, QStringLiteral("kWH%1:")}},
            .heads = {{QStringLiteral("Text3(0)"), QStringLiteral("开关量:"), QString()},
                      {QStringLiteral("Text3(2)"), QStringLiteral("V:"), QString()},
                      {QStringLiteral("Text3(1)"), QStringLiteral("F:"), QString()}},
            .headRows = 2};
}

// columnRows gives 4, here headRows 2 plus the 2 channels. The first column takes heads 0 and 1,
// the second takes head 2 and a blank, and the third has only blanks above kWH1 and kWH2.
TEST(ChannelTable, ColumnsTakeTheHeadsInTurnThenBlanks) {
    const channel_table::Table table = channelTableOfTwo();
    EXPECT_EQ(channel_table::columnRows(table), 4);
    std::vector<widgets::LabelledBox> values;
    channel_table::addColumns(values, table);
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Text3(0)"), QStringLiteral("开关量:")},
        {QStringLiteral("Text3(2)"), QStringLiteral("V:")},
        {QStringLiteral("Text3(10)"), QStringLiteral("I1:")},
        {QStringLiteral("Text3(11)"), QStringLiteral("I2:")},
        {QStringLiteral("Text3(1)"), QStringLiteral("F:")},
        {QString(), QString()},
        {QStringLiteral("Text3(20)"), QStringLiteral("COS1:")},
        {QStringLiteral("Text3(21)"), QStringLiteral("COS2:")},
        {QString(), QString()},
        {QString(), QString()},
        {QStringLiteral("Text3(30)"), QStringLiteral("kWH1:")},
        {QStringLiteral("Text3(31)"), QStringLiteral("kWH2:")},
    };
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(values[i].box, expected[i].first) << i;
        EXPECT_EQ(values[i].label, expected[i].second) << i;
    }
}

// Fields come out with every reading of channel 1 first, then every reading of channel 2.
TEST(ChannelTable, FieldsRunChannelByChannel) {
    ReadBlock block;
    channel_table::addFields(block, channelTableOfTwo());
    // Registers count from 1 in a block; the energy counter of channel 2 starts two registers on.
    const std::vector<std::pair<int, QString>> expected = {
        {4, QStringLiteral("Text3(10)")}, {6, QStringLiteral("Text3(20)")},
        {8, QStringLiteral("Text3(30)")}, {5, QStringLiteral("Text3(11)")},
        {7, QStringLiteral("Text3(21)")}, {10, QStringLiteral("Text3(31)")},
    };
    // Worked: Amps at register 3 give 4 and 5, one register a channel; PowerFactor at 5 gives 6
    // and 7; Energy at 7 gives 8 and 10.
    ASSERT_EQ(block.fields.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(block.fields[i].reg, expected[i].first) << i;
        EXPECT_EQ(block.fields[i].box, expected[i].second) << i;
    }
    // Field 2 is channel 1's energy counter, marked as active energy and sticky.
    EXPECT_EQ(block.fields[2].quantity, Quantity::ActiveEnergy);
    EXPECT_TRUE(block.fields[2].sticky);
}

// firstBox returns the box index of the matching row, 20 for the power factor, and -1 for a
// reading with no row.
TEST(ChannelTable, FirstBoxOfAReadingTheTableLacksIsMinusOne) {
    const channel_table::Table table = channelTableOfTwo();
    EXPECT_EQ(channel_table::firstBox(table, Reading::PowerFactor), 20);
    EXPECT_EQ(channel_table::firstBox(table, Reading::ReactivePower), -1);
}

} // namespace
