#pragma once

#include <functional>

#include "panels/framework/window/channel_panel.h"

// The AC channel modules that pair their channels into power paths: channels and converter
// frequencies, then per path active power, power factor and reactive power in a first read;
// forward and reverse energies in a second read 50 ms later; an energy clear beside the
// calibration buttons. The models differ only in the row of their table (ac_power_panel.cpp).
enum class AcPowerModel { Ac16, Ac8 };

// The field of a channel (its register and box carry the channel's number).
using ChannelFieldMaker = std::function<Field(const PanelWindow& panel, int channel)>;

class AcPowerPanel : public ChannelPanel {
    Q_OBJECT
public:
    static QString title(AcPowerModel model);

protected:
    // `channelField` unset: each channel scaled by the range box of its fixed group.
    AcPowerPanel(Workbench& bench, AcPowerModel model, const ChannelFieldMaker& channelField = {});
};
