/*
 * Drives the main window, frmComm, on a simulated bus. The fixture starts it and closes the search
 * window that start opens, so each test begins at the bare module list. Helpers put simulated
 * modules on addresses, scan them into the list, click rows, trigger named actions, and find or
 * close the one open panel by its kPanelProperty. The tests cover the selection kept in b.state,
 * the rule that each module command uses up the selected row, which panel a model code opens,
 * child windows disabling the main window until they close, and a panel session reaching the
 * history.
 */
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "records/record_writer.h"
#include "shell/frm_comm.h"
#include "shell/model_table.h"
#include "sim/profile_kit.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"

namespace {

// Exact prompt texts, compared whole, for a test command and for a settings command given without
// a selected row.
const QString kSelectToTest = QStringLiteral("请确认已搜索到模块并已选中需要测试的模块地址！");
const QString kSelectToSet = QStringLiteral("请先选中需要设定的传感器！");

// The main window after a scan of the given modules (addresses from 1 on).
class MainWindow : public ::testing::Test {
protected:
    // start() opens frmSearch. Closing it and flushing the closed windows leaves no child window
    // behind for the test to trip over.
    MainWindow() {
        main.start();
        search()->close();
        flushClosedWindows();
    }

    QWidget* search() const { return openWindow(QStringLiteral("frmSearch")); }
    QTreeWidget* list() const { return main.findChild<QTreeWidget*>(QStringLiteral("LV")); }

    // Module i goes to address i + 1 with a base profile of codes[i], and addresses 1 through n
    // are then scanned. An ASSERT failure here returns only from this helper, and the calling test
    // carries on.
    void scanModules(const QStringList& codes) {
        for (int i = 0; i < codes.size(); ++i) {
            b.bus.add(static_cast<std::uint8_t>(i + 1),
                      sim::baseProfile(QStringLiteral("test"), codes.at(i)));
        }
        scanRange(1, static_cast<int>(codes.size()));
        ASSERT_EQ(list()->topLevelItemCount(), codes.size());
    }

    // Text2 takes the first address and Text1 the last. The scan counts as done once frmSearching
    // has gone, within 10000.
    void scanRange(int first, int last) {
        ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
        search()->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString::number(first));
        search()->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(last));
        ASSERT_TRUE(clickButton(search(), QStringLiteral("OK")));
        ASSERT_TRUE(b.runUntil([] { return openWindow(QStringLiteral("frmSearching")) == nullptr; },
                               10'000));
        flushClosedWindows();
    }

    // Clicks the row's centre in viewport coordinates, as a user would, so the row must be visible
    // in the list.
    void clickRow(int index) {
        QTreeWidgetItem* item = list()->topLevelItem(index);
        const QRect rect = list()->visualItemRect(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void trigger(const QString& action) {
        auto* entry = main.findChild<QAction*>(action);
        ASSERT_NE(entry, nullptr) << action.toStdString();
        entry->trigger();
    }

    // The test panel (or its stand-in) that is open, by its panel name.
    static QWidget* openPanel() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && !widget->property(kPanelProperty).toString().isEmpty()) {
                return widget;
            }
        }
        return nullptr;
    }

    // Returns the closed panel's name, or an empty string when no panel was open, which lets a
    // test compare the name in one step.
    static QString closePanel() {
        QWidget* panel = openPanel();
        if (!panel) {
            return {};
        }
        const QString name = panel->property(kPanelProperty).toString();
        panel->close();
        flushClosedWindows();
        return name;
    }

    // `b` is declared before `main`, so the window is built on a bench that already exists and is
    // destroyed before it.
    SimBench b;
    frmComm main{b.bench};
};

} // namespace

TEST_F(MainWindow, CaptionListColumnsAndToolbar) {
    EXPECT_EQ(main.windowTitle(), QStringLiteral("QX系列采集器通用测试软件(V25.03.14)-Korvel"));
    QStringList headers;
    for (int i = 0; i < list()->columnCount(); ++i) {
        headers << list()->headerItem()->text(i);
    }
    EXPECT_EQ(headers,
              (QStringList{"地址", "模块型号", "电压量程", "电流量程", "版本", "Alarm", "Remark"}));
    const QStringList labels = {"搜索", "通讯参数", "配置通讯", "测试", "参数设置"};
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = main.findChild<QAbstractButton*>(QStringLiteral("Command%1").arg(i + 1));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), labels.at(i));
    }
}

