// The battery inspection panel against tables written from its module description: both
// measurement layouts, the range and baud requests the poll serves, their questions and echoes.
#include "sim/module.h"
#include "support/case_table.h"

namespace {

using cases::Pairs;
using cases::Regs;

// These are the blocks the table module answers. The 59 registers from 0x01FF cover both
// measurement layouts, 0x5006 and 0x17F9 are the range registers of the 24- and 54-cell models,
// and 0x1016 and 0x14F9 are their baud registers.
const std::vector<sim::RegisterBlock> kBatteryBlocks{
    {0x01FF, 59}, {0x5006, 1}, {0x17F9, 1}, {0x1016, 1}, {0x14F9, 1}};

class BatteryTable : public TablePanelTest {
protected:
    void openBattery() {
        openPanel(QStringLiteral("BatteryMonitorPanel"), QStringLiteral("793798"), kBatteryBlocks,
                  250, 20);
    }
    // Frames for the table module begin with address byte 01, so tail holds the function, register
    // and value bytes that cases::frame completes.
    QByteArray request(const QString& tail) const {
        return cases::frame(QStringLiteral("01 ") + tail);
    }
};

TEST_F(BatteryTable, OpensOnTheTwentyFourCellModel) {
    openBattery();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-79379 24路电池巡检仪测试窗口"));
    EXPECT_TRUE(isChecked(QStringLiteral("Option1")));
    EXPECT_EQ(text(QStringLiteral("Txt_Currnet")), QStringLiteral("20"));
    EXPECT_TRUE(child(panel, QStringLiteral("D54"))->isHidden());
    click(panel, QStringLiteral("Option2"));
    EXPECT_FALSE(child(panel, QStringLiteral("D54"))->isHidden());
}

struct BatteryShownCase {
    bool cells54;
    Regs regs;
    Pairs shown;
};

// Names each parameter case by its layout in the test output.
std::ostream& operator<<(std::ostream& out, const BatteryShownCase& c) {
    return out << (c.cells54 ? "54" : "24");
}

class BatteryShown : public BatteryTable, public ::testing::WithParamInterface<BatteryShownCase> {};

// One tick sends only the poll: 0x1C registers from 0x01FF for 24 cells, or 0x3A registers from
// 0x0200 for 54. The listed boxes are then checked against the decoded registers.
TEST_P(BatteryShown, EachModelDecodesItsLayout) {
    const BatteryShownCase& c = GetParam();
    openBattery();
    if (c.cells54) {
        click(panel, QStringLiteral("Option2"));
    }
    setAll(c.regs);
    const QList<QByteArray> frames = tick();
    EXPECT_EQ(frames, QList<QByteArray>{request(c.cells54 ? QStringLiteral("03 02 00 00 3A")
                                                          : QStringLiteral("03 01 FF 00 1C"))});
    for (const auto& [box, shown] : c.shown) {
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

// In the 24-cell layout, 0x94BE shows as 53.1 (its top bit dropped, leaving 5310 hundredths) and
// 0x007B (123) as +12.3000 from tenths. In the 54-cell layout, 0x84CE likewise shows 12.3 from
// 1230 hundredths, and 0x0213 (531) shows 53.1 in tenths. Cells show signed thousandths: 0x0DAC as
// +3.5000 and 0xFC18 as -1.0000.
INSTANTIATE_TEST_SUITE_P(Models, BatteryShown,
                         ::testing::Values(BatteryShownCase{false,
                                                            {{0x01FF, 0xFF38},
                                                             {0x0200, 0x94BE},
                                                             {0x0201, 0x007B},
                                                             {0x0202, 0x09C4},
                                                             {0x0203, 0xFC18},
                                                             {0x021A, 0x0DAC}},
                                                            {{"Text3(1)", "-2.0000"},
                                                             {"Text3(2)", "53.1"},
                                                             {"Text3(3)", "+12.3000"},
                                                             {"Text3(4)", "25"},
                                                             {"Text3(5)", "-1.0000"},
                                                             {"Text3(28)", "+3.5000"}}},
                                           BatteryShownCase{true,
                                                            {{0x0200, 0x09C4},
                                                             {0x0201, 0x0960},
                                                             {0x0202, 0x84CE},
                                                             {0x0203, 0x0213},
                                                             {0x0204, 0x0DAC},
                                                             {0x0239, 0xFC18}},
                                                            {{"Text3(4)", "25"},
                                                             {"Text3(1)", "24"},
                                                             {"Text3(3)", "12.3"},
                                                             {"Text3(2)", "53.1"},
                                                             {"Text3(5)", "+3.5000"},
                                                             {"Text3(58)", "-1.0000"}}}));

// The first tick settles the counters. After that the range read follows the poll in the same
// tick, 20 is shown as 200, and LabTX rises by two, one for each frame.
TEST_F(BatteryTable, RangeReadShowsTenTimesTheRegister) {
    openBattery();
    module->setReg(0x5006, 20);
    tick();
    click(panel, QStringLiteral("Command5"));
    const int sent = text(QStringLiteral("LabTX")).toInt();
    EXPECT_EQ(tick(), (QList<QByteArray>{request(QStringLiteral("03 01 FF 00 1C")),
                                         request(QStringLiteral("03 50 06 00 01"))}));
    EXPECT_EQ(text(QStringLiteral("Txt_Currnet")), QStringLiteral("200"));
    EXPECT_EQ(text(QStringLiteral("LabTX")).toInt(), sent + 2);
}

// One command case holds the layout and an optional baud option and range text set beforehand. It
// also holds the button pressed, the question and title expected, the prompter's answer, and the
// write's bytes after the address along with its echo prefix.
struct BatteryWriteCase {
    bool cells54;
    const char* option; // selected first, nullptr: none
    const char* typed;  // Txt_Currnet, nullptr: as it is
    const char* button;
    const char* question;
    const char* title;
    Prompter::Answer answer;
    const char* sent; // nullptr: nothing
    const char* echo; // nullptr: not checked
};

std::ostream& operator<<(std::ostream& out, const BatteryWriteCase& c) {
    return out << c.button << " " << (c.sent ? c.sent : "nothing");
}

class BatteryWrite : public BatteryTable, public ::testing::WithParamInterface<BatteryWriteCase> {};

// The prompter is cleared after Command6 and primed just before the command, so the first recorded
// prompt is the command's own question.
TEST_P(BatteryWrite, AskedThenServedAfterThePoll) {
    const BatteryWriteCase& c = GetParam();
    openBattery();
    if (c.cells54) {
        click(panel, QStringLiteral("Option2"));
    }
    tick();
    if (c.option) {
        click(panel, QLatin1String(c.option));
    }
    if (c.typed) {
        setText(panel, QStringLiteral("Txt_Currnet"), QLatin1String(c.typed));
    }
    click(panel, QStringLiteral("Command6"));
    bench.prompter.clear();
    bench.prompter.answerNext(c.answer);
    click(panel, QLatin1String(c.button));
    const QList<QByteArray> frames = tick();
    if (c.question) {
        ASSERT_FALSE(bench.prompter.prompts().isEmpty());
        const Prompter::Prompt& asked = bench.prompter.prompts().front();
        EXPECT_EQ(asked.text, QString::fromUtf8(c.question));
        EXPECT_EQ(asked.title, QString::fromUtf8(c.title));
        EXPECT_EQ(asked.buttons, Prompter::Buttons::OkCancel);
        EXPECT_EQ(asked.icon, Prompter::Icon::Warning);
    }
    // The tick's first frame is the poll, so a case that sends nothing leaves exactly one frame;
    // otherwise the remaining frame is the write.
    ASSERT_FALSE(frames.isEmpty());
    if (!c.sent) {
        EXPECT_EQ(frames.size(), 1);
        return;
    }
    const QByteArray write = request(QLatin1String(c.sent));
    EXPECT_EQ(frames.mid(1), QList<QByteArray>{write});
    // The echo is the prefix followed by the 8-byte write, dumped with the Before spacing.
    if (c.echo) {
        EXPECT_EQ(text(QStringLiteral("Text4")),
                  QString::fromUtf8(c.echo) + cases::dumpOf(write, 8, cases::Spacing::Before));
    }
    // Labfhzj reads 8 after a served write in either layout.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

constexpr const char* kRangeQuestion = "你确定要写入吗？按ENTER确认";
constexpr const char* kBaudQuestion = "你确定要修改波特率吗？按ENTER确认";

// Range writes go to 0x5006 (24 cells) or 0x17F9 (54 cells) with the typed value, 200 as 00 C8 and
// 300 as 01 2C. Baud writes send Option5 as 3, Option3 as 1 and Option6 as 4. Cancel sends
// nothing, and Command4 with no baud option asks no confirming question and sends nothing. The
// 54-cell echoes are left unchecked.
INSTANTIATE_TEST_SUITE_P(
    Commands, BatteryWrite,
    ::testing::Values(
        BatteryWriteCase{false, nullptr, "200", "Command7", kRangeQuestion, "量程写入",
                         Prompter::Answer::Ok, "06 50 06 00 C8", " 1 50 06 =>"},
        BatteryWriteCase{true, nullptr, "300", "Command7", kRangeQuestion, "量程写入",
                         Prompter::Answer::Ok, "06 17 F9 01 2C", nullptr},
        BatteryWriteCase{false, nullptr, "200", "Command7", kRangeQuestion, "量程写入",
                         Prompter::Answer::Cancel, nullptr, nullptr},
        BatteryWriteCase{false, "Option5", nullptr, "Command4", kBaudQuestion, "波特率修改",
                         Prompter::Answer::Ok, "06 10 16 00 03", " 1 10 16 =>"},
        BatteryWriteCase{false, "Option3", nullptr, "Command4", kBaudQuestion, "波特率修改",
                         Prompter::Answer::Ok, "06 10 16 00 01", " 1 10 16 =>"},
        BatteryWriteCase{true, "Option6", nullptr, "Command4", kBaudQuestion, "波特率修改",
                         Prompter::Answer::Ok, "06 14 F9 00 04", nullptr},
        BatteryWriteCase{false, "Option4", nullptr, "Command4", kBaudQuestion, "波特率修改",
                         Prompter::Answer::Cancel, nullptr, nullptr},
        BatteryWriteCase{false, nullptr, nullptr, "Command4", nullptr, nullptr,
                         Prompter::Answer::Ok, nullptr, nullptr}));

// Command5 is clicked before Command7, yet within the tick the write goes out ahead of the range
// read, and both follow the poll.
TEST_F(BatteryTable, RangeWriteGoesBeforeTheRangeReadInOneTick) {
    openBattery();
    tick();
    setText(panel, QStringLiteral("Txt_Currnet"), QStringLiteral("200"));
    click(panel, QStringLiteral("Command5"));
    click(panel, QStringLiteral("Command7"));
    EXPECT_EQ(tick(), (QList<QByteArray>{request(QStringLiteral("03 01 FF 00 1C")),
                                         request(QStringLiteral("06 50 06 00 C8")),
                                         request(QStringLiteral("03 50 06 00 01"))}));
}

} // namespace

namespace {

// Reads the module does not answer.
TEST_F(BatteryTable, FailedPollAndRangeReadSaySoAndCount) {
    // Only the measurement block exists, so the poll succeeds but the range read of 0x5006 gets no
    // answer. That adds one error, puts the error text in Text4, and the range box keeps its
    // opening 20.
    openPanel(QStringLiteral("BatteryMonitorPanel"), QStringLiteral("793798"), {{0x01FF, 59}}, 250,
              20);
    tick();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    click(panel, QStringLiteral("Command5"));
    tick();
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + 1);
    EXPECT_EQ(text(QStringLiteral("Text4")).toStdString(), std::string("Error! 通讯错误 "));
    EXPECT_EQ(text(QStringLiteral("Txt_Currnet")), QStringLiteral("20"));
}

// Here only 0x5006 exists, so the poll gets no answer. A failed poll adds one error but nothing to
// LabTX, and the cell boxes stay empty.
TEST_F(BatteryTable, FailedPollKeepsTheBoxes) {
    openPanel(QStringLiteral("BatteryMonitorPanel"), QStringLiteral("793798"), {{0x5006, 1}}, 250,
              20);
    tick();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    const int sent = text(QStringLiteral("LabTX")).toInt();
    tick();
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + 1);
    EXPECT_EQ(text(QStringLiteral("LabTX")).toInt(), sent);
    EXPECT_EQ(text(QStringLiteral("Text4")).toStdString(), std::string("Error! 通讯错误 "));
    EXPECT_EQ(text(QStringLiteral("Text3(5)")), QString());
}

} // namespace
