// The resistance panels against tables written from their module descriptions: the channel
// texts, the range, speed, common-point and segment settings, the locked compensation write and
// the modes.
#include <QAbstractButton>
#include <cstdlib>

#include "sim/module.h"
#include "support/case_table.h"

namespace {

using cases::Pairs;
using cases::Regs;

// The panel's Modbus address. request() prints it as the two hex digits "11", and the echo in
// Text4 shows it in decimal, as 17.
constexpr std::uint8_t kResistanceAddress = 0x11;

// Register blocks the simulated module answers for the old panel: 32 registers from 0, which the
// poll reads with "03 00 00 00 20" (0x20 = 32), plus the single speed (0x0081) and range (0x0085)
// registers that the opening reads.
const std::vector<sim::RegisterBlock> kResistanceBlocks{{0x0000, 32}, {0x0081, 1}, {0x0085, 1}};
// New-series blocks in the order the poll reads them: 16 channel registers, 8 compensation
// registers at 0x02E0, 8 range codes at 0x0200, then common point, segment and speed. The lock
// register 0x8000 is never polled and must stay last, because FailedUnlockStillOffersTheWrite
// drops it with end() - 1.
const std::vector<sim::RegisterBlock> kResistanceBBlocks{
    {0x0000, 16}, {0x02E0, 8}, {0x0200, 8}, {0x0089, 1}, {0x0085, 1}, {0x0081, 1}, {0x8000, 1}};

class ResistanceTable : public TablePanelTest {
protected:
    // The opening's own reads (speed, range) are over before a test goes on.
    void openResistance() {
        // The module is added before the panel opens, so the panel's opening reads of speed and
        // range already find it.
        addTableModule(QStringLiteral("QT81R"), kResistanceBlocks, 250, 5, kResistanceAddress);
        openCatalogPanel(QStringLiteral("ResistancePanel"));
        bench.run(1000);
    }
    // Unlike openResistance, this goes through openPanel and adds no settling run of its own.
    void openResistanceB() {
        openPanel(QStringLiteral("ResistanceBPanel"), QStringLiteral("QT52R"), kResistanceBBlocks,
                  250, 5, kResistanceAddress);
    }
    QByteArray request(const QString& tail) const {
        // Prefixes the fixture's address as two zero-padded hex digits and a space. For example,
        // address 0x11 with tail "03 00 85 00 01" gives "11 03 00 85 00 01", which cases::frame
        // then turns into the frame bytes.
        return cases::frame(QStringLiteral("%1 ").arg(address, 2, 16, QChar('0')) + tail);
    }
};

// ---------------------------------------------------------------------------------------------
// Channel texts of both panels.

struct ResistanceShownCase {
    // Selects ResistanceBPanel when true and ResistancePanel otherwise.
    bool newSeries;
    // Register values written to the module before the single tick.
    Regs regs;
    // Pairs of a control name and the text it must show after that tick.
    Pairs shown;
};

std::ostream& operator<<(std::ostream& out, const ResistanceShownCase& c) {
    // Names the case in test output as an optional "B " followed by the first expected text. A
    // case with no expected texts prints nothing after the prefix.
    return out << (c.newSeries ? "B " : "") << (c.shown.empty() ? "" : c.shown.front().second);
}

class ResistanceShown : public ResistanceTable,
                        public ::testing::WithParamInterface<ResistanceShownCase> {};

// Channels take two registers, high word first, with two decimals. Old panel: registers 0 and 1 =
// 0x0000 and 0x3039 give 12345, shown as "123.45". Registers 4 and 5 = 0x8000 and 0x0000 give
// -2147483648, shown as "-21474836.48". Registers 30 and 31 = 0x0001 and 0x0000 give 65536, shown
// as "655.36" in Text3(16). New series: registers 14 and 15 give "123.45" in Text3(8);
// compensation 5 and 0xFFFB (-5) show with three decimals; range codes show as raw numbers.
TEST_P(ResistanceShown, RegistersShowAsDescribed) {
    const ResistanceShownCase& c = GetParam();
    c.newSeries ? openResistanceB() : openResistance();
    setAll(c.regs);
    tick();
    for (const auto& [box, shown] : c.shown) {
        EXPECT_EQ(text(QLatin1String(box)), QString::fromUtf8(shown)) << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ResistanceShown,
                         ::testing::Values(ResistanceShownCase{false,
                                                               {{0, 0x0000},
                                                                {1, 0x3039},
                                                                {2, 0xFFFF},
                                                                {3, 0xFFFF},
                                                                {4, 0x8000},
                                                                {5, 0x0000},
                                                                {30, 0x0001},
                                                                {31, 0x0000}},
                                                               {{"Text3(1)", "123.45"},
                                                                {"Text3(2)", "超量程或断线"},
                                                                {"Text3(3)", "-21474836.48"},
                                                                {"Text3(16)", "655.36"}}},
                                           ResistanceShownCase{true,
                                                               {{0, 0x7FFF},
                                                                {1, 0xFFFF},
                                                                {2, 0x8000},
                                                                {3, 0x0100},
                                                                {14, 0x0000},
                                                                {15, 0x3039},
                                                                {0x02E0, 0x0005},
                                                                {0x02E1, 0xFFFB},
                                                                {0x0200, 206},
                                                                {0x0207, 255},
                                                                {0x0089, 1},
                                                                {0x0085, 0},
                                                                {0x0081, 2}},
                                                               {{"Text3(1)", "断线"},
                                                                {"Text3(2)", "2.56"},
                                                                {"Text3(8)", "123.45"},
                                                                {"Txt3(1)", "0.005"},
                                                                {"Txt3(2)", "-0.005"},
                                                                {"TXT_type(0)", "206"},
                                                                {"TXT_type(7)", "255"},
                                                                {"Lab_gd", "共点读取成功"},
                                                                {"Label17", "分段读取成功"},
                                                                {"Lab_speed", "速度读取成功"}}}));

// The echo lists the request bytes as space-padded hex after the decimal address. 69 is the length
// of a Modbus read answer for 32 registers: 3 header bytes, 64 data bytes and 2 CRC bytes.
TEST_F(ResistanceTable, ResistancePollEchoesItsRequestAndReply) {
    openResistance();
    setAll({{1, 0x3039}});
    const QList<QByteArray> frames = tick();
    EXPECT_EQ(frames, QList<QByteArray>{request(QStringLiteral("03 00 00 00 20"))});
    // The expected answer is built from the module's registers as they stand after the tick, so it
    // matches what the bus actually returned.
    std::vector<std::uint16_t> values;
    for (std::uint16_t r = 0; r < 32; ++r) {
        values.push_back(module->reg(r));
    }
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QStringLiteral(" >>读电阻:11  3  0  0  0 20 46 82 返回数据：") +
                  cases::dumpOf(cases::readAnswer(address, values), 69, cases::Spacing::After));
}

// One tick sends the six block reads in kResistanceBBlocks order. 0x10 = 16 channel registers, and
// 8 each at 0x02E0 and 0x0200.
TEST_F(ResistanceTable, NewSeriesPollReadsItsSixBlocks) {
    openResistanceB();
    // The Opt_gd group holds both settings. Common point 0 checks Opt_gd(0), segment 1 checks
    // Opt_gd(2), and speed 3 checks Opt_spd(3).
    setAll({{0x0089, 0}, {0x0085, 1}, {0x0081, 3}});
    EXPECT_EQ(tick(), (QList<QByteArray>{request(QStringLiteral("03 00 00 00 10")),
                                         request(QStringLiteral("03 02 E0 00 08")),
                                         request(QStringLiteral("03 02 00 00 08")),
                                         request(QStringLiteral("03 00 89 00 01")),
                                         request(QStringLiteral("03 00 85 00 01")),
                                         request(QStringLiteral("03 00 81 00 01"))}));
    EXPECT_TRUE(isChecked(QStringLiteral("Opt_gd(0)")));
    EXPECT_TRUE(isChecked(QStringLiteral("Opt_gd(2)")));
    EXPECT_TRUE(isChecked(QStringLiteral("Opt_spd(3)")));
}

// ---------------------------------------------------------------------------------------------
// ResistancePanel: range and speed through requests the poll serves.

TEST_F(ResistanceTable, OpeningReadsSpeedThenRange) {
    addTableModule(QStringLiteral("QT81R"), kResistanceBlocks, 250, 5, kResistanceAddress);
    // Set before the panel opens, so the opening reads pick up speed 1 and range 6.
    module->setReg(0x0081, 1);
    module->setReg(0x0085, 6);
    openCatalogPanel(QStringLiteral("ResistancePanel"));
    bench.run(1000);
    // The checks compare positions in everything received: the speed read must appear, and the
    // range read must come later.
    const QList<QByteArray>& frames = bench.framesReceived();
    const qsizetype speed = frames.indexOf(request(QStringLiteral("03 00 81 00 01")));
    const qsizetype range = frames.indexOf(request(QStringLiteral("03 00 85 00 01")));
    ASSERT_GE(speed, 0);
    ASSERT_GT(range, speed);
    EXPECT_TRUE(isChecked(QStringLiteral("Opt_spd(1)")));
    EXPECT_TRUE(isChecked(QStringLiteral("OptR6")));
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("读取成功"));
}

