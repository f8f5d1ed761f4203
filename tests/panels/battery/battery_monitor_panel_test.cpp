// The battery-inspection panel against the simulated instrument, for both models.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "link/modbus_frame.h"
#include "panels/battery/battery_monitor_panel.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim/module.h"
#include "sim_line/sim_port.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// kRead24 spans 28 registers from 0x01FF, so element n of the 24-cell layout sits at 0x01FF + n -
// 1 and element 28 at 0x021A. kRead54 spans 58 registers from 0x0200, ending at element 58's
// 0x0239.
constexpr std::uint8_t kAddress = 110;
const QByteArray kRead24 = modbus::readRegisters(kAddress, 0x01FF, 28);
const QByteArray kRead54 = modbus::readRegisters(kAddress, 0x0200, 58);

QString box(int element) {
    return QStringLiteral("Text3(%1)").arg(element);
}

class BatteryTest : public ::testing::Test {
protected:
    // The current range is set before the panel is built because the panel fills Txt_Currnet from
    // it when it opens; the first test reads "300" there.
    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("battery"));
        bench.state.CurrentRange = 300;
        panel = new BatteryMonitorPanel(bench.bench);
        bench.run(300);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    QList<QByteArray> nextTick() { return bench.nextTick(panel); }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<BatteryMonitorPanel> panel;
};

TEST_F(BatteryTest, DecodesEachModelIntoItsBoxes) {
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("QX-79379 24路电池巡检仪测试窗口"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Txt_Currnet")), QStringLiteral("300"));
    EXPECT_TRUE(child<QRadioButton>(panel, QStringLiteral("Option1"))->isChecked());
    EXPECT_FALSE(child<QWidget>(panel, QStringLiteral("D54"))->isVisibleTo(panel));

    // In the 24-cell layout the first four readings show -200 as -2.0000, 5280 as 52.8, -10 as
    // -1.0000 and 2480 as 24.8. Cells from element 5 on show signed thousandths with four places,
    // so 0xFC18 (-1000) gives -1.0000 and 3301 gives +3.3010. The 54-cell model reorders its first
    // four registers.
    const struct {
        const char* option;
        QByteArray read;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> registers;
        std::vector<std::pair<int, const char*>> shown;
    } cases[] = {
        {"Option1",
         kRead24,
         {{0x01FF, 0xFF38},
          {0x0200, 5280},
          {0x0201, 0xFFF6},
          {0x0202, 2480},
          {0x0203, 0xFC18},
          {0x0204, 0x0DAC},
          {0x021A, 3301}},
         {{1, "-2.0000"},
          {2, "52.8"},
          {3, "-1.0000"},
          {4, "24.8"},
          {5, "-1.0000"},
          {6, "+3.5000"},
          {28, "+3.3010"}}},
        // The 54-cell model: other order, the total voltage in tenths, no signs.
        {"Option2",
         kRead54,
         {{0x0200, 2480},
          {0x0201, 2550},
          {0x0202, 125},
          {0x0203, 528},
          {0x0204, 0xFC18},
          {0x0239, 3299}},
         {{4, "24.8"}, {1, "25.5"}, {3, "1.25"}, {2, "52.8"}, {5, "-1.0000"}, {58, "+3.2990"}}},
    };
    // Clicking the option switches the layout before the registers are set, so the single read in
    // the next tick is the chosen model's block and the boxes show its decoding; after Option2,
    // D54 is visible.
    for (const auto& c : cases) {
        click(panel, QString::fromLatin1(c.option));
        for (const auto& [reg, value] : c.registers) {
            module->setReg(reg, value);
        }
        EXPECT_EQ(nextTick(), QList<QByteArray>{c.read}) << c.option;
        for (const auto& [element, text] : c.shown) {
            EXPECT_EQ(textOf(panel, box(element)), QString::fromLatin1(text))
                << c.option << " element " << element;
        }
    }
    EXPECT_TRUE(child<QWidget>(panel, QStringLiteral("D54"))->isVisibleTo(panel));

    // A short on the bus fails the next poll: Text4 shows the communication error, LabErr rises by
    // one, and the cell boxes keep their last values rather than clearing.
    const QString cell = textOf(panel, box(5));
    const int errors = textOf(panel, QStringLiteral("LabErr")).toInt();
    bench.bus.queueFault(sim::FaultKind::Short);
    nextTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Text4")), QStringLiteral("Error! 通讯错误 "));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")).toInt(), errors + 1);
    EXPECT_EQ(textOf(panel, box(5)), cell);
}