// Each row keeps its module's ranges: a panel opened for it scales by them, not by those of the
// last module the scan found.
TEST_F(MainWindow, SelectingARowByClickOrKeyboardTakesThatModulesRanges) {
    // Module 1 reports 250 V and 5 A, module 2 reports 500 V and 10 A, and module 3 has ranges 0 /
    // 0.
    b.bus.add(1, sim::baseProfile(QStringLiteral("p7"), QStringLiteral("755678"),
                                  sim::IdBank::Lower, 250, 5));
    b.bus.add(2, sim::baseProfile(QStringLiteral("ac"), QStringLiteral("739388"),
                                  sim::IdBank::Lower, 500, 10));
    // Ranges 0 / 0, answering last.
    b.bus.add(3, sim::baseProfile(QStringLiteral("dc"), QStringLiteral("753798")));
    scanRange(1, 3);
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    // After the scan the shared state holds module 3's ranges of 0, since it answered last. Only
    // selecting a row puts that row's own ranges in place.
    EXPECT_EQ(b.state.VoltageRange, 0);

    clickRow(0);
    // SelectedRow counts from 1, so clicking row 0 stores 1. Other tests read 0 as no row
    // selected.
    EXPECT_EQ(b.state.SelectedRow, 1);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("1"));
    EXPECT_EQ(b.state.CurrentModel, QStringLiteral("755678"));
    EXPECT_EQ(b.state.VoltageRange, 250);
    EXPECT_EQ(b.state.CurrentRange, 5);

    list()->setFocus();
    // The Down key alone moves the selection, with no click, and carries the second module's
    // address, model and ranges with it.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(b.state.SelectedRow, 2);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("2"));
    EXPECT_EQ(b.state.CurrentModel, QStringLiteral("739388"));
    EXPECT_EQ(b.state.VoltageRange, 500);
    EXPECT_EQ(b.state.CurrentRange, 10);

    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("3"));
    EXPECT_EQ(b.state.VoltageRange, 0);
}

TEST_F(MainWindow, CommandsActOnTheRowTheKeyboardMovedTo) {
    // The rows are 753798 then 739388. The click and the Down key leave row 1 selected, so
    // Command4 opens the panel for 739388.
    scanModules({"753798", "739388"});
    clickRow(0);
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    EXPECT_EQ(closePanel(), QStringLiteral("Dc32Panel"));

    // After a command forgot the row, the keyboard selects again without a click.
    list()->setFocus();
    // Focus is set again, and Up then selects row 0, so the options window shows 753798 even
    // though the test command had forgotten the row.
    QTest::keyClick(list(), Qt::Key_Up);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command5")));
    ASSERT_NE(openWindow(QStringLiteral("frmOptions")), nullptr);
    EXPECT_EQ(openWindow(QStringLiteral("frmOptions"))
                  ->findChild<QLineEdit*>(QStringLiteral("Text1"))
                  ->text(),
              QStringLiteral("753798"));
}

TEST_F(MainWindow, TheTrafficLogOpensFromAnOpenPanel) {
    scanModules({"753798"});
    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    // The open panel disables the main window, yet its traffic button must still open a log window
    // that is itself enabled.
    ASSERT_FALSE(main.isEnabled());
    ASSERT_TRUE(clickButton(openPanel(), QStringLiteral("CmdTraffic")));
    QWidget* log = openWindow(QStringLiteral("TrafficLogWindow"));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isEnabled());
    // It opens at a size to read frames in, not squeezed to its controls (unless the screen is
    // smaller).
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Minimum sizes are 1000 x 560, reduced to the available screen width less 50 and height less
    // 80 when the screen is smaller.
    EXPECT_GE(log->width(), std::min(1000, available.width() - 50));
    EXPECT_GE(log->height(), std::min(560, available.height() - 80));
    closePanel();
}

TEST_F(MainWindow, DoubleClickOnARowRunsTest) {
    scanModules({"753798", "739388"});
    const QRect rect = list()->visualItemRect(list()->topLevelItem(1));
    // A double-click is a click followed by the second press that doubles it.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    // mouseDClick sends only the second press, so the single click before it completes the
    // double-click on row 1 (739388).
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(closePanel(), QStringLiteral("Dc32Panel"));
}

