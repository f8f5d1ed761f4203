/*
 * Drives the address, baud and parity dialog frmConfig against a simulated bus and a scripted
 * prompter. Each test checks the exact requests sent, the shared state, the prompts and whether
 * the dialog stays open. Each fixture test starts with a generic module at address 3, selected,
 * and calls settle() after a click before looking at frames. The last two tests reach the dialog
 * from the main window: through the menu entry, which picks module or broadcast mode by selection,
 * and through its button.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "config/frm_config.h"
#include "link/modbus_frame.h"
#include "shell/frm_comm.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"
#include "workbench/status_line.h"

namespace {

class AddressDialog : public ::testing::Test {
protected:
    AddressDialog() {
        b.addModule(3, QStringLiteral("generic"));
        b.selectModule(3);
    }

    // Shown at once, so the visibility checks after a command tell whether it closed.
    std::unique_ptr<frmConfig> open(frmConfig::Mode mode = frmConfig::Mode::Module) {
        auto dialog = std::make_unique<frmConfig>(b.bench, mode);
        dialog->show();
        return dialog;
    }

    template <typename T> static T* control(QWidget* dialog, const QString& name) {
        return dialog->findChild<T*>(name);
    }

    // Runs until the module has answered (or the wait has ended).
    void settle() { b.run(2'000); }

    SimBench b;
};

} // namespace

TEST_F(AddressDialog, NewAddressAndBaudGoToTheBankAndTheModuleMoves) {
    auto dialog = open();
    // The dialog opens on the selected module: the generic profile's model code, address 3 and
    // list position 1 for the line's baud, with the broadcast frame Frame1 disabled.
    EXPECT_EQ(control<QLabel>(dialog.get(), "Label2")->text(), QStringLiteral("75-3798"));
    EXPECT_EQ(control<QLineEdit>(dialog.get(), "Text1")->text(), QStringLiteral("3"));
    EXPECT_EQ(control<QComboBox>(dialog.get(), "Cbospeed1")->currentIndex(), 1);
    EXPECT_FALSE(control<QWidget>(dialog.get(), "Frame1")->isEnabled());
    control<QLineEdit>(dialog.get(), "Text1")->setText(QStringLiteral("7"));
    ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
    // Checked before settle(): the shared address and the cleared row change on the click itself,
    // not on the answer.
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("7"));
    EXPECT_EQ(b.state.SelectedRow, 0);
    settle();

    // In the hex, 0050 is the lower bank's first register, 0007 the new address and 0001 the baud
    // position. Afterwards the module answers at 7, and the dialog closes after one success
    // prompt.
    EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed("0310005000020400070001")});
    EXPECT_NE(b.bus.module(7), nullptr);
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_EQ(b.prompter.prompts().first().text, QStringLiteral("模块配置成功!"));
    EXPECT_EQ(b.prompter.prompts().first().title, QStringLiteral("成功!"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AddressDialog, UpperBankWritesTheUpperRegisters) {
    b.state.UpperBank = true;
    b.bus.remove(3);
    b.addModule(3, QStringLiteral("dc32-upper"));
    auto dialog = open();
    control<QLineEdit>(dialog.get(), "Text1")->setText(QStringLiteral("7"));
    ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
    settle();
    // Parity goes two registers past the bank start with ParityCode as its value: 00F2 and 0001
    // here.
    b.state.ParityCode = 1;
    auto parity = open();
    ASSERT_TRUE(clickButton(parity.get(), "Command5"));
    settle();

    ASSERT_EQ(b.framesReceived().size(), 2);
    EXPECT_EQ(b.framesReceived().at(0), framed("031000F000020400070001"));
    // The parity dialog still talks to the address it opened with.
    EXPECT_EQ(b.framesReceived().at(1), framed("071000F20001020001"));
}

TEST_F(AddressDialog, TheBaudCodeIsThePositionInTheList) {
    // Each frame's last word is the list position, e.g. position 6 ends in 0006.
    const struct {
        int position;
        const char* frame;
    } cases[] = {{1, "0310005000020400030001"},
                 {6, "0310005000020400030006"},
                 {9, "0310005000020400030009"}};
    for (const auto& c : cases) {
        b.clearFrames();
        // Each round opens on address 3 and keeps it, so only the baud word changes between
        // frames.
        b.state.CurrentAddress = QStringLiteral("3");
        auto dialog = open();
        control<QComboBox>(dialog.get(), "Cbospeed1")->setCurrentIndex(c.position);
        ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
        settle();
        EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed(c.frame)}) << c.position;
    }
}

TEST_F(AddressDialog, AddressBoxFallsBackAndRefusesWhatIsNoAddress) {
    auto dialog = open();
    auto* box = control<QLineEdit>(dialog.get(), "Text1");
    // Setting the text alone triggers the check: 300 is over 254, so the box falls back to 1 and
    // the status line says why, while 254 is kept.
    box->setText(QStringLiteral("300"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->statusLine()->text(), QStringLiteral("地址“300”大于254，已改为1"));
    box->setText(QStringLiteral("254"));
    EXPECT_EQ(box->text(), QStringLiteral("254"));

    // Negative, non-numeric, empty and trailing-letter entries each draw one prompt, leave the
    // dialog open and send nothing.
    for (const char* bad : {"-3", "abc", "", "7x"}) {
        b.prompter.clear();
        box->setText(QString::fromLatin1(bad));
        ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
        EXPECT_EQ(b.prompter.prompts().size(), 1) << bad;
        EXPECT_TRUE(dialog->isVisible());
    }
    settle();
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("3"));
}

TEST_F(AddressDialog, FailedWritesSayWhichCommandFailed) {
    // No module at 3 answers, so both commands fail once the wait ends.
    b.bus.remove(3);
    auto dialog = open();
    control<QLineEdit>(dialog.get(), "Text1")->setText(QStringLiteral("9"));
    ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
    settle();
    // The address was taken into the shared state on the click although the write failed; it is
    // put back so the parity dialog talks to 3.
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("9"));
    b.state.CurrentAddress = QStringLiteral("3");
    auto parity = open();
    ASSERT_TRUE(clickButton(parity.get(), "Command5"));
    settle();

    // Each command names itself in its failure text, under the shared failure title and a Critical
    // icon.
    ASSERT_EQ(b.prompter.prompts().size(), 2);
    EXPECT_EQ(b.prompter.prompts().at(0).text, QStringLiteral("模块配置失败!"));
    EXPECT_EQ(b.prompter.prompts().at(1).text, QStringLiteral("奇偶校验配置失败!"));
    for (const Prompter::Prompt& prompt : b.prompter.prompts()) {
        EXPECT_EQ(prompt.title, QStringLiteral("失败!"));
        EXPECT_EQ(prompt.icon, Prompter::Icon::Critical);
    }
}

TEST_F(AddressDialog, ParityFollowsTheLineAndNeedsAChoice) {
    b.state.ParityCode = 2;
    auto dialog = open();
    // ParityCode 2 preselects its radio button, and the write sends 2 to register 0052.
    EXPECT_TRUE(control<QRadioButton>(dialog.get(), "Option1(2)")->isChecked());
    ASSERT_TRUE(clickButton(dialog.get(), "Command5"));
    settle();
    EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed("031000520001020002")});
    EXPECT_EQ(b.prompter.texts(), QStringList{QStringLiteral("奇偶校验配置成功!")});

    // Space parity on the line has no option: nothing is sent until one is chosen.
    b.clearFrames();
    b.prompter.clear();
    b.state.ParityCode = 4;
    auto unset = open();
    ASSERT_TRUE(clickButton(unset.get(), "Command5"));
    settle();
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_EQ(b.prompter.prompts().size(), 1);
    // The refusing prompt keeps the dialog open for a choice.
    EXPECT_TRUE(unset->isVisible());
}

TEST_F(AddressDialog, LineSpeedOutsideTheListLeavesNoBaudChosen) {
    SerialSettings settings = b.link.settings();
    // 1200 baud is not in the dialog's list, so no position is chosen and the write is refused
    // with one prompt.
    settings.baudRate = 1200;
    ASSERT_TRUE(b.link.setSettings(settings));
    auto dialog = open();
    EXPECT_EQ(control<QComboBox>(dialog.get(), "Cbospeed1")->currentIndex(), -1);
    ASSERT_TRUE(clickButton(dialog.get(), "Command1"));
    settle();
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_EQ(b.prompter.prompts().size(), 1);
}

TEST_F(AddressDialog, BroadcastGivesEveryListenerTheAddressAndClosesTheLine) {
    auto dialog = open(frmConfig::Mode::Broadcast);
    // Broadcast mode disables Frame2 and Frame3 and offers 1 as the new address.
    EXPECT_FALSE(control<QWidget>(dialog.get(), "Frame2")->isEnabled());
    EXPECT_FALSE(control<QWidget>(dialog.get(), "Frame3")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(dialog.get(), "Text2")->text(), QStringLiteral("1"));
    control<QLineEdit>(dialog.get(), "Text2")->setText(QStringLiteral("9"));
    // The first prompt is the confirmation; Ok lets the broadcast go.
    b.prompter.answerNext(Prompter::Answer::Ok);
    ASSERT_TRUE(clickButton(dialog.get(), "Command3"));
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("9"));
    settle();

    // The request goes to FA rather than to module 3; the simulated module then answers at 9.
    EXPECT_EQ(b.framesReceived(), QList<QByteArray>{framed("FA1000200001020904")});
    EXPECT_NE(b.bus.module(9), nullptr);
    ASSERT_EQ(b.prompter.prompts().size(), 2);
    EXPECT_EQ(b.prompter.prompts().at(1).text,
              QStringLiteral("广播命令已发送、请重新搜索确认地址是否已改！"));
    EXPECT_EQ(b.prompter.prompts().at(1).title, QStringLiteral("提示!"));
    EXPECT_FALSE(b.link.isOpen());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AddressDialog, BroadcastAsksFirstNamingWhatEveryModuleOnTheLineGets) {
    // With two modules on the line, Cancel must leave both at their addresses.
    b.addModule(4, QStringLiteral("generic"));
    auto dialog = open(frmConfig::Mode::Broadcast);
    control<QLineEdit>(dialog.get(), "Text2")->setText(QStringLiteral("6"));
    control<QComboBox>(dialog.get(), "Cbospeed2")->setCurrentIndex(2);
    b.prompter.answerNext(Prompter::Answer::Cancel);
    ASSERT_TRUE(clickButton(dialog.get(), "Command3"));
    settle();

    // Cancel, the default answer, sends nothing.
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    const Prompter::Prompt& question = b.prompter.prompts().first();
    // A Warning with OkCancel and Cancel as the default; the text names the new address 6 and
    // 19200, the baud at list position 2.
    EXPECT_EQ(question.buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(question.icon, Prompter::Icon::Warning);
    EXPECT_EQ(question.defaultButton, Prompter::Answer::Cancel);
    EXPECT_TRUE(question.text.contains(QStringLiteral("所有模块的地址都将改为 6")));
    EXPECT_TRUE(question.text.contains(QStringLiteral("波特率都将改为 19200")));
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_NE(b.bus.module(3), nullptr);
    EXPECT_NE(b.bus.module(4), nullptr);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("3"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST(AddressDialogInMainWindow, TheMenuOpensOnTheSelectedModuleAndOnTheBroadcastWithoutOne) {
    SimBench b;
    b.addModule(3, QStringLiteral("generic"));
    frmComm main(b.bench);
    main.start();
    // start() leaves a search window open; it is closed before the menu is used.
    openWindow(QStringLiteral("frmSearch"))->close();
    flushClosedWindows();
    auto* menuEntry = main.findChild<QAction*>(QStringLiteral("mnuAddress"));
    ASSERT_NE(menuEntry, nullptr);

    b.selectModule(3);
    menuEntry->trigger();
    QWidget* single = openWindow(QStringLiteral("frmConfig"));
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->findChild<QWidget*>(QStringLiteral("Frame2"))->isEnabled());
    // With a module selected the menu opens module mode: Frame2 on, Frame1 off.
    EXPECT_FALSE(single->findChild<QWidget*>(QStringLiteral("Frame1"))->isEnabled());
    single->close();
    flushClosedWindows();

    // After that dialog closes no row is selected, so the same entry opens broadcast mode.
    ASSERT_EQ(b.state.SelectedRow, 0);
    menuEntry->trigger();
    QWidget* broadcast = openWindow(QStringLiteral("frmConfig"));
    ASSERT_NE(broadcast, nullptr);
    EXPECT_FALSE(broadcast->findChild<QWidget*>(QStringLiteral("Frame2"))->isEnabled());
    EXPECT_TRUE(broadcast->findChild<QWidget*>(QStringLiteral("Frame1"))->isEnabled());
    broadcast->close();
    flushClosedWindows();
}

TEST(AddressDialogInMainWindow, TheNextSearchStartsAtTheNewAddress) {
    SimBench b;
    b.addModule(3, QStringLiteral("generic"));
    frmComm main(b.bench);
    main.start();
    openWindow(QStringLiteral("frmSearch"))->close();
    flushClosedWindows();
    b.selectModule(3);

    // Command3 on the main window opens the address dialog for the selected module.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    QWidget* dialog = openWindow(QStringLiteral("frmConfig"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("7"));
    ASSERT_TRUE(clickButton(dialog, QStringLiteral("Command1")));
    b.run(2'000);
    flushClosedWindows();
    // The main window must be usable again once the dialog closes after its success.
    EXPECT_TRUE(main.isEnabled());

    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
    QWidget* search = openWindow(QStringLiteral("frmSearch"));
    ASSERT_NE(search, nullptr);
    // The search's Text2 starts at 7, the address the module was just moved to.
    EXPECT_EQ(search->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral("7"));
}
