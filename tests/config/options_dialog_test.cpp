/*
 * Drives the module options dialog against a simulated Modbus bus and checks the frames it sends
 * as well as what it shows or prompts. The fixture puts a module at address 3 on a SimBench,
 * selects it, opens frmOptions and runs the bench clock so that the dialog's opening reads are
 * answered. Tests then type into its line edits and click its buttons through command(), which
 * clears the recorded frames and prompts first, so that each call returns only that command's
 * traffic. Expected frames are built from hex with framed(). b.prompter records every message box
 * instead of showing it, and answerNext chooses the reply to the next box.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "config/frm_options.h"
#include "link/modbus_frame.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"

namespace {

// Most writes end with this confirmation, and the tests compare it with the text of the last
// recorded prompt.
const QString kDone = QStringLiteral("模块配置成功!");

class OptionsDialog : public ::testing::Test {
protected:
    // A module at address 3 with this code, selected; the dialog opened and its reads done.
    void openFor(const QString& code, sim::IdBank bank = sim::IdBank::Lower, bool upload = false) {
        sim::Profile profile = sim::baseProfile(QStringLiteral("test"), code, bank, 500, 5);
        profile.uploadParameters = upload;
        // The pointer refers to the module held by the bus; a test that removes address 3 calls
        // openFor again before using it.
        module = &b.bus.add(3, profile);
        b.selectModule(3);
        // The shared bank flag is set to match the module. In the upper-bank test the reads then
        // go to 0x00EE and 0x00F8 instead of 0x004E and 0x0058.
        b.state.UpperBank = bank == sim::IdBank::Upper;
        // Replacing the unique_ptr destroys any dialog opened earlier, so only the new one sends
        // requests.
        dialog = std::make_unique<frmOptions>(b.bench);
        dialog->show();
        b.run(2'000);
    }

    // findChild gives nullptr when no child has that name and type, so text() and type() need the
    // name of an existing line edit.
    template <typename T = QWidget> T* control(const QString& name) const {
        return dialog->findChild<T*>(name);
    }
    QString text(const QString& box) const { return control<QLineEdit>(box)->text(); }
    void type(const QString& box, const QString& value) const {
        control<QLineEdit>(box)->setText(value);
    }

    // Clicks a command, lets the module answer; the frames it sent.
    QList<QByteArray> command(const QString& name) {
        // Clearing first limits the returned frames and the recorded prompts to this one click.
        // 3000 ms of bench time covers both a reply and a wait that runs out.
        b.clearFrames();
        b.prompter.clear();
        EXPECT_TRUE(clickButton(dialog.get(), name));
        b.run(3'000);
        return b.framesReceived();
    }

    SimBench b;
    sim::Module* module = nullptr;
    std::unique_ptr<frmOptions> dialog;
};

} // namespace

// The dialog is built here without openFor or show(): the address and model are set directly in
// the shared state, and it still sends its opening read.
TEST_F(OptionsDialog, LoadShowsSharedRangesAndReadsTheZeroMask) {
    // The shared ranges appear unchanged in Text2 and Text3, negative values included.
    b.state.VoltageRange = 261;
    b.state.CurrentRange = -16;
    sim::Profile profile = sim::baseProfile(QStringLiteral("test"), QStringLiteral("753798"));
    module = &b.bus.add(3, profile);
    // The only frame is a one-register read at 0x004E, and the 35 it returns fills Text4.
    module->setReg(0x004E, 35);
    b.state.CurrentAddress = QStringLiteral("3");
    b.state.CurrentModel = QStringLiteral("753798");
    dialog = std::make_unique<frmOptions>(b.bench);
    b.run(2'000);

    EXPECT_EQ(text("Text1"), QStringLiteral("753798"));
    EXPECT_EQ(text("Text2"), QStringLiteral("261"));
    EXPECT_EQ(text("Text3"), QStringLiteral("-16"));
    EXPECT_EQ(text("Text4"), QStringLiteral("35"));
    EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed("0303004E0001")});
    // This family gets neither the mode group nor the upload group, but it can still write its
    // code.
    EXPECT_FALSE(control("Frame4")->isEnabled());
    EXPECT_FALSE(control("Frame6")->isEnabled());
    EXPECT_TRUE(control("Command1")->isEnabled());
}

TEST_F(OptionsDialog, FourCharacterCodesShowTheirOwnRanges) {
    openFor(QStringLiteral("QMRV"));
    // The two registers at 0x0024 hold 0x0105 and 0x0010, which a freshly opened dialog shows as
    // 261 and 16.
    module->setReg(0x0024, 0x0105);
    module->setReg(0x0025, 0x0010);
    b.clearFrames();
    // A new dialog repeats its opening reads, so the first frame after clearing is the
    // two-register read at 0x0024.
    dialog = std::make_unique<frmOptions>(b.bench);
    b.run(2'000);
    EXPECT_EQ(b.framesReceived().first(), framed("030300240002"));
    EXPECT_EQ(text("Text2"), QStringLiteral("261"));
    EXPECT_EQ(text("Text3"), QStringLiteral("16"));

    // A four-character code is written to its own two registers.
    type(QStringLiteral("Text1"), QStringLiteral("QMRW"));
    // The expected frame writes two registers from 0x0021 with four data bytes, the ASCII of the
    // code typed into Text1.
    EXPECT_EQ(command(QStringLiteral("Command1")),
              QList<QByteArray>{framed("03100021000204514D5257")});
    EXPECT_EQ(b.prompter.texts().last(), kDone);
}

TEST_F(OptionsDialog, ThreePhaseAndWirelessFamiliesGetModeAndUploadGroups) {
    openFor(QStringLiteral("757897"));
    EXPECT_TRUE(control("Frame4")->isEnabled());
    EXPECT_TRUE(control("Frame6")->isEnabled());
    // Although this family enables both groups, its opening still sends a single read.
    EXPECT_EQ(b.framesReceived().size(), 1); // the zero mask only

    // The address is freed so that openFor can place a module with uploads at 3.
    b.bus.remove(3);
    openFor(QStringLiteral("755198"), sim::IdBank::Lower, true);
    module->setReg(0x0058, 150);
    module->setReg(0x0059, 12);
    b.clearFrames();
    dialog = std::make_unique<frmOptions>(b.bench);
    b.run(2'000);
    // With uploads on, opening also reads two registers at 0x0058, and their 150 and 12 fill Text5
    // and Text6.
    EXPECT_EQ(b.framesReceived().last(), framed("030300580002"));
    EXPECT_EQ(text("Text5"), QStringLiteral("150"));
    EXPECT_EQ(text("Text6"), QStringLiteral("12"));
}

TEST_F(OptionsDialog, AnalogOutputModulesKeepTheirCode) {
    openFor(QStringLiteral("H03858"));
    // For this code the code write stays disabled while the range write stays enabled.
    EXPECT_FALSE(control("Command1")->isEnabled());
    EXPECT_TRUE(control("Command2")->isEnabled());
}

TEST_F(OptionsDialog, UpperBankModulesUseTheUpperRegistersAndSixResponseTimes) {
    openFor(QStringLiteral("739388"), sim::IdBank::Upper);
    EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed("030300EE0001")});
    // In the upper bank the first response-time choice reads 400ms and the seventh is hidden,
    // which leaves six choices.
    EXPECT_EQ(control<QRadioButton>("Option1(0)")->text(), QStringLiteral("400ms"));
    EXPECT_TRUE(control("Option1(6)")->isHidden());

    EXPECT_EQ(command("Command8"), QList<QByteArray>{framed("030300F80001")});
    EXPECT_EQ(control<QLabel>("Label6(1)")->text(), QStringLiteral("2.5版"));
    // The response time read at 0x00EF shows 5 in Label7 and also selects Option1(5).
    module->setReg(0x00EF, 5);
    EXPECT_EQ(command("Command9"), QList<QByteArray>{framed("030300EF0001")});
    EXPECT_EQ(control<QLabel>("Label7")->text(), QStringLiteral("5"));
    EXPECT_TRUE(control<QRadioButton>("Option1(5)")->isChecked());
}

TEST_F(OptionsDialog, WritesSendTheValueAsTheModuleTakesIt) {
    openFor(QStringLiteral("755198"), sim::IdBank::Lower, true);
    // Each row gives the box, the value typed, the command, the single frame expected and the last
    // prompt. For example, 20 becomes 0x0014 in a one-register write to 0x004E, and 35999 becomes
    // 0x8C9F in a single-register write to 0x0058.
    const struct {
        const char* box;
        const char* value;
        const char* command;
        const char* frame;
        const char* done;
    } cases[] = {
        {"Text4", "20", "Command5", "0310004E0001020014", "模块配置成功!"},
        {"Text4", "100", "Command5", "0310004E0001020064", "模块配置成功!"},
        {"Text5", "35999", "Command6", "030600588C9F", "模块配置成功!时间写入10代表1秒"},
        {"Text6", "47", "Command7", "03060059002F", "主动上传参数个数配置成功!"},
        {"Text2", "40000", "Command2", "031000530002049C400005", "模块配置成功!"},
        {"Text1", " 755193", "Command1", "03100055000306373535313933", "模块配置成功!"},
    };
    for (const auto& c : cases) {
        type(QString::fromLatin1(c.box), QString::fromUtf8(c.value));
        // The range write carries Text3 with Text2: 40000 and 5 go to 0x0053 as 0x9C40 and 0x0005.
        if (QString::fromLatin1(c.box) == QStringLiteral("Text2")) {
            type(QStringLiteral("Text3"), QStringLiteral("5"));
        }
        EXPECT_EQ(command(QString::fromLatin1(c.command)), QList<QByteArray>{framed(c.frame)})
            << c.box << "=" << c.value;
        // value() at size − 1 gives an empty string when no prompt was recorded, so a missing
        // confirmation fails the comparison instead of reading out of bounds.
        EXPECT_EQ(b.prompter.texts().value(b.prompter.texts().size() - 1),
                  QString::fromUtf8(c.done))
            << c.box << "=" << c.value;
    }
    // The shared ranges are what a scan would read back.
    EXPECT_EQ(b.state.VoltageRange, -25536);
    // The shared range holds 40000 as a signed 16-bit value, so it reads back as 40000 − 65536 =
    // −25536. Register 0x0058 keeps 35999.
    EXPECT_EQ(module->reg(0x0058), 35999);
}

TEST_F(OptionsDialog, ValuesOutOfRangeAreRefusedAndNothingIsSent) {
    openFor(QStringLiteral("755198"), sim::IdBank::Lower, true);
    // Setting a known value shows that the refused Text2 entries leave the shared range untouched.
    b.state.VoltageRange = 7;
    const struct {
        const char* box;
        const char* value;
        const char* command;
        const char* message;
    } cases[] = {
        {"Text4", "101", "Command5", "请输入小于101的值(最大屏蔽零点值为1%)!"},
        {"Text4", "-1", "Command5", "请输入小于101的值(最大屏蔽零点值为1%)!"},
        {"Text4", "2x", "Command5", "请输入小于101的值(最大屏蔽零点值为1%)!"},
        {"Text5", "36000", "Command6", "数据超范围，时间应小于36000"},
        {"Text6", "48", "Command7", "数据超范围，时间应小于48"},
        {"Text2", "65536", "Command2", "数据超范围，应小于65536!"},
        {"Text2", "-1", "Command2", "数据超范围，应小于65536!"},
        {"Text1", "12345", "Command1", "长度错误，6个字符长度!"},
        {"Text1", "  1234567", "Command1", "长度错误，6个字符长度!"},
        {"Text1", "75519中", "Command1", "型号只能由英文字母、数字等ASCII字符组成!"},
    };
    for (const auto& c : cases) {
        type(QString::fromLatin1(c.box), QString::fromUtf8(c.value));
        // A refused value sends no frame, and its message is the last prompt. Text that is not a
        // number, such as "2x", gets the same message as a value out of range.
        EXPECT_TRUE(command(QString::fromLatin1(c.command)).isEmpty()) << c.box << "=" << c.value;
        EXPECT_EQ(b.prompter.texts().value(b.prompter.texts().size() - 1),
                  QString::fromUtf8(c.message))
            << c.box << "=" << c.value;
    }
    EXPECT_EQ(b.state.VoltageRange, 7);
}

TEST_F(OptionsDialog, ModelCodeAsksFirstAndCancelSendsNothing) {
    openFor(QStringLiteral("753798"));
    type(QStringLiteral("Text1"), QStringLiteral("753793"));
    // The queued Cancel answers the confirmation that the code write asks first.
    b.prompter.answerNext(Prompter::Answer::Cancel);
    EXPECT_TRUE(command(QStringLiteral("Command1")).isEmpty());
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_EQ(b.prompter.prompts().first().buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(b.prompter.prompts().first().icon, Prompter::Icon::Question);
    // Enter and Escape both keep the module's name.
    EXPECT_EQ(b.prompter.prompts().first().defaultButton, Prompter::Answer::Cancel);
    EXPECT_EQ(b.prompter.prompts().first().escapeButton, Prompter::Answer::Cancel);
    EXPECT_EQ(b.state.SelectedRow, 0);

    // With no answer queued, the confirmation goes through: the six ASCII bytes of 753793 go to
    // three registers from 0x0055, and the module then reports the new code.
    EXPECT_EQ(command(QStringLiteral("Command1")),
              QList<QByteArray>{framed("03100055000306373533373933")});
    EXPECT_EQ(module->modelCode(), QStringLiteral("753793"));
}

TEST_F(OptionsDialog, MeasurementModeRewritesTheThirdCharacter) {
    openFor(QStringLiteral("757897"));
    // With no mode chosen the command only prompts.
    EXPECT_TRUE(command(QStringLiteral("Command4")).isEmpty());
    EXPECT_EQ(b.prompter.prompts().size(), 1);

    control<QRadioButton>("Option3")->setChecked(true);
    // Choosing Option3 changes the third character, so 757897 is written in full as 759897.
    EXPECT_EQ(command(QStringLiteral("Command4")),
              QList<QByteArray>{framed("03100055000306373539383937")});
    EXPECT_EQ(module->modelCode(), QStringLiteral("759897"));
}

TEST_F(OptionsDialog, ResponseTimeAndVersion) {
    openFor(QStringLiteral("753798"));
    // The response time is written to 0x004F as an option index: 0 before any choice here, and 6
    // after Option1(6).
    EXPECT_EQ(command(QStringLiteral("Command3")), QList<QByteArray>{framed("0310004F0001020000")});
    control<QRadioButton>("Option1(6)")->setChecked(true);
    EXPECT_EQ(command(QStringLiteral("Command3")), QList<QByteArray>{framed("0310004F0001020006")});

    // Reading 9 shows it in Label7 but leaves Option1(2) checked, unlike the upper-bank read of 5,
    // which selected Option1(5).
    module->setReg(0x004F, 9);
    control<QRadioButton>("Option1(2)")->setChecked(true);
    EXPECT_EQ(command(QStringLiteral("Command9")), QList<QByteArray>{framed("0303004F0001")});
    EXPECT_EQ(control<QLabel>("Label7")->text(), QStringLiteral("9"));
    EXPECT_TRUE(control<QRadioButton>("Option1(2)")->isChecked());

    EXPECT_EQ(command(QStringLiteral("Command8")), QList<QByteArray>{framed("030300580001")});
    EXPECT_EQ(control<QLabel>("Label6(1)")->text(), QStringLiteral("2.5版"));
}

TEST_F(OptionsDialog, SilentModulesGiveTheFailureBoxAndKeepTheBoxes) {
    openFor(QStringLiteral("753798"));
    // With the module gone the write is still sent once; only the reply fails to come.
    b.bus.remove(3);
    EXPECT_EQ(command(QStringLiteral("Command5")).size(), 1);
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_EQ(b.prompter.prompts().first().text, QStringLiteral("模块配置失败!"));
    EXPECT_EQ(b.prompter.prompts().first().title, QStringLiteral("失败!"));
    EXPECT_EQ(b.prompter.prompts().first().icon, Prompter::Icon::Critical);

    // A version read that gets no answer shows 0 and raises no box.
    command(QStringLiteral("Command8"));
    EXPECT_EQ(control<QLabel>("Label6(1)")->text(), QStringLiteral("0"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
}

TEST_F(OptionsDialog, CommandsTalkToTheModuleTheDialogOpenedFor) {
    openFor(QStringLiteral("753798"));
    // Later changes to the shared address do not redirect the dialog: the read still goes to 3.
    b.state.CurrentAddress = QStringLiteral("9");
    EXPECT_EQ(command(QStringLiteral("Command8")), QList<QByteArray>{framed("030300580001")});
}
