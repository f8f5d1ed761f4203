// The workstation end to end over a real serial port: the main window on a qxsim process's
// pseudo-terminal finds the modules, Test opens each one's panel by its model code, and the
// panel polls live values over the line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "link/clock.h"
#include "link/link.h"
#include "link/traffic_log.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/panel_catalog.h"
#include "shell/frm_comm.h"
#include "sim_process.h"
#include "support/qt_print.h"
#include "support/scripted_prompter.h"
#include "support/window_lookup.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

namespace {

// Generous: a loaded machine running the sanitizer build must never wait them out.
constexpr int kScanLimitMs = 30'000;
// Each panel must have polled kPolls more accepted replies within this time.
constexpr int kPollLimitMs = 30'000;
constexpr int kPolls = 3;

// Returns the first visible top-level widget that has the panel property set, or nullptr if none
// does.
QWidget* openedPanel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->property(kPanelProperty).isValid()) {
            return widget;
        }
    }
    return nullptr;
}

// Replies from `address` that the exchange accepted, and those it did not.
struct Tally {
    int accepted = 0;
    int failed = 0;
};
// Counts the received entries in the whole log whose first byte is `address`. Callers compare
// against an earlier snapshot because the log adds up across panels.
Tally repliesFrom(const TrafficLog& log, int address) {
    Tally tally;
    for (const TrafficEntry& entry : log.entries()) {
        if (entry.direction != TrafficEntry::Direction::Received || entry.bytes.isEmpty() ||
            static_cast<std::uint8_t>(entry.bytes.at(0)) != address) {
            continue;
        }
        // Any verdict other than Accepted counts as failed.
        ++(entry.verdict == Verdict::Accepted ? tally.accepted : tally.failed);
    }
    return tally;
}

TEST(Workstation, FindsTheModulesAndEachPanelPollsItsModuleOverTheLine) {
    SimProcess sim({"--module", "5:ac24", "--module", "7:power7", "--module", "9:thermocouple"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    ScriptedPrompter prompter;
    SystemClock clock;
    Link link(&clock);
    SerialSettings settings = link.settings();
    settings.portName = sim.device();
    settings.baudRate = 9600;
    QString error;
    ASSERT_TRUE(link.setSettings(settings, &error)) << error.toStdString();
    AppState state;
    frmComm main(Workbench{&link, &state});
    main.start();

    QWidget* search = openWindow(QStringLiteral("frmSearch"));
    ASSERT_NE(search, nullptr);
    search->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("4"));
    search->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("10"));
    ASSERT_TRUE(clickButton(search, QStringLiteral("OK")));
    // The search has ended once its progress window is gone.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !openWindow(QStringLiteral("frmSearching")); }, kScanLimitMs));
    flushClosedWindows();

    const struct {
        int address;
        const char* row;
        const char* model;
        const char* panel;
    } modules[] = {
        {5, "5(05H)", "753798", "Ac24Panel"},
        {7, "7(07H)", "755678", "Power7Panel"},
        {9, "9(09H)", "QT52TC", "ThermocouplePanel"},
    };
    auto* list = main.findChild<QTreeWidget*>(QStringLiteral("LV"));
    // One row per simulated module, in address order, which matches the order of the modules
    // table.
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(modules)));
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const auto& module = modules[row];
        SCOPED_TRACE(module.panel);
        QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_EQ(item->text(0), QLatin1String(module.row));
        EXPECT_EQ(item->text(1), QLatin1String(module.model));

        // Taken before the panel opens, so only replies from this panel's polling count.
        const Tally before = repliesFrom(*link.log(), module.address);
        emit list->itemClicked(item, 0);
        ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
        QWidget* panel = openedPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->property(kPanelProperty).toString(), QLatin1String(module.panel));
        // The main window stays disabled while a panel is open and is enabled again once the panel
        // is closed and flushed.
        EXPECT_FALSE(main.isEnabled()) << "the main window waits for the panel";

        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return repliesFrom(*link.log(), module.address).accepted >=
                       before.accepted + kPolls;
            },
            kPollLimitMs));
        // No reply from this module may be rejected while its panel polls it.
        EXPECT_EQ(repliesFrom(*link.log(), module.address).failed, before.failed);
        EXPECT_FALSE(
            widgets::shownText(panel->findChild<QWidget*>(QStringLiteral("Text3(1)"))).isEmpty())
            << "the first channel shows the module's value";

        panel->close();
        flushClosedWindows();
        EXPECT_TRUE(main.isEnabled());
    }
    // A prompt shown at any point means something went wrong, and its text is printed.
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

} // namespace