TEST_F(MainWindow, ARowFollowsWhatItsModuleConfirms) {
    b.bus.add(5, sim::baseProfile(QStringLiteral("m"), QStringLiteral("755678"), sim::IdBank::Lower,
                                  250, 5));
    scanRange(5, 5);
    const auto row = [this] {
        QStringList texts;
        for (int i = 0; i < 4; ++i) {
            texts << list()->topLevelItem(0)->text(i);
        }
        return texts;
    };
    // The first column shows the address in decimal and in hex, and the ranges carry their unit
    // letters.
    ASSERT_EQ(row(), (QStringList{"5(05H)", "755678", "V 250", "A 5"}));

    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    QWidget* config = openWindow(QStringLiteral("frmConfig"));
    // Configuring the address to 6 must rename the row to 6(06H) once frmConfig closes after the
    // module confirms, within 2000.
    config->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("6"));
    ASSERT_TRUE(clickButton(config, QStringLiteral("Command1")));
    ASSERT_TRUE(
        b.runUntil([] { return openWindow(QStringLiteral("frmConfig")) == nullptr; }, 2000));
    flushClosedWindows();
    EXPECT_EQ(row().first(), QStringLiteral("6(06H)"));

    clickRow(0);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("6"));
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command5")));
    QWidget* options = openWindow(QStringLiteral("frmOptions"));
    // Command1 is only pressed once it is enabled, and Command2 only after Command1's step has
    // enabled it. The Ok answer goes to the prompt that Command1 raises.
    ASSERT_TRUE(b.runUntil(
        [options] {
            return options->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled();
        },
        2000));
    options->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("755198"));
    options->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("400"));
    b.prompter.answerNext(Prompter::Answer::Ok);
    ASSERT_TRUE(clickButton(options, QStringLiteral("Command1")));
    ASSERT_TRUE(b.runUntil(
        [options] {
            return options->findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled();
        },
        2000));
    ASSERT_TRUE(clickButton(options, QStringLiteral("Command2")));
    b.run(500);
    EXPECT_EQ(row(), (QStringList{"6(06H)", "755198", "V 400", "A 5"}));

    // A module that did not confirm leaves its row alone.
    b.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(clickButton(options, QStringLiteral("Command2")));
    b.run(500);
    EXPECT_EQ(row().at(2), QStringLiteral("V 400"));
}

// A panel's model-code write changes the code's last four characters; the row follows only
// what the module confirmed.
TEST_F(MainWindow, ARowFollowsAModelCodeWrittenFromAPanel) {
    // Both modules have code 755198 and open Ac6Panel. The panel runs for 300 before Command8, so
    // its first polls are done.
    scanModules({QStringLiteral("755198"), QStringLiteral("755198")});
    const auto writeCodeFromPanel = [this](int row, bool moduleGone) {
        clickRow(row);
        ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
        QWidget* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->property(kPanelProperty).toString(), QStringLiteral("Ac6Panel"));
        b.run(300);
        if (moduleGone) {
            // Addresses start at 1, so row r's module sits at r + 1. Removing it before the write
            // means nothing can confirm the new code.
            b.bus.remove(static_cast<std::uint8_t>(row + 1));
        }
        ASSERT_TRUE(clickButton(panel, QStringLiteral("Command8")));
        b.run(1000);
        closePanel();
    };
    writeCodeFromPanel(0, false);
    // The confirmed write turns 755198 into 755978, and both the row and the shared current model
    // take it.
    EXPECT_EQ(list()->topLevelItem(0)->text(1), QStringLiteral("755978"));
    EXPECT_EQ(b.state.CurrentModel, QStringLiteral("755978"));

    writeCodeFromPanel(1, true);
    EXPECT_EQ(list()->topLevelItem(1)->text(1), QStringLiteral("755198"));
}

