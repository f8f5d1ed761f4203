/*
 * Tests frmProper, the dialog that edits the link's serial settings, on a SimBench whose link
 * starts on port SIM at 9600,n,8,1. The fixture opens the dialog on the link's settings, finds
 * widgets by object name and clicks buttons. Each test then checks what confirming or cancelling
 * leaves in the link's settings, in the Properties group of a temporary QSettings store and in the
 * prompts the bench records. The last test loads that store directly to check how bad stored
 * values fall back.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "link/port.h"
#include "link/serial_settings_store.h"
#include "link_windows/frm_proper.h"
#include "support/sim_bench.h"
#include "support/temp_settings.h"

namespace {

// settingsStore is declared first, so the temporary store exists before the bench is built and
// outlives it.
class ProperDialogTest : public ::testing::Test {
public:
    // Opens the dialog on the line's present settings.
    frmProper* open() {
        // dialog is a QPointer, so it turns null once the dialog deletes itself on closing; tests
        // read that as the dialog having closed.
        dialog = new frmProper(sim.bench);
        dialog->show();
        return dialog;
    }
    QComboBox* box(const char* name) const {
        auto* found = dialog->findChild<QComboBox*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QRadioButton* flow(int index) const {
        return dialog->findChild<QRadioButton*>(QStringLiteral("optFlow(%1)").arg(index));
    }
    void click(const char* name) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton);
        // run(0) lets work queued by the click finish before any check.
        sim.run(0);
    }
    void useSettings(const QString& text, int handshaking = 0) {
        SerialSettings settings = sim.link.settings();
        ASSERT_TRUE(settings.parseSettingsText(text));
        settings.handshaking = handshaking;
        ASSERT_TRUE(sim.link.setSettings(settings));
    }
    QString stored(const QString& key) const {
        // A missing key reads as an empty string.
        return QSettings().value(QStringLiteral("Properties/") + key).toString();
    }

    TempSettings settingsStore;
    SimBench sim;
    QPointer<frmProper> dialog;
};

TEST_F(ProperDialogTest, LoadTakesTheSettingsTextApart) {
    const struct {
        QString text;
        QString speed, parity, dataBits, stopBits;
        int parityCode;
    } cases[] = {
        {"9600,n,8,1", "9600", "无", "8", "1", 0},
        {"9600,n,8,1.5", "9600", "无", "8", "1.5", 0},
        {"115200,e,8,2", "115200", "偶校验", "8", "2", 2},
        {"1200,o,7,1.5", "1200", "奇校验", "7", "1.5", 1},
        {"19200,m,5,1", "19200", "标志", "5", "1", 3},
        {"4800,s,6,2", "4800", "空格", "6", "2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        useSettings(c.text);
        // Setting -1 first proves that the load wrote ParityCode: n, o, e, m and s give 0, 1, 2, 3
        // and 4.
        sim.state.ParityCode = -1;
        open();
        EXPECT_EQ(box("cboSpeed")->currentText(), c.speed);
        EXPECT_EQ(box("cboParity")->currentText(), c.parity);
        EXPECT_EQ(box("cboDataBits")->currentText(), c.dataBits);
        EXPECT_EQ(box("cboStopBits")->currentText(), c.stopBits);
        EXPECT_EQ(sim.state.ParityCode, c.parityCode);
        EXPECT_EQ(box("cboPort")->currentText(), "SIM");
        dialog->close();
    }
}

TEST_F(ProperDialogTest, LoadSelectsTheFlowOptionOfTheHandshakingCode) {
    for (int code = 0; code < 4; ++code) {
        useSettings("9600,n,8,1", code);
        open();
        for (int i = 0; i < 4; ++i) {
            // Only the radio whose index equals the handshaking code is checked.
            EXPECT_EQ(flow(i)->isChecked(), i == code) << code << " " << i;
        }
        dialog->close();
    }
}

TEST_F(ProperDialogTest, ConfirmingUnchangedRewritesAndStoresTheFourKeys) {
    open();
    QSignalSpy applied(dialog.data(), &frmProper::settingsApplied);
    click("cmdOK");
    EXPECT_TRUE(dialog.isNull()) << "the dialog stayed open";
    // All four keys are written even when nothing changed, and Echo also goes to the bench state.
    EXPECT_EQ(stored("Settings"), "9600,n,8,1");
    EXPECT_EQ(stored("CommPort"), "SIM");
    EXPECT_EQ(stored("Handshaking"), "0");
    EXPECT_EQ(stored("Echo"), "false");
    EXPECT_EQ(sim.state.EchoSetting, "false");
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied.at(0).at(0).toString(), "SIM");
    EXPECT_EQ(applied.at(0).at(1).toString(), "9600");
    // The port name is unchanged, so the open link stays open and no prompt appears.
    EXPECT_TRUE(sim.link.isOpen()) << "an unchanged port was closed";
    EXPECT_TRUE(sim.prompter.prompts().isEmpty());
}

TEST_F(ProperDialogTest, MarkParityAndOneAndAHalfStopBitsSurviveSaveAndReload) {
    open();
    // Spaces around the typed speed are trimmed.
    box("cboSpeed")->setCurrentText(" 19200 ");
    box("cboParity")->setCurrentText("标志");
    box("cboStopBits")->setCurrentText("1.5");
    flow(1)->click();
    click("cmdOK");
    EXPECT_EQ(stored("Settings"), "19200,m,8,1.5");
    EXPECT_EQ(stored("Handshaking"), "1");
    EXPECT_EQ(sim.link.settings().settingsText(), "19200,m,8,1.5");
    EXPECT_EQ(sim.link.settings().handshaking, 1);

    const StoredSerialSettings back = SerialSettingsStore::load();
    EXPECT_EQ(back.settings, sim.link.settings());

    sim.state.ParityCode = 0;
    open();
    // Reopening reads back mark parity as ParityCode 3.
    EXPECT_EQ(sim.state.ParityCode, 3);
    EXPECT_EQ(box("cboStopBits")->currentText(), "1.5");
    EXPECT_EQ(box("cboSpeed")->currentText(), "19200");
}

TEST_F(ProperDialogTest, NewPortClosesTheOldOneAndIsStoredByNumberOrPath) {
    const struct {
        QString typed;
        QString portName;
        QString storedValue;
    } cases[] = {
        {"Com3", "COM3", "3"},
        {" /dev/pts/77 ", "/dev/pts/77", "/dev/pts/77"},
    };
    // A typed COM name is upper-cased and stored by its number, so Com3 becomes COM3 stored as 3;
    // a path is trimmed and stored whole. The link is left closed on the new name.
    for (const auto& c : cases) {
        open();
        box("cboPort")->setEditText(c.typed);
        click("cmdOK");
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(sim.link.settings().portName, c.portName);
        EXPECT_FALSE(sim.link.isOpen());
        EXPECT_EQ(stored("CommPort"), c.storedValue);
    }
}

TEST_F(ProperDialogTest, RefusedStepsWarnAndKeepTheDialogOpen) {
    // A real (absent) device refuses four data bits and combined Xon/RTS flow control.
    SerialSettings real;
    // A real device name, so settings are judged by what a serial line can do rather than by the
    // simulated port.
    real.portName = QStringLiteral("/dev/qxbench-no-such-device");
    ASSERT_TRUE(sim.link.setSettings(real));
    const struct {
        const char* what;
        std::function<void(ProperDialogTest&)> change;
        QString settingsAfter;
        int handshakingAfter;
    } cases[] = {
        {"typed speed", [](ProperDialogTest& t) { t.box("cboSpeed")->setCurrentText("96x0"); },
         "9600,n,8,1", 0},
        {"empty port", [](ProperDialogTest& t) { t.box("cboPort")->setEditText("  "); },
         "9600,n,8,1", 0},
        {"data bits", [](ProperDialogTest& t) { t.box("cboDataBits")->setCurrentText("4"); },
         "9600,n,8,1", 0},
        {"flow control",
         [](ProperDialogTest& t) {
             // The speed is applied before the flow option is refused, so the link keeps 19200
             // with handshaking 0.
             t.box("cboSpeed")->setCurrentText("19200");
             t.flow(3)->click();
         },
         "19200,n,8,1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting on each pass undoes the speed the flow-control case leaves behind.
        ASSERT_TRUE(sim.link.setSettings(real));
        sim.prompter.clear();
        open();
        c.change(*this);
        click("cmdOK");
        ASSERT_FALSE(dialog.isNull()) << "the dialog closed on a refused setting";
        ASSERT_EQ(sim.prompter.prompts().size(), 1);
        EXPECT_EQ(sim.prompter.prompts()[0].icon, Prompter::Icon::Warning);
        EXPECT_TRUE(sim.prompter.prompts()[0].title.isEmpty());
        EXPECT_FALSE(sim.prompter.prompts()[0].text.isEmpty());
        EXPECT_EQ(sim.link.settings().settingsText(), c.settingsAfter);
        EXPECT_EQ(sim.link.settings().handshaking, c.handshakingAfter);
        EXPECT_EQ(sim.link.settings().portName, real.portName);
        EXPECT_TRUE(stored("Settings").isEmpty()) << "a refused setting was stored";
        dialog->close();
    }
}

TEST_F(ProperDialogTest, CancelChangesNothing) {
    open();
    box("cboSpeed")->setCurrentText("57600");
    box("cboPort")->setEditText("Com9");
    click("cmdCancel");
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(sim.link.settings().settingsText(), "9600,n,8,1");
    EXPECT_EQ(sim.link.settings().portName, "SIM");
    EXPECT_TRUE(stored("Settings").isEmpty());
}

TEST(SerialSettingsStoreLoad, InvalidValuesFallBackOneByOne) {
    TempSettings store;
    const struct {
        QString settings, commPort, handshaking, echo;
        QString wantText, wantPort;
        int wantHandshaking;
        bool wantEcho;
    } cases[] = {
        {"19200,e,7,2", "DEMO", "2", "true", "19200,e,7,2", "DEMO", 2, true},
        {"9600,x,8,1", "/dev/ttyUSB3", "7", "maybe", "9600,n,8,1", "/dev/ttyUSB3", 0, false},
        {"0,n,8,1", "tty\x01", "-1", "True", "9600,n,8,1", SerialSettingsStore::defaultPortName(),
         0, true},
        {"9600,n,8", "", "x", "", "9600,n,8,1", SerialSettingsStore::defaultPortName(), 0, false},
        {"9600,n,8,1.5", "ttyS0", "3", "false", "9600,n,8,1.5", "ttyS0", 3, false},
    };
    // Each key falls back on its own: a bad parity, speed 0 or missing stop bits resets only the
    // settings text to 9600,n,8,1. Handshaking 7, -1 or x becomes 0, while 2 and 3 stay. Echo
    // takes true and True as true, and maybe and empty as false. An empty port, or one with a
    // control character, takes the default port name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        {
            // raw writes its values out when it is destroyed at the end of this block, before load
            // reads them.
            QSettings raw;
            raw.beginGroup("Properties");
            raw.setValue("Settings", c.settings);
            raw.setValue("CommPort", c.commPort);
            raw.setValue("Handshaking", c.handshaking);
            raw.setValue("Echo", c.echo);
        }
        const StoredSerialSettings loaded = SerialSettingsStore::load();
        EXPECT_EQ(loaded.settings.settingsText(), c.wantText);
        EXPECT_EQ(loaded.settings.portName, c.wantPort);
        EXPECT_EQ(loaded.settings.handshaking, c.wantHandshaking);
        EXPECT_EQ(loaded.echo, c.wantEcho);
    }
}

} // namespace
