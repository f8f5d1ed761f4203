#pragma once

#include "panels/framework/window/panel_window.h"

// A read-only window that polls the 24 channel registers fast, each group of six scaled by its
// own range box; no modes, clock, counters or debug box.
class Ac24QuickPanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac24QuickPanel(Workbench& bench);
};