TEST_F(MainWindow, TestOpensThePanelOfTheModelCode) {
    const struct {
        const char* code;
        const char* panel;
    } cases[] = {
        {"H75371", "AlarmControl24Panel"}, {"h75371", "Meter3pAlarmPanel"},
        {"758138", "Ac24Panel"},           {"QT52R", "ResistanceBPanel"},
        {"QT57RI", "ResistanceBPanel"},    {"QT81R", "ResistancePanel"},
        {"ZZZZZZ", "Meter3pAlarmPanel"},
    };
    QStringList codes;
    for (const auto& c : cases) {
        codes << QString::fromLatin1(c.code);
    }
    scanModules(codes);
    for (int i = 0; i < codes.size(); ++i) {
        clickRow(i);
        ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
        EXPECT_FALSE(main.isEnabled()) << cases[i].code;
        // Opening a panel clears the selected row, so each case clicks its row again before
        // pressing Command4.
        EXPECT_EQ(b.state.SelectedRow, 0);
        EXPECT_EQ(closePanel(), QString::fromLatin1(cases[i].panel)) << cases[i].code;
        EXPECT_TRUE(main.isEnabled());
    }
    // No code in the table may raise a prompt, not even the unrecognised one.
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
}

TEST_F(MainWindow, EveryModuleCommandNeedsAFreshRowClick) {
    scanModules({"753798"});
    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    closePanel();

    // The panel was closed, but the row was used up by the first Command4. Pressing it again
    // prompts kSelectToTest as information titled 提示, and no panel opens.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    EXPECT_EQ(openPanel(), nullptr);
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_EQ(b.prompter.prompts().first().text, kSelectToTest);
    EXPECT_EQ(b.prompter.prompts().first().title, QStringLiteral("提示"));
    EXPECT_EQ(b.prompter.prompts().first().icon, Prompter::Icon::Information);

    b.prompter.clear();
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command5")));
    EXPECT_EQ(b.prompter.texts(), QStringList{kSelectToSet});
    EXPECT_EQ(openWindow(QStringLiteral("frmOptions")), nullptr);

    b.prompter.clear();
    // Without a selected row, Command3 and mnuTest open nothing and show no prompt, and the main
    // window stays enabled.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    trigger(QStringLiteral("mnuTest"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    EXPECT_EQ(openWindow(QStringLiteral("frmConfig")), nullptr);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    // The toolbar search forgets the row although it is still listed.
    clickRow(0);
    // A toolbar search clears the selection even when it is closed without scanning, and the row
    // stays listed.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
    search()->close();
    flushClosedWindows();
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    EXPECT_EQ(b.prompter.texts(), QStringList{kSelectToTest});
}

TEST_F(MainWindow, ChildWindowsReEnableTheMainWindowHoweverTheyClose) {
    scanModules({"753798"});
    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(b.state.SelectedRow, 0);
    // frmConfig is closed three ways: close(), Escape, and its Command4 button. Each must enable
    // the main window again, and opening it clears the selected row.
    openWindow(QStringLiteral("frmConfig"))->close();
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());

    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    QTest::keyClick(openWindow(QStringLiteral("frmConfig")), Qt::Key_Escape);
    flushClosedWindows();
    EXPECT_EQ(openWindow(QStringLiteral("frmConfig")), nullptr);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(b.state.SelectedRow, 0);

    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command5")));
    // frmOptions leaves the main window enabled but still uses up the row.
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(b.state.SelectedRow, 0);
    ASSERT_NE(openWindow(QStringLiteral("frmOptions")), nullptr);
    openWindow(QStringLiteral("frmOptions"))->close();

    // mnuAddress opens frmConfig with no row selected and disables the main window like Command3
    // does.
    trigger(QStringLiteral("mnuAddress"));
    EXPECT_FALSE(main.isEnabled());
    ASSERT_TRUE(clickButton(openWindow(QStringLiteral("frmConfig")), QStringLiteral("Command4")));
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(MainWindow, MenuOpensAnyPanelByTitleForTheSelectedModule) {
    scanModules({"753798"});
    // A panel picked from the menu needs a selected row, just as the toolbar commands do.
    trigger(QStringLiteral("mnuPanel_Ac24QuickPanel"));
    EXPECT_EQ(b.prompter.texts(), QStringList{kSelectToTest});
    EXPECT_EQ(openPanel(), nullptr);

    clickRow(0);
    // With the row selected, DcMeter2Panel opens for module 753798 and disables the main window
    // until it closes.
    trigger(QStringLiteral("mnuPanel_DcMeter2Panel"));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(closePanel(), QStringLiteral("DcMeter2Panel"));
    EXPECT_TRUE(main.isEnabled());

    clickRow(0);
    trigger(QStringLiteral("mnuTest"));
    // mnuTest opens the panel that the row's model code maps to, here Ac24Panel for 753798.
    EXPECT_EQ(closePanel(), QStringLiteral("Ac24Panel"));
}

