#pragma once

#include "panels/framework/commands/calibration_command.h"
#include "panels/power/channel_table.h"
#include "panels/power/power_panel.h"

// What sets one twelve-channel single-phase module with one voltage input apart from the other.
struct OneVoltageSetup {
    // Its name, title and further controls; the shared ones are added.
    PanelDefinition definition;
    // Its ranges and note; the value boxes come from `channels`.
    PowerPanelDesign design;
    channel_table::Table channels;
    // The poll block with the fields before the channels' (voltage, frequency, switch input).
    ReadBlock poll;
    int voltageBox;
    int frequencyBox;
    CalCommand initialPhase; // Command7
};

// The window both twelve-channel single-phase modules with one voltage input share: the command
// box opening with "6C"; the value columns with the phase points and the automatic check of every
// channel, its summary in Text5, which each tick empties; the calibration family of the two
// channel groups with the single-channel calibration and the initial phase. The panel adds its
// further commands and side frames, then opens.
class OneVoltagePanel : public PowerPanel {
    Q_OBJECT
protected:
    OneVoltagePanel(Workbench& bench, const OneVoltageSetup& setup);

private:
    void beforeTick() override;
};
