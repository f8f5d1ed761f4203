// The ten-channel analog output panel against tables written from its module description: the
// type chosen by the model code, the output limits, the poll, the lock that gates calibration,
// and the frames of every write.
#include <QComboBox>

#include "sim/module.h"
#include "support/case_table.h"

namespace {

// Checks the ten-channel analog output panel through TablePanelTest, whose simulated module
// answers only the register blocks passed to openPanel: here ten outputs from 0x0000 and eleven
// lock and calibration registers from 0x0027, the two blocks each poll reads. Cases are tables of
// models, typed inputs and expected frames written in hex, with cases::frame completing each
// request. openAnalog comes first in every test. Calibration cases then call unlockCalibration,
// since those buttons stay disabled until the lock value is written and read back. Input answers
// are queued on bench.prompter before the click that asks for them.
const std::vector<sim::RegisterBlock> kAnalogBlocks{{0x0000, 10}, {0x0027, 11}};

class AnalogOutTable : public TablePanelTest {
protected:
    // H03858 is the default, which opens as index 2 with 10000.
    void openAnalog(const char* model = "H03858") {
        openPanel(QStringLiteral("AnalogOut10Panel"), QLatin1String(model), kAnalogBlocks);
    }
    QComboBox* types() const { return child<QComboBox>(panel, QStringLiteral("Combo1")); }
    // Puts address 01 in front of a hex tail, so expected requests are written from the function
    // code on.
    QByteArray request(const QString& tail) const {
        return cases::frame(QStringLiteral("01 ") + tail);
    }
    // Command9 offers the unlock, Command11 writes it, the next tick reads it back.
    void unlockCalibration() {
        click(panel, QStringLiteral("Command9"));
        ASSERT_TRUE(enabled(panel, QStringLiteral("Command11")));
        // No answer is queued for the confirmation, yet the unlock still goes ahead, as
        // UnlockIsAskedQueuedAndReadBack also shows.
        bench.prompter.clear();
        click(panel, QStringLiteral("Command11"));
        tick();
        tick();
    }
};

// ---------------------------------------------------------------------------------------------
// Opening: the model code's last character chooses the output type.

struct TypeCase {
    const char* model;
    int index;
    const char* value;
};

class OutputType : public AnalogOutTable, public ::testing::WithParamInterface<TypeCase> {};

// The model code's last character picks the combo index and the value put in Text2, with no prompt
// at opening.
TEST_P(OutputType, ModelChoosesTypeAndDefaultValue) {
    openAnalog(GetParam().model);
    EXPECT_EQ(types()->currentIndex(), GetParam().index);
    EXPECT_EQ(text(QStringLiteral("Text2")), QLatin1String(GetParam().value));
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-03858/03853/03859/03857 10路DA输出模块测试软件－Korvel"));
}

INSTANTIATE_TEST_SUITE_P(Models, OutputType,
                         ::testing::Values(TypeCase{"H03859", 0, "5000"},
                                           TypeCase{"H03853", 1, "20000"},
                                           TypeCase{"H03858", 2, "10000"},
                                           TypeCase{"H03857", 3, "20000"}));

// ---------------------------------------------------------------------------------------------
// Text2 above the type's maximum.

struct LimitCase {
    const char* model;
    const char* typed;
    const char* message; // nullptr: none
    const char* kept;
};

class OutputLimit : public AnalogOutTable, public ::testing::WithParamInterface<LimitCase> {};

// A value at the maximum is kept silently. Above it, one prompt titled 数据超范围提示 appears and the box
// gets the kept value: the maximum 6000 for 0-5V, but 20000 or 5000 for the other types as listed.
TEST_P(OutputLimit, ValueAboveTheMaximumIsPutBack) {
    const LimitCase& c = GetParam();
    openAnalog(c.model);
    bench.prompter.clear();
    setText(panel, QStringLiteral("Text2"), QLatin1String(c.typed));
    EXPECT_EQ(text(QStringLiteral("Text2")), QLatin1String(c.kept));
    if (c.message) {
        ASSERT_EQ(bench.prompter.prompts().size(), 1);
        EXPECT_EQ(bench.prompter.prompts().front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("数据超范围提示"));
    } else {
        EXPECT_TRUE(prompts().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, OutputLimit,
    ::testing::Values(LimitCase{"H03859", "7000", "0-5V输出，数据最大6000", "6000"},
                      LimitCase{"H03859", "6000", nullptr, "6000"},
                      LimitCase{"H03853", "25000", "0-20mA输出，数据最大24000", "20000"},
                      LimitCase{"H03858", "13000", "0-10V输出，数据最大12000", "5000"},
                      LimitCase{"H03858", "12000", nullptr, "12000"},
                      LimitCase{"H03857", "24001", "4-20mA输出，数据最大24000", "20000"}));

// ---------------------------------------------------------------------------------------------
// The poll.

TEST_F(AnalogOutTable, PollShowsOutputsLockAndCalibrationValues) {
    openAnalog();
    // 0x8005 shows as 5 and 0x8010 as 16, with the top bit dropped. The lock register's 0x0A05
    // shows as A5, each byte in hex without padding.
    setRegs(0, {0x8005});
    setRegs(9, {12345});
    setRegs(0x27, {0x0A05, 0x8010});
    setRegs(0x31, {20000});
    // Each tick reads 10 registers from 0x0000, then 11 (0x0B) from 0x0027, both with function 03.
    EXPECT_EQ(tick(), (QList<QByteArray>{request(QStringLiteral("03 00 00 00 0A")),
                                         request(QStringLiteral("03 00 27 00 0B"))}));
    EXPECT_EQ(text(QStringLiteral("Text3(0)")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("Text3(9)")), QStringLiteral("12345"));
    EXPECT_EQ(text(QStringLiteral("Text3(10)")), QStringLiteral("A5"));
    EXPECT_EQ(text(QStringLiteral("Text3(11)")), QStringLiteral("16"));
    EXPECT_EQ(text(QStringLiteral("Text3(20)")), QStringLiteral("20000"));
}

TEST_F(AnalogOutTable, FailedSecondBlockCountsInItsOwnCounter) {
    // Only the output block is answered, so each read at 0x0027 fails. LabERR1 rises by one per
    // tick, LabTX by one for the good output read, and LabErr stays 0.
    openPanel(QStringLiteral("AnalogOut10Panel"), QStringLiteral("H03858"), {{0x0000, 10}});
    tick();
    const int errors = text(QStringLiteral("LabERR1")).toInt();
    const int sent = text(QStringLiteral("LabTX")).toInt();
    tick();
    EXPECT_EQ(text(QStringLiteral("LabERR1")).toInt(), errors + 1);
    EXPECT_EQ(text(QStringLiteral("LabTX")).toInt(), sent + 1);
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// The calibration lock.

TEST_F(AnalogOutTable, UnlockIsAskedQueuedAndReadBack) {
    openAnalog();
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command11")));
    EXPECT_FALSE(enabled(panel, QStringLiteral("Command5")));
    click(panel, QStringLiteral("Command9"));
    ASSERT_TRUE(enabled(panel, QStringLiteral("Command11")));
    bench.prompter.clear();
    click(panel, QStringLiteral("Command11"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts().front().text,
              QStringLiteral("你确定要执行输出校准吗？按ENTER确认"));
    EXPECT_EQ(bench.prompter.prompts().front().title, QStringLiteral("请在技术人员指导下操作"));
    EXPECT_EQ(bench.prompter.prompts().front().buttons, Prompter::Buttons::OkCancel);

    // The tick holds the two reads and then the unlock write. Only its header is pinned, and
    // rebuilding the frame from its first nine bytes must give the same bytes, so its trailing
    // bytes are what cases::frame appends.
    const QList<QByteArray> frames = tick();
    ASSERT_EQ(frames.size(), 3);
    const QByteArray unlock = frames.at(2);
    EXPECT_TRUE(unlock.startsWith(cases::bytes(QStringLiteral("01 10 00 27 00 01 02"))));
    EXPECT_EQ(unlock, cases::frame(QString::fromLatin1(unlock.left(9).toHex())));
    const QByteArray reply = cases::frame(QStringLiteral("01 10 00 27 00 01"));
    // Text4 dumps the 8-byte write reply with a space before each byte, and Labfhzj shows that
    // length, 8.
    EXPECT_EQ(text(QStringLiteral("Text4")), cases::dumpOf(reply, 8, cases::Spacing::Before));
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));

    tick();
    for (const char* button : {"Command5", "Command4", "Command7"}) {
        EXPECT_TRUE(enabled(panel, QLatin1String(button))) << button;
    }
    // Flipping the lowest bit makes the read-back differ from the unlock value, which must disable
    // the three buttons on the next tick.
    module->setReg(0x27, static_cast<std::uint16_t>(module->reg(0x27) ^ 0x0001));
    tick();
    for (const char* button : {"Command5", "Command4", "Command7"}) {
        EXPECT_FALSE(enabled(panel, QLatin1String(button))) << button;
    }
}

// ---------------------------------------------------------------------------------------------
// Queued writes: served after the poll's two reads.

TEST_F(AnalogOutTable, TypeWriteIsFollowedByTheTypeReadInTheSameTick) {
    openAnalog("H03859");
    tick();
    types()->setCurrentIndex(2);
    click(panel, QStringLiteral("Comd2"));
    const QList<QByteArray> frames = tick();
    // Index 2 is written as 30 31 to 0x0057 and read back at once. Text4 shows the reply dump
    // without spaces, followed by 修改成功.
    EXPECT_EQ(frames, (QList<QByteArray>{request(QStringLiteral("03 00 00 00 0A")),
                                         request(QStringLiteral("03 00 27 00 0B")),
                                         request(QStringLiteral("10 00 57 00 01 02 30 31")),
                                         request(QStringLiteral("03 00 57 00 01"))}));
    const QByteArray reply = cases::frame(QStringLiteral("01 10 00 57 00 01"));
    EXPECT_EQ(text(QStringLiteral("Text4")),
              cases::dumpOf(reply, 8, cases::Spacing::None) + QStringLiteral("修改成功"));
    EXPECT_EQ(types()->currentIndex(), 2);
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("10000"));
}

struct TypeReadCase {
    std::uint16_t reg;
    int index;
    const char* value;
};

class TypeReadBack : public AnalogOutTable, public ::testing::WithParamInterface<TypeReadCase> {};

TEST_P(TypeReadBack, TypeRegisterSelectsTheType) {
    openAnalog("H03858");
    tick();
    // The register is changed behind the panel. Comd13's read is the tick's last frame, and its
    // value picks the index.
    module->setReg(0x57, GetParam().reg);
    click(panel, QStringLiteral("Comd13"));
    const QList<QByteArray> frames = tick();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.back(), request(QStringLiteral("03 00 57 00 01")));
    EXPECT_EQ(types()->currentIndex(), GetParam().index);
    EXPECT_EQ(text(QStringLiteral("Text2")), QLatin1String(GetParam().value));
}

// 0x3039 also lands on index 2 with 10000, like the 0x3031 the panel writes for that index.
INSTANTIATE_TEST_SUITE_P(Codes, TypeReadBack,
                         ::testing::Values(TypeReadCase{0x3033, 0, "5000"},
                                           TypeReadCase{0x3032, 1, "20000"},
                                           TypeReadCase{0x3034, 3, "20000"},
                                           TypeReadCase{0x3039, 2, "10000"}));

TEST_F(AnalogOutTable, AllOutputsWriteTheValueOfText2) {
    openAnalog("H03858");
    tick();
    setText(panel, QStringLiteral("Text2"), QStringLiteral("5000"));
    click(panel, QStringLiteral("Comd3"));
    const QList<QByteArray> frames = tick();
    ASSERT_FALSE(frames.isEmpty());
    // 5000 is 13 88, sent to all ten output registers: 0x0A registers, 0x14 = 20 data bytes.
    EXPECT_EQ(frames.back(),
              request(QStringLiteral("10 00 00 00 0A 14") + QStringLiteral(" 13 88").repeated(10)));
    EXPECT_EQ(text(QStringLiteral("Text4")),
              cases::dumpOf(cases::frame(QStringLiteral("01 10 00 00 00 0A")), 8,
                            cases::Spacing::Before));
}

TEST_F(AnalogOutTable, AllCalibrationValuesWriteTheValueOfText1) {
    openAnalog("H03858");
    unlockCalibration();
    setText(panel, QStringLiteral("Text1"), QStringLiteral("5004"));
    click(panel, QStringLiteral("Command7"));
    const QList<QByteArray> frames = tick();
    ASSERT_FALSE(frames.isEmpty());
    // After the unlock, Text1's 5004 (13 8C) goes to the ten calibration registers from 0x0028.
    EXPECT_EQ(frames.back(),
              request(QStringLiteral("10 00 28 00 0A 14") + QStringLiteral(" 13 8C").repeated(10)));
}

// ---------------------------------------------------------------------------------------------
// Values typed into input boxes.

struct InputCase {
    const char* button;
    const char* model;
    std::vector<const char*> inputs;
    const char* sent;    // nullptr: nothing
    const char* message; // nullptr: none besides the input boxes
};

// Lets gtest print a case as its button followed by its inputs when a check fails.
std::ostream& operator<<(std::ostream& out, const InputCase& c) {
    out << c.button;
    for (const char* in : c.inputs) {
        out << " " << in;
    }
    return out;
}

class InputCommands : public AnalogOutTable, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputCommands, TypedChannelAndValueMakeTheFrame) {
    const InputCase& c = GetParam();
    openAnalog(c.model);
    // Command12 writes an output and needs no unlock; the calibration commands do.
    if (QLatin1String(c.button) != QLatin1String("Command12")) {
        unlockCalibration();
    }
    tick();
    bench.prompter.clear();
    for (const char* in : c.inputs) {
        bench.prompter.inputNext(QLatin1String(in));
    }
    bench.clearFrames();
    click(panel, QLatin1String(c.button));
    // The command may pause the poll or wait for ticks, so the bench runs 3000 ms. Only non-read
    // frames, those whose function byte is not 03, are compared.
    bench.run(3000);
    QList<QByteArray> writes;
    for (const QByteArray& f : bench.framesReceived()) {
        if (f.at(1) != char(3)) {
            writes.push_back(f);
        }
    }
    if (c.sent) {
        EXPECT_EQ(writes, QList<QByteArray>{request(QLatin1String(c.sent))});
    } else {
        EXPECT_TRUE(writes.isEmpty());
    }
    if (c.message) {
        EXPECT_TRUE(prompts().contains(QString::fromUtf8(c.message)))
            << prompts().join('|').toStdString();
    }
    bench.clearFrames();
    // Whatever the command did, the output read must come again within 2000 ms.
    const QByteArray poll = request(QStringLiteral("03 00 00 00 0A"));
    EXPECT_TRUE(bench.runUntil([&] { return bench.framesReceived().contains(poll); }, 2000))
        << "the poll goes on";
}