TEST_F(MainWindow, PanelMenuGroupsByFamilyWithTitlesAndCodesAndAsksForAnotherModel) {
    auto* menu = main.findChild<QMenu*>(QStringLiteral("mnuPanels"));
    ASSERT_NE(menu, nullptr);
    QStringList families;
    for (QAction* group : menu->actions()) {
        families << group->text();
        // Entries show titles and model codes rather than panel class names, so no entry text may
        // contain "Panel".
        for (QAction* entry : group->menu()->actions()) {
            EXPECT_FALSE(entry->text().contains(QStringLiteral("Panel")))
                << entry->text().toStdString();
        }
    }
    EXPECT_EQ(families, (QStringList{"交流", "功率", "直流", "温度", "电阻", "报警", "模拟量输出",
                                     "电池巡检", "高频"}));
    EXPECT_EQ(main.findChild<QAction*>(QStringLiteral("mnuPanel_Power7Panel"))->text(),
              QStringLiteral("QX-75567 7路单相功率产品测试窗口 [755678]"));

    scanModules({"753798"});
    clickRow(0);
    // Power7Panel does not list 753798, so opening it asks first. Cancel leaves no panel open and
    // the main window enabled.
    b.prompter.answerNext(Prompter::Answer::Cancel);
    trigger(QStringLiteral("mnuPanel_Power7Panel"));
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_TRUE(b.prompter.prompts().first().text.startsWith(
        QStringLiteral("所选模块的型号是 753798，不在此面板的型号之中")));
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    b.prompter.clear();
    trigger(QStringLiteral("mnuPanel_Ac24Panel"));
    // Ac24Panel lists 753798, so it opens with no question asked.
    EXPECT_TRUE(b.prompter.prompts().isEmpty()) << "its own panel opens without a question";
    EXPECT_EQ(closePanel(), QStringLiteral("Ac24Panel"));
}

TEST_F(MainWindow, PanelsNotBuiltYetOpenAPlaceholder) {
    // The first title whose panel findPanel cannot make. When every panel is built, the test is
    // skipped, since there is nothing left to check.
    const auto unbuilt = std::find_if(panelTitles().begin(), panelTitles().end(),
                                      [](const PanelTitle& p) { return !findPanel(p.panel); });
    if (unbuilt == panelTitles().end()) {
        GTEST_SKIP() << "every panel is built";
    }
    scanModules({"759897"});
    clickRow(0);
    trigger(QStringLiteral("mnuPanel_") + unbuilt->panel);
    QWidget* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The placeholder must name the missing panel in its text and enable the main window again
    // once its close button is pressed.
    EXPECT_EQ(panel->objectName(), QStringLiteral("PanelPlaceholder"));
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("PlaceholderText"))
                    ->text()
                    .contains(unbuilt->panel));
    ASSERT_TRUE(clickButton(panel, QStringLiteral("PlaceholderClose")));
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(MainWindow, HelpAndToolWindowsAndExit) {
    trigger(QStringLiteral("mnuUsage"));
    QWidget* usage = openWindow(QStringLiteral("UsageWindow"));
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->windowTitle(), QStringLiteral("软件使用说明"));
    // The usage window holds exactly two labels. It is flushed after Escape so the next trigger
    // opens a new window.
    EXPECT_EQ(usage->findChildren<QLabel*>().size(), 2);
    // Help closes as a dialog does: by Escape, or by its button.
    QTest::keyClick(usage, Qt::Key_Escape);
    EXPECT_EQ(openWindow(QStringLiteral("UsageWindow")), nullptr);
    flushClosedWindows();
    trigger(QStringLiteral("mnuUsage"));
    ASSERT_TRUE(clickButton(openWindow(QStringLiteral("UsageWindow")), QStringLiteral("CmdClose")));
    EXPECT_EQ(openWindow(QStringLiteral("UsageWindow")), nullptr);
    trigger(QStringLiteral("mnuAbout"));
    ASSERT_NE(openWindow(QStringLiteral("frmabout")), nullptr);
    EXPECT_EQ(openWindow(QStringLiteral("frmabout"))->windowTitle(), QStringLiteral("关于我们!"));
    // About, serial properties and the traffic log do not disable the main window.
    EXPECT_TRUE(main.isEnabled());

    trigger(QStringLiteral("mnuSerial"));
    EXPECT_NE(openWindow(QStringLiteral("frmProper")), nullptr);
    EXPECT_TRUE(main.isEnabled());
    trigger(QStringLiteral("mnuTraffic"));
    EXPECT_NE(openWindow(QStringLiteral("TrafficLogWindow")), nullptr);

    QSignalSpy exits(&main, &frmComm::exitRequested);
    trigger(QStringLiteral("mnuExit"));
    ASSERT_TRUE(clickButton(&main, QStringLiteral("CommandExit")));
    // The exit menu entry and the exit button each emit exitRequested once, giving 2.
    EXPECT_EQ(exits.size(), 2);
}