struct RangeRequestCase {
    // The button clicked once the poll is running.
    const char* button;
    const char* option; // selected before the click, nullptr: none
    const char* sent;   // served after the poll's read
    // Text expected in Label4 after the served request.
    const char* label;
};

class ResistanceRange : public ResistanceTable,
                        public ::testing::WithParamInterface<RangeRequestCase> {};

TEST_P(ResistanceRange, RequestsAreServedAfterTheRead) {
    const RangeRequestCase& c = GetParam();
    openResistance();
    // Range 4 is set before the first tick so that one tick has passed before the click files its
    // request.
    module->setReg(0x0085, 4);
    tick();
    if (c.option) {
        click(panel, QLatin1String(c.option));
    }
    click(panel, QLatin1String(c.button));
    const QList<QByteArray> frames = tick();
    // The filed request must follow the tick's 32-register read within the same tick. Comd2 writes
    // the OptR number (OptR3 gives 06 00 85 00 03), and Command4 only reads.
    EXPECT_EQ(frames, (QList<QByteArray>{request(QStringLiteral("03 00 00 00 20")),
                                         request(QLatin1String(c.sent))}));
    EXPECT_EQ(text(QStringLiteral("Label4")), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ResistanceRange,
    ::testing::Values(RangeRequestCase{"Command4", nullptr, "03 00 85 00 01", "读取成功"},
                      RangeRequestCase{"Comd2", "OptR3", "06 00 85 00 03", "修改成功"},
                      RangeRequestCase{"Comd2", "OptR7", "06 00 85 00 07", "修改成功"}));

TEST_F(ResistanceTable, ResistanceSingleChannelCalibration) {
    openResistance();
    // Calibration needs setting mode (Option1) to be chosen first.
    choose(QStringLiteral("Option1"));
    clearEcho();
    click(panel, QStringLiteral("ComI4"));
    // The simulated module answers the vendor command with 5 bytes, which the echo dump below then
    // lists.
    setVendorLength(5);
    // In the frame, address 0x11 (echoed as 17), vendor function 0xCE and command 0x1A are
    // followed by 0x10, which the echo shows as "=>16". cases::withGuard substitutes the
    // calibration guard for g1 and g2.
    const QList<QByteArray> frames = press(QStringLiteral("Comfzjz"), 15000);
    const QByteArray sent =
        cases::frame(cases::withGuard(QStringLiteral("11 CE 1A 10 g1 g2"), guard));
    ASSERT_EQ(frames, QList<QByteArray>{sent});
    EXPECT_EQ(text(QStringLiteral("Text4")),
              QStringLiteral(" 17 1A  =>16") +
                  cases::dumpOf(cases::vendorAnswer(sent, 5), 5, cases::Spacing::Before));
    // On this panel these calibration buttons send nothing within 2000 ms, even in setting mode.
    for (const char* button : {"comi", "comzbzj", "Command10"}) {
        EXPECT_TRUE(press(QLatin1String(button), 2000).isEmpty()) << button;
    }
}

// ---------------------------------------------------------------------------------------------
// Modes of both panels.

struct ResistanceModeCase {
    bool newSeries;
    // Controls that must be enabled exactly in setting mode and disabled while reading.
    std::vector<const char*> debugOn;
    // Controls that must stay disabled in both modes.
    std::vector<const char*> never;
};

class ResistanceModes : public ResistanceTable,
                        public ::testing::WithParamInterface<ResistanceModeCase> {};

TEST_P(ResistanceModes, EachModeOffersItsControls) {
    const ResistanceModeCase& c = GetParam();
    c.newSeries ? openResistanceB() : openResistance();
    // Round 0 checks reading mode as opened, and round 1 checks after switching to setting mode
    // with Option1.
    for (int round = 0; round < 2; ++round) {
        const bool debug = round == 1;
        if (debug) {
            choose(QStringLiteral("Option1"));
        }
        for (const char* name : c.debugOn) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), debug) << name << " " << round;
        }
        for (const char* name : c.never) {
            EXPECT_FALSE(enabled(panel, QLatin1String(name))) << name << " " << round;
        }
    }
    // Option1 keeps its caption after being chosen.
    EXPECT_EQ(text(QStringLiteral("Option1")), QStringLiteral("停止读数,开始设置"));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ResistanceModes,
    ::testing::Values(
        ResistanceModeCase{
            false, {"comi", "Comfzjz", "comzbzj", "Command10", "FraOrder", "Command11"}, {"Comv"}},
        ResistanceModeCase{true,
                           {"Comd2", "Frame6", "Frame7", "Frame10", "Frame9", "Command17",
                            "Command18", "Command11"},
                           {"Command8", "comi", "Comv", "Comfzjz", "comzbzj", "Command10"}}));

