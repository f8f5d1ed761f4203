#pragma once

#include <QWidget>

class QKeyEvent;

// The two small windows of the help menu: the about window and the usage notes. Each closes as
// a dialog does, by Escape or by its button.
class InfoWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class frmabout : public InfoWindow {
    Q_OBJECT
public:
    explicit frmabout(QWidget* parent = nullptr);
};

// How to use the program, in two steps.
class UsageWindow : public InfoWindow {
    Q_OBJECT
public:
    explicit UsageWindow(QWidget* parent = nullptr);
};