TEST_F(MainWindow, TheProductionStationOpensFromTheMenuAndHoldsTheMainWindowUntilItCloses) {
    trigger(QStringLiteral("mnuStation"));
    QWidget* station = openWindow(QStringLiteral("frmStation"));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->windowTitle(), QStringLiteral("生产测试"));
    // The station window holds the main window disabled until it closes.
    EXPECT_FALSE(main.isEnabled());
    station->close();
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());
}

namespace {

// A panel's session is filed under the operator and label of the main window's bar, and the
// history opened from the menu shows it with its readings.
TEST_F(MainWindow, APanelsSessionIsFiledAndShowsInTheHistory) {
    scanModules({"758138"});
    // The serial label carries the current time, so a history query on that label matches this
    // session's single run.
    const QString label = QStringLiteral("LOT-%1").arg(QDateTime::currentMSecsSinceEpoch());
    main.findChild<QLineEdit*>(QStringLiteral("TxtOperator"))->setText(QStringLiteral("周工"));
    main.findChild<QLineEdit*>(QStringLiteral("TxtSerial"))->setText(label);
    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    auto* panel = qobject_cast<PanelWindow*>(openPanel());
    ASSERT_NE(panel, nullptr);
    int ticks = 0;
    QObject::connect(panel, &PanelWindow::polled, [&ticks] { ++ticks; });
    // Waits for two polls, up to 10000, so the session has readings to file before the panel
    // closes.
    ASSERT_TRUE(b.runUntil([&ticks] { return ticks >= 2; }, 10'000));
    closePanel();
    // The writer writes on a thread of its own: the history asks once it has.
    auto* writer = main.findChild<records::RecordWriter*>();
    ASSERT_NE(writer, nullptr);
    // The wait uses the writer's default reach, unlike the station tests, which wait for Local.
    ASSERT_TRUE(writer->waitWritten(30'000));

    trigger(QStringLiteral("mnuHistory"));
    QWidget* history = openWindow(QStringLiteral("HistoryWindow"));
    ASSERT_NE(history, nullptr);
    history->findChild<QLineEdit*>(QStringLiteral("TxtSerial"))->setText(label);
    ASSERT_TRUE(clickButton(history, QStringLiteral("CmdQuery")));
    auto* table = history->findChild<QTableView*>(QStringLiteral("RunTable"));
    ASSERT_EQ(table->model()->rowCount(), 1);
    const QAbstractItemModel* runs = table->model();
    // Finds a column by its heading text and returns -1 when no heading matches, which makes the
    // index invalid and the compared text empty.
    auto column = [runs](const QString& heading) {
        for (int c = 0; c < runs->columnCount(); ++c) {
            if (runs->headerData(c, Qt::Horizontal).toString() == heading) {
                return c;
            }
        }
        return -1;
    };
    EXPECT_EQ(runs->index(0, column(QStringLiteral("操作员"))).data().toString(),
              QStringLiteral("周工"));
    EXPECT_EQ(runs->index(0, column(QStringLiteral("型号"))).data().toString(),
              QStringLiteral("758138"));
    // A session from a panel opened by hand gets "—" as its verdict.
    EXPECT_EQ(runs->index(0, column(QStringLiteral("判定"))).data().toString(),
              QStringLiteral("—"));
    table->selectRow(0);
    ASSERT_TRUE(clickButton(history, QStringLiteral("CmdOpen")));
    QWidget* run = openWindow(QStringLiteral("RunView"));
    ASSERT_NE(run, nullptr);
    // Opening the selected run must show at least one reading row, the ones recorded during the
    // two polls.
    EXPECT_GT(run->findChild<QTableWidget*>(QStringLiteral("TabReadings"))->rowCount(), 0);
    history->close();
    flushClosedWindows();
}

} // namespace
