#pragma once

#include <QWidget>

// The two small windows of the help menu: the about window and the usage notes.
class frmabout : public QWidget {
    Q_OBJECT
public:
    explicit frmabout(QWidget* parent = nullptr);
};

// How to use the program, in two steps.
class UsageWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsageWindow(QWidget* parent = nullptr);
};
