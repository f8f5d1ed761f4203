#pragma once

#include <cstdint>
#include <vector>

#include "panels/framework/commands/calibration_command.h"
#include "panels/power/channel_table.h"
#include "panels/power/power_panel.h"

// What sets one twelve-channel single-phase module with one voltage input apart from the other.
struct OneVoltageSetup {
    QString name;
    QString title;
    bool clearEchoEachTick = false;
    QStringList moreDebugControls = {}; // beside the calibration family and FraOrder
    QStringList neverEnabled = {};
    bool rangesFromModule = false; // Text1 and Text2 filled from the module's ranges at opening
    QString voltageRange;          // design texts of Text1 and Text2
    QString currentRange;
    QString note;
    channel_table::Table channelTable;
    // The poll from register 0: its length, its timeout and the fields before the channels'
    // (voltage, frequency, switch input).
    std::uint16_t pollRegisters;
    int pollTimeoutMs;
    std::vector<Field> pollHeads;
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
