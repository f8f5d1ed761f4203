#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/sim_bench.h"

class PanelWindow;

// A SimBench for panel tests: modules that hold their registers still, and short ways to reach
// a panel's controls by their names.
class PanelBench : public SimBench {
public:
    // A module of `profile` without its live values, selected as the current module.
    sim::Module* addStillModule(std::uint8_t address, const QString& profile);

    // Closes a panel as the user does and lets Qt delete it.
    static void closePanel(QWidget* panel);

    // Lets the panel's tick in flight end, then runs its next whole tick and returns the frames
    // the modules heard during it. A tick may start the moment the previous one ends, so the end
    // of a tick is taken from the panel's own report rather than from a moment with none running.
    QList<QByteArray> nextTick(PanelWindow* panel, qint64 limitMs = 60000);
};

// The named control of a panel; fails the test when there is none.
template <typename T = QWidget> T* child(const QWidget* panel, const QString& name) {
    T* widget = panel->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << "no control " << name.toStdString();
    return widget;
}

// The text a control shows (box, label, button caption, combo text, echo box).
QString textOf(const QWidget* panel, const QString& name);
void setText(const QWidget* panel, const QString& name, const QString& text);
// Clicks a button, option or check box the way a user does (nothing happens when disabled).
void click(const QWidget* panel, const QString& name);
bool enabled(const QWidget* panel, const QString& name);
// Whether a control's text shows red.
bool isRed(const QWidget* panel, const QString& name);

// Bytes from a hex text ("01 03 00") with the CRC appended.
QByteArray framed(const char* hex);
