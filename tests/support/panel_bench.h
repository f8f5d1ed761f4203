#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/sim_bench.h"

// A SimBench for panel tests: modules that hold their registers still, and short ways to reach
// a panel's controls by their names.
class PanelBench : public SimBench {
public:
    // A module of `profile` without its live values, selected as the current module.
    sim::Module* addStillModule(std::uint8_t address, const QString& profile);

    // Closes a panel as the user does and lets Qt delete it.
    static void closePanel(QWidget* panel);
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
