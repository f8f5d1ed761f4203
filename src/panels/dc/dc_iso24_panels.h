#pragma once

#include "panels/framework/window/channel_panel.h"

// The 24-channel fully isolated DC modules, in the window of the 12/24-channel acquisition
// modules (channel24): both fill their range boxes from the process-wide ranges at opening.
// DcIso24Panel calibrates with its own replies and a single-channel correction by difference.
class DcIso24Panel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcIso24Panel(Workbench& bench);

private:
    void correctByDifference();
};

// The variant with a total voltage before twenty channels (the channels alone on "77373A"),
// the calibration set unchanged and the range write.
class DcIso24APanel : public ChannelPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit DcIso24APanel(Workbench& bench);
};