// ---------------------------------------------------------------------------------------------
// ResistanceBPanel: commands sent at once in debug mode.

struct SelectionCase {
    const char* control;
    const char* channel;
};

class ChannelSelection : public ResistanceTable,
                         public ::testing::WithParamInterface<SelectionCase> {};

// In setting mode each selector writes its channel number into Text5. On this panel Command4 is a
// selector for channel 1, whereas on the old panel it reads the range.
TEST_P(ChannelSelection, SelectorsFillTheChannelBox) {
    openResistanceB();
    choose(QStringLiteral("Option1"));
    click(panel, QLatin1String(GetParam().control));
    EXPECT_EQ(text(QStringLiteral("Text5")), QLatin1String(GetParam().channel));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ChannelSelection,
    ::testing::Values(SelectionCase{"Option3", "1"}, SelectionCase{"Option10", "8"},
                      SelectionCase{"Command4", "1"}, SelectionCase{"Command5", "2"},
                      SelectionCase{"Comman8", "3"}, SelectionCase{"Command12", "4"},
                      SelectionCase{"Command16", "8"}));

struct RangeWriteCase {
    const char* channel; // Text5
    const char* option;  // the channel option selected
    const char* range;   // OptR text
    const char* sent;    // nullptr: refused
};

std::ostream& operator<<(std::ostream& out, const RangeWriteCase& c) {
    return out << c.channel << " " << c.option << " " << c.range;
}

