#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "panels/panel_catalog.h"
#include "shell/frm_comm.h"
#include "shell/model_table.h"
#include "sim/profile_kit.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"

namespace {

const QString kSelectToTest = QStringLiteral("请确认已搜索到模块并已选中需要测试的模块地址！");
const QString kSelectToSet = QStringLiteral("请先选中需要设定的传感器！");

// The main window after a scan of the given modules (addresses from 1 on).
class MainWindow : public ::testing::Test {
protected:
    MainWindow() {
        main.start();
        search()->close();
        flushClosedWindows();
    }

    QWidget* search() const { return openWindow(QStringLiteral("frmSearch")); }
    QTreeWidget* list() const { return main.findChild<QTreeWidget*>(QStringLiteral("LV")); }

    void scanModules(const QStringList& codes) {
        for (int i = 0; i < codes.size(); ++i) {
            b.bus.add(static_cast<std::uint8_t>(i + 1),
                      sim::baseProfile(QStringLiteral("test"), codes.at(i)));
        }
        ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
        search()->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("1"));
        search()
            ->findChild<QLineEdit*>(QStringLiteral("Text1"))
            ->setText(QString::number(codes.size()));
        ASSERT_TRUE(clickButton(search(), QStringLiteral("OK")));
        ASSERT_TRUE(b.runUntil([] { return openWindow(QStringLiteral("frmSearching")) == nullptr; },
                               10'000));
        flushClosedWindows();
        ASSERT_EQ(list()->topLevelItemCount(), codes.size());
    }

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

TEST_F(MainWindow, RowClickSelectsTheModuleButLeavesTheRanges) {
    scanModules({"753798", "739388"});
    b.state.VoltageRange = 42;
    clickRow(1);
    EXPECT_EQ(b.state.SelectedRow, 2);
    EXPECT_EQ(b.state.CurrentAddress, QStringLiteral("2"));
    EXPECT_EQ(b.state.CurrentModel, QStringLiteral("739388"));
    EXPECT_EQ(b.state.VoltageRange, 42);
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
        EXPECT_EQ(b.state.SelectedRow, 0);
        EXPECT_EQ(closePanel(), QString::fromLatin1(cases[i].panel)) << cases[i].code;
        EXPECT_TRUE(main.isEnabled());
    }
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
}

TEST_F(MainWindow, EveryModuleCommandNeedsAFreshRowClick) {
    scanModules({"753798"});
    clickRow(0);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    closePanel();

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
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command3")));
    trigger(QStringLiteral("mnuTest"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    EXPECT_EQ(openWindow(QStringLiteral("frmConfig")), nullptr);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    // The toolbar search forgets the row although it is still listed.
    clickRow(0);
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
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(b.state.SelectedRow, 0);
    ASSERT_NE(openWindow(QStringLiteral("frmOptions")), nullptr);
    openWindow(QStringLiteral("frmOptions"))->close();

    trigger(QStringLiteral("mnuAddress"));
    EXPECT_FALSE(main.isEnabled());
    ASSERT_TRUE(clickButton(openWindow(QStringLiteral("frmConfig")), QStringLiteral("Command4")));
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(MainWindow, MenuOpensAnyPanelByTitleForTheSelectedModule) {
    scanModules({"753798"});
    trigger(QStringLiteral("mnuPanel_Ac24QuickPanel"));
    EXPECT_EQ(b.prompter.texts(), QStringList{kSelectToTest});
    EXPECT_EQ(openPanel(), nullptr);

    clickRow(0);
    trigger(QStringLiteral("mnuPanel_DcMeter2Panel"));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(closePanel(), QStringLiteral("DcMeter2Panel"));
    EXPECT_TRUE(main.isEnabled());

    clickRow(0);
    trigger(QStringLiteral("mnuTest"));
    EXPECT_EQ(closePanel(), QStringLiteral("Ac24Panel"));
}

TEST_F(MainWindow, PanelsNotBuiltYetOpenAPlaceholder) {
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
    EXPECT_EQ(usage->findChildren<QLabel*>().size(), 2);
    trigger(QStringLiteral("mnuAbout"));
    ASSERT_NE(openWindow(QStringLiteral("frmabout")), nullptr);
    EXPECT_EQ(openWindow(QStringLiteral("frmabout"))->windowTitle(), QStringLiteral("关于我们!"));
    EXPECT_TRUE(main.isEnabled());

    trigger(QStringLiteral("mnuSerial"));
    EXPECT_NE(openWindow(QStringLiteral("frmProper")), nullptr);
    EXPECT_TRUE(main.isEnabled());
    trigger(QStringLiteral("mnuTraffic"));
    EXPECT_NE(openWindow(QStringLiteral("TrafficLogWindow")), nullptr);

    QSignalSpy exits(&main, &frmComm::exitRequested);
    trigger(QStringLiteral("mnuExit"));
    ASSERT_TRUE(clickButton(&main, QStringLiteral("CommandExit")));
    EXPECT_EQ(exits.size(), 2);
}