// Manual calibration of channel 3 goes to 0x002A. Command5 on channel 10 writes 0x0031 with a
// value that depends on the type: 19990 gives 10005 for both mA types, 5004 stays 5004 for 0-5V,
// and 10010 gives 5005 for 0-10V.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputCommands,
    ::testing::Values(
        InputCase{"Command12", "H03858", {"2", "1234"}, "10 00 01 00 01 02 04 D2", nullptr},
        InputCase{"Command12", "H03858", {"2", ""}, nullptr, "输入值不能为空!"},
        InputCase{"Command12", "H03858", {"2", "20001"}, nullptr, "输入值超范围!"},
        InputCase{"Command12", "H03858", {"11", "100"}, nullptr, "输入值超范围!"},
        InputCase{"Command4", "H03858", {"3", "5004"}, "10 00 2A 00 01 02 13 8C", nullptr},
        InputCase{"Command4", "H03858", {"3", ""}, nullptr, "输入值为空!"},
        InputCase{"Command4", "H03858", {"3", "24001"}, nullptr, "输入值超范围!"},
        InputCase{"Command4", "H03858", {"3", "0"}, nullptr, "输入值超范围!"},
        InputCase{"Command4", "H03858", {"11", "5000"}, nullptr, "输入值超范围!"},
        InputCase{"Command5", "H03857", {"10", "19990"}, "10 00 31 00 01 02 27 15", nullptr},
        InputCase{"Command5", "H03853", {"10", "19990"}, "10 00 31 00 01 02 27 15", nullptr},
        InputCase{"Command5", "H03859", {"10", "5004"}, "10 00 31 00 01 02 13 8C", nullptr},
        InputCase{"Command5", "H03858", {"10", "10010"}, "10 00 31 00 01 02 13 8D", nullptr}));

TEST_F(AnalogOutTable, ManualCalibrationAsksWithItsTitles) {
    openAnalog();
    unlockCalibration();
    bench.prompter.clear();
    bench.prompter.inputNext(QStringLiteral("1"));
    bench.prompter.inputNext(QStringLiteral("5004"));
    click(panel, QStringLiteral("Command4"));
    tick();
    const QList<Prompter::Prompt>& asked = bench.prompter.prompts();
    // The channel box offers 1 and the value box 5004 as their defaults, each with its own title.
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.at(0).text, QStringLiteral("请输入需要修改的数号"));
    EXPECT_EQ(asked.at(0).title, QStringLiteral("DA输出控制-路号"));
    EXPECT_EQ(asked.at(0).defaultInput, QStringLiteral("1"));
    EXPECT_EQ(asked.at(1).text, QStringLiteral("请输入需要写入的输出DA值"));
    EXPECT_EQ(asked.at(1).title, QStringLiteral("手动校准DA输出"));
    EXPECT_EQ(asked.at(1).defaultInput, QStringLiteral("5004"));
}

} // namespace