class NewSeriesRangeWrite : public ResistanceTable,
                            public ::testing::WithParamInterface<RangeWriteCase> {};

// The write goes to 0x0200 + channel - 1, so channel 3 gives 0x0202 and channel 8 gives 0x0207.
// The value is the code of the OptR text, for example 0.02-1MΩ → 0xCE = 206 and channel off →
// 0xFF. In the last case Option3 fills channel 1 while Text5 says 3 and the text is PT100; nothing
// is sent.
TEST_P(NewSeriesRangeWrite, WritesTheCodeOfTheChosenRange) {
    const RangeWriteCase& c = GetParam();
    openResistanceB();
    choose(QStringLiteral("Option1"));
    click(panel, QLatin1String(c.option));
    setText(panel, QStringLiteral("Text5"), QLatin1String(c.channel));
    setText(panel, QStringLiteral("OptR"), QString::fromUtf8(c.range));
    const QList<QByteArray> frames = press(QStringLiteral("Comd2"));
    if (!c.sent) {
        EXPECT_TRUE(frames.isEmpty());
        return;
    }
    EXPECT_EQ(frames, QList<QByteArray>{request(QLatin1String(c.sent))});
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("修改成功"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("修改成功"));
    // Labfhzj shows 8 after a successful range write.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, NewSeriesRangeWrite,
    ::testing::Values(RangeWriteCase{"3", "Option5", "NTC 10K B=3454", "06 02 02 00 0B"},
                      RangeWriteCase{"1", "Option3", "0.02-10MΩ", "06 02 00 00 CD"},
                      RangeWriteCase{"2", "Option4", "0.02-1MΩ", "06 02 01 00 CE"},
                      RangeWriteCase{"8", "Option10", "通道关闭", "06 02 07 00 FF"},
                      RangeWriteCase{"5", "Option7", "0.02-25Ω", "06 02 04 00 C8"},
                      RangeWriteCase{"6", "Option8", "Cu100", "06 02 05 00 0F"},
                      RangeWriteCase{"3", "Option3", "PT100", nullptr}));

