/*
 * Checks the model-code-to-panel table and the panel title list. The lookup must match whole codes
 * exactly and case-sensitively, and anything else must fall to one default panel. Each code must
 * sit in exactly one row of `modelTable()`, and that row must agree with `panelForModel`. Every
 * panel a row names must have exactly one entry in `panelTitles()`, and some panels that no code
 * reaches must have one too.
 */
#include <gtest/gtest.h>

#include "shell/model_table.h"
#include "support/qt_print.h"

#include <QSet>

namespace {

// The mismatched, padded, truncated, empty and unknown codes all resolve to the same panel as the
// unknown code "ZZZZZZ", so only an exact match selects a specific panel.
TEST(ModelTable, ExactCaseSensitiveLookup) {
    const struct {
        const char* code;
        const char* panel;
    } cases[] = {
        {"H75371", "AlarmControl24Panel"}, {"h75371", "Meter3pAlarmPanel"}, // case matters
        {" H75371", "Meter3pAlarmPanel"},                                   // no trimming
        {"H75371 ", "Meter3pAlarmPanel"},  {"H7537", "Meter3pAlarmPanel"},  // whole code only
        {"758138", "Ac24Panel"},                                            // not Ac16Panel
        {"758188", "Ac16Panel"},           {"QT52R", "ResistanceBPanel"},
        {"QT57RI", "ResistanceBPanel"},    {"QT81R", "ResistancePanel"},
        {"793798", "BatteryMonitorPanel"}, {"QMRV", "DcMeterPanel"},
        {"755678", "Power7Panel"},         {"", "Meter3pAlarmPanel"},
        {"ZZZZZZ", "Meter3pAlarmPanel"},
    };
    for (const auto& c : cases) {
        // The code is printed in quotes so that leading or trailing spaces show in a failure
        // message.
        EXPECT_EQ(panelForModel(QString::fromLatin1(c.code)), QString::fromLatin1(c.panel))
            << '"' << c.code << '"';
    }
}

TEST(ModelTable, EveryCodeStandsInOneRowOnly) {
    QSet<QString> seen;
    int codes = 0;
    // The loop checks three things: no row is empty, no code appears in two rows, and
    // `panelForModel` returns the row's own panel for each of its codes. Together these show the
    // table has no ambiguous entries.
    for (const ModelRow& row : modelTable()) {
        EXPECT_FALSE(row.codes.isEmpty()) << row.panel.toStdString();
        for (const QString& code : row.codes) {
            EXPECT_FALSE(seen.contains(code)) << code.toStdString();
            seen.insert(code);
            ++codes;
            EXPECT_EQ(panelForModel(code), row.panel) << code.toStdString();
        }
    }
    // Adding or removing a row or a code changes these counts. This test must be updated together
    // with the table.
    EXPECT_EQ(modelTable().size(), 41u);
    EXPECT_EQ(codes, 131);
}

TEST(ModelTable, EveryPanelHasATitleEntry) {
    QSet<QString> titled;
    for (const PanelTitle& entry : panelTitles()) {
        EXPECT_FALSE(titled.contains(entry.panel)) << entry.panel.toStdString();
        titled.insert(entry.panel);
    }
    for (const ModelRow& row : modelTable()) {
        EXPECT_TRUE(titled.contains(row.panel)) << row.panel.toStdString();
    }
    // Reached by no code, or only as the fallback, yet openable by title.
    for (const char* panel : {"Ac24QuickPanel", "DcMeter2Panel", kFallbackPanel}) {
        EXPECT_TRUE(titled.contains(QString::fromLatin1(panel))) << panel;
    }
    // There are 44 distinct titled panels. The three listed just above are checked explicitly
    // because the table rows alone do not reach them.
    EXPECT_EQ(titled.size(), 44);

    EXPECT_EQ(panelTitle("Ac24Panel"), QString::fromUtf8("QX-75379 12路/24路产品测试窗口"));
    EXPECT_EQ(panelTitle("Power3pLoopPanel"),
              QString::fromUtf8("QX-75677/75637   2路/4回路三相功率产品测试窗口"));
    // A panel that exists but has no caption and a panel that does not exist both return an empty
    // QString, so callers cannot tell them apart by the title.
    EXPECT_EQ(panelTitle("DcMeterHPanel"), QString()); // a window without caption
    EXPECT_EQ(panelTitle("NoSuchPanel"), QString());
}

} // namespace