// Command5 reads the range register and shows ten times its value, so 20 becomes 200. Command7
// asks once, and the next tick then sends the poll, the typed write and the queued range read in
// that order, which is why the box ends at 2000.
TEST_F(BatteryTest, RangeWriteThenReadInOneTick) {
    module->setReg(0x5006, 20);
    click(panel, QStringLiteral("Command5"));
    nextTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Txt_Currnet")), QStringLiteral("200"));

    // Written as typed: 200 goes out as 00 C8.
    bench.prompter.clear();
    click(panel, QStringLiteral("Command7"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("量程写入"));
    click(panel, QStringLiteral("Command5"));
    const QByteArray write = framed("6E 06 50 06 00 C8");
    EXPECT_EQ(nextTick(),
              (QList<QByteArray>{kRead24, write, modbus::readRegisters(kAddress, 0x5006, 1)}));
    EXPECT_EQ(module->reg(0x5006), 200u);
    EXPECT_EQ(textOf(panel, QStringLiteral("Txt_Currnet")), QStringLiteral("2000"));

    // Refused before the question, or cancelled at it: nothing is filed.
    for (const char* typed : {"70000", "-1", "2a", ""}) {
        // Out-of-range, negative, non-numeric and empty inputs each raise exactly one prompt and
        // leave only the poll in the tick.
        bench.prompter.clear();
        setText(panel, QStringLiteral("Txt_Currnet"), QString::fromLatin1(typed));
        click(panel, QStringLiteral("Command7"));
        EXPECT_EQ(bench.prompter.prompts().size(), 1) << typed;
        EXPECT_EQ(nextTick(), QList<QByteArray>{kRead24}) << typed;
    }
    setText(panel, QStringLiteral("Txt_Currnet"), QStringLiteral("100"));
    // An acceptable value answered with Cancel at the question is likewise dropped.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    click(panel, QStringLiteral("Command7"));
    EXPECT_EQ(nextTick(), QList<QByteArray>{kRead24});
}

// With the box at 300 from SetUp, the write carries 01 2C. The echo gives the address in decimal
// and then the register bytes, and Labfhzj adds 8 for each write rather than replacing its count.
TEST_F(BatteryTest, RangeWriteEchoesAndDumps) {
    click(panel, QStringLiteral("Command7"));
    nextTick();
    const QString echo = textOf(panel, QStringLiteral("Text4"));
    EXPECT_TRUE(echo.startsWith(QStringLiteral(" 110 50 06 => 6E 06 50 06 01 2C ")))
        << echo.toStdString();
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("8"));
    click(panel, QStringLiteral("Command7"));
    nextTick();
    EXPECT_EQ(textOf(panel, QStringLiteral("Labfhzj")), QStringLiteral("16")) << "counts add up";
}

// Without a baud option, Command4 only warns. The 24-cell model writes the baud code to 0x1016 and
// the 54-cell model writes it to 0x14F9 (Option5 as 3, Option3 as 1, Option6 as 4), yet the echo
// prefix stays " 110 10 16 =>" for both models.
TEST_F(BatteryTest, BaudChangeNeedsAChoiceAndFollowsTheModel) {
    click(panel, QStringLiteral("Command4"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.texts().front(), QStringLiteral("请先选择波特率！"));
    EXPECT_EQ(nextTick(), QList<QByteArray>{kRead24});

    const struct {
        const char* model;
        const char* baud;
        QByteArray frame;
    } cases[] = {
        {"Option1", "Option5", framed("6E 06 10 16 00 03")},
        {"Option1", "Option3", framed("6E 06 10 16 00 01")},
        {"Option2", "Option6", framed("6E 06 14 F9 00 04")},
    };
    for (const auto& c : cases) {
        click(panel, QString::fromLatin1(c.model));
        click(panel, QString::fromLatin1(c.baud));
        click(panel, QStringLiteral("Command4"));
        const QList<QByteArray> frames = nextTick();
        // The poll goes first, so the baud write is the second frame of the tick.
        ASSERT_EQ(frames.size(), 2) << c.baud;
        EXPECT_EQ(frames[1], c.frame) << c.baud;
        EXPECT_TRUE(
            textOf(panel, QStringLiteral("Text4")).startsWith(QStringLiteral(" 110 10 16 =>")));
    }
    EXPECT_EQ(module->reg(0x14F9), 4u);
}

// Here the module is not still and the line is paced at its speed. The scan code 793798 selects
// the panel from the catalog, 2000 of run time yields more than three sent frames with no error,
// and the cell readings change over the following 20000.
TEST(BatteryCatalog, TheScanCodeOpensThePanelWhichPollsAtLineSpeed) {
    PanelBench bench;
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    bench.addModule(kAddress, QStringLiteral("793798"));
    bench.selectModule(kAddress);
    ASSERT_EQ(panelForModel(bench.state.CurrentModel), QStringLiteral("BatteryMonitorPanel"));
    QPointer<QWidget> panel = findPanel(QStringLiteral("BatteryMonitorPanel"))->make(bench.bench);
    bench.run(2000);
    EXPECT_GT(textOf(panel, QStringLiteral("LabTX")).toInt(), 3);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
    const QString first = textOf(panel, box(5));
    bench.run(20000);
    EXPECT_NE(textOf(panel, box(5)), first) << "the cells move";
    // Switching to the 54-cell layout mid-run still reads without error.
    click(panel, QStringLiteral("Option2"));
    bench.run(2000);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));
    PanelBench::closePanel(panel);
}

} // namespace