struct CompensationCase {
    const char* channel;
    // Compensation text typed into Text1. Its magnitude decides whether the range prompt appears.
    const char* value;
    // How the prompter answers the out-of-range question, if it is asked.
    Prompter::Answer answer;
    const char* sent; // nullptr: nothing
};

std::ostream& operator<<(std::ostream& out, const CompensationCase& c) {
    return out << c.channel << " " << c.value;
}

class Compensation : public ResistanceTable,
                     public ::testing::WithParamInterface<CompensationCase> {};

// Command8 stays disabled until Command17 writes to lock register 0x8000. The check on the unlock
// frame confirms that re-framing its first six bytes rebuilds the whole frame, so it is a single
// six-byte request. The write goes to 0x02E0 + channel - 1 as a 16-bit two's complement: -5 → FF
// FB, -370 → 65536 - 370 = 0xFE8E. 371 exceeds 370, so a prompt is shown; Ok then writes 00 00 and
// Cancel sends nothing.
TEST_P(Compensation, UnlockedWriteSendsTheTwosComplement) {
    const CompensationCase& c = GetParam();
    openResistanceB();
    choose(QStringLiteral("Option1"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
    const QList<QByteArray> unlock = press(QStringLiteral("Command17"));
    ASSERT_EQ(unlock.size(), 1);
    EXPECT_TRUE(unlock.front().startsWith(cases::bytes(QStringLiteral("11 06 80 00 00"))));
    EXPECT_EQ(unlock.front(), cases::frame(QString::fromLatin1(unlock.front().left(6).toHex())));
    EXPECT_EQ(text(QStringLiteral("Label6")), QStringLiteral("解锁成功"));
    ASSERT_TRUE(enabled(panel, QStringLiteral("Command8")));

    setText(panel, QStringLiteral("Text2"), QLatin1String(c.channel));
    setText(panel, QStringLiteral("Text1"), QLatin1String(c.value));
    bench.prompter.clear();
    bench.prompter.answerNext(c.answer);
    const QList<QByteArray> frames = press(QStringLiteral("Command8"));
    if (c.sent) {
        EXPECT_EQ(frames, QList<QByteArray>{request(QLatin1String(c.sent))});
        EXPECT_EQ(text(QStringLiteral("Label6")), QStringLiteral("补偿写入成功"));
    } else {
        EXPECT_TRUE(frames.isEmpty());
    }
    // The prompt is expected only when |value| > 370, so -370 gets none.
    const bool outOfRange = std::abs(QString::fromLatin1(c.value).toInt()) > 370;
    EXPECT_EQ(prompts().contains(QStringLiteral("线性校准超出范围，按ENTER确认")), outOfRange);

    // Locking writes the same register with a different frame and disables Command8 again.
    const QList<QByteArray> lock = press(QStringLiteral("Command18"));
    ASSERT_EQ(lock.size(), 1);
    EXPECT_TRUE(lock.front().startsWith(cases::bytes(QStringLiteral("11 06 80 00 00"))));
    EXPECT_NE(lock.front(), unlock.front());
    EXPECT_EQ(text(QStringLiteral("Label6")), QStringLiteral("加锁成功"));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command8")));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Compensation,
    ::testing::Values(CompensationCase{"3", "-5", Prompter::Answer::Ok, "06 02 E2 FF FB"},
                      CompensationCase{"1", "200", Prompter::Answer::Ok, "06 02 E0 00 C8"},
                      CompensationCase{"8", "-370", Prompter::Answer::Ok, "06 02 E7 FE 8E"},
                      CompensationCase{"2", "371", Prompter::Answer::Ok, "06 02 E1 00 00"},
                      CompensationCase{"2", "371", Prompter::Answer::Cancel, nullptr}));

struct SettingCase {
    const char* option;
    const char* button;
    const char* sent;
    const char* label;
    const char* shown;
};

class NewSeriesSettings : public ResistanceTable,
                          public ::testing::WithParamInterface<SettingCase> {};

// After the option is clicked in setting mode, the button sends at once. Opt_gd(0)/(1) write
// common point 0/1 to 0x0089, and Opt_gd(3)/(2) write segment 0/1 to 0x0085. Command7 reads speed
// instead of writing it.
TEST_P(NewSeriesSettings, WriteTheSelectedOption) {
    const SettingCase& c = GetParam();
    openResistanceB();
    choose(QStringLiteral("Option1"));
    click(panel, QLatin1String(c.option));
    EXPECT_EQ(press(QLatin1String(c.button)), QList<QByteArray>{request(QLatin1String(c.sent))});
    EXPECT_EQ(text(QLatin1String(c.label)), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Options, NewSeriesSettings,
    ::testing::Values(
        SettingCase{"Opt_gd(1)", "cmd_gd", "06 00 89 00 01", "Lab_gd", "共点修改成功"},
        SettingCase{"Opt_gd(0)", "cmd_gd", "06 00 89 00 00", "Lab_gd", "共点修改成功"},
        SettingCase{"Opt_gd(2)", "Command19", "06 00 85 00 01", "Label17", "分段修改成功"},
        SettingCase{"Opt_gd(3)", "Command19", "06 00 85 00 00", "Label17", "分段修改成功"},
        SettingCase{"Opt_spd(2)", "Comd13", "06 00 81 00 02", "Lab_speed", "速度修改成功"},
        SettingCase{"Opt_spd(1)", "Command7", "03 00 81 00 01", "Lab_speed", "速度读取成功"}));

} // namespace

namespace {

// New series: a block the module does not answer.
struct NewSeriesFailureCase {
    std::uint16_t missing; // start of the block left out
    const char* label;
    const char* word;
};

std::ostream& operator<<(std::ostream& out, const NewSeriesFailureCase& c) {
    return out << c.missing;
}

class NewSeriesFailure : public ResistanceTable,
                         public ::testing::WithParamInterface<NewSeriesFailureCase> {};

// The chosen block is left out of the module so its read gets no answer. The error count is taken
// after the first tick and compared after the second. Only the three multi-register blocks report
// through Laberr_type, as 1, 2 and 3, and add one to LabErr per tick. The single-register blocks
// report in their own labels without counting.
TEST_P(NewSeriesFailure, BlockReportsItsFailure) {
    std::vector<sim::RegisterBlock> blocks;
    for (const sim::RegisterBlock& b : kResistanceBBlocks) {
        if (b.start != GetParam().missing) {
            blocks.push_back(b);
        }
    }
    openPanel(QStringLiteral("ResistanceBPanel"), QStringLiteral("QT52R"), blocks, 250, 5,
              kResistanceAddress);
    tick();
    const int errors = text(QStringLiteral("LabErr")).toInt();
    tick();
    EXPECT_EQ(text(QLatin1String(GetParam().label)).toStdString(), std::string(GetParam().word));
    const bool counted = std::string(GetParam().label) == "Laberr_type";
    EXPECT_EQ(text(QStringLiteral("LabErr")).toInt(), errors + (counted ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Blocks, NewSeriesFailure,
                         ::testing::Values(NewSeriesFailureCase{0x0000, "Laberr_type", "1"},
                                           NewSeriesFailureCase{0x02E0, "Laberr_type", "2"},
                                           NewSeriesFailureCase{0x0200, "Laberr_type", "3"},
                                           NewSeriesFailureCase{0x0089, "Lab_gd", "共点读取错误"},
                                           NewSeriesFailureCase{0x0085, "Label17", "分段读取错误"},
                                           NewSeriesFailureCase{0x0081, "Lab_speed",
                                                                "速度读取错误"}));

TEST_F(ResistanceTable, FailedUnlockStillOffersTheWrite) {
    // Leaving out the lock register 0x8000 makes the unlock write go unanswered.
    std::vector<sim::RegisterBlock> blocks(kResistanceBBlocks.begin(),
                                           kResistanceBBlocks.end() - 1); // no lock register
    openPanel(QStringLiteral("ResistanceBPanel"), QStringLiteral("QT52R"), blocks, 250, 5,
              kResistanceAddress);
    choose(QStringLiteral("Option1"));
    press(QStringLiteral("Command17"));
    EXPECT_EQ(text(QStringLiteral("Label6")), QStringLiteral("解锁错误"));
    // Even after the unlock error text, the compensation write button is enabled.
    EXPECT_TRUE(enabled(panel, QStringLiteral("Command8")));
}

} // namespace
