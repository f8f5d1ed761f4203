#pragma once

#include "panels/framework/window/channel_panel.h"

// The 14-channel modules: fourteen channels and seven frequencies in a first read, fourteen
// signed values in a second; the window can close and reopen the serial line.
class Ac14Panel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac14Panel(Workbench& bench);
};
