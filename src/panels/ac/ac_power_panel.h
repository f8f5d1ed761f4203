#pragma once

#include <cstdint>
#include <functional>

#include "panels/framework/window/channel_panel.h"

// The AC channel modules that pair their channels into power paths: channels and converter
// frequencies, then per path active power, power factor and reactive power in a first read;
// forward and reverse energies in a second read 50 ms later; an energy clear beside the
// calibration buttons. Ac16Panel and Ac8Panel differ in the data below.
struct AcPowerLayout {
    QString name;
    QString title;
    int channels = 16;
    int frequencies = 3;
    int paths = 8;
    // Box of path 1's active power (the channels start at Text3(1), the frequencies right after
    // them); the power factors, reactive powers, forward and reverse energies follow, each
    // quantity eight boxes after the one before.
    int activeBox = 20;
    std::uint16_t energyStart = 0x002B;
    QString frequencyLabel; // "AD%1频率"
    QString energyLabel;    // "Kwh%1:"; the reverse energies put a "-" before it
    QString firstRangeLabel;
    QString secondRangeLabel;
    // The units of the two groups where the module fixes them (volts, then amps).
    QString firstRangeUnit = QStringLiteral("V/A");
    QString secondRangeUnit = QStringLiteral("V/A");
    int firstGroup = 8; // channels on Text1(0); the rest on Text1(1)
    int boxRows = 16;
    // The energy clear: its register, function (6 or 16) and the request echo it shows.
    std::uint16_t clearReg = 0x00E0;
    std::uint8_t clearFunction = 0x10;
    QString clearEcho;
};

// The field of a channel (its register and box carry the channel's number).
using ChannelFieldMaker = std::function<Field(const PanelWindow& panel, int channel)>;

class AcPowerPanel : public ChannelPanel {
    Q_OBJECT
protected:
    // `channelField` unset: each channel scaled by the range box of its fixed group.
    AcPowerPanel(Workbench& bench, const AcPowerLayout& layout,
                 const ChannelFieldMaker& channelField = {});
};
