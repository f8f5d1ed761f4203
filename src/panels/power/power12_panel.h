#pragma once

#include <vector>

#include "panels/framework/commands/module_writes.h"
#include "panels/power/power12_commands.h"
#include "panels/power/power_panel.h"

// What sets one twelve-channel panel calibrated per voltage phase and channel apart from the
// other.
struct Power12Setup {
    QString name;
    QString title;
    power12_commands::Differences differences;
    std::vector<ChannelButton> channelButtons; // ComI1 ... ComI12
    WriteCommand initialValues;                // Command7
    module_writes::EnergyClear energyClear;    // Command4
};

// The window both twelve-channel modules calibrated per voltage phase and channel share: a 300 ms
// poll with a counter per second, the calibration set, the channel selector with the extension
// currents, the zero buttons, reset and energy clear. The panel adds its reads and anything
// further in the debug box, then opens.
class Power12Panel : public PowerPanel {
    Q_OBJECT
protected:
    Power12Panel(Workbench& bench, const Power12Setup& setup, const PowerPanelDesign& design);
};
