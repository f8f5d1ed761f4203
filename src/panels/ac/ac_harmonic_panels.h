#pragma once

#include "panels/framework/window/channel_panel.h"

// The AC channel modules that also report each converter's frequency and each channel's total
// harmonic content, read 50 ms after the channels.

// 24 channels with four converters and their phase-sequence codes.
class Ac24HPanel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac24HPanel(Workbench& bench);
};

// 16 channels with three converters; the ranges come from the scan and the line can be closed.
class Ac16APanel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Ac16APanel(Workbench& bench);
};
