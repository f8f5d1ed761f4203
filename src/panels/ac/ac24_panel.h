#pragma once

#include "panels/framework/window/channel_panel.h"

// The 12- and 24-channel acquisition modules: 24 channel registers, each group of twelve
// scaled by its own range box.
class Ac24Panel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac24Panel(Workbench& bench);
};
