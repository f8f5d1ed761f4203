#pragma once

#include <optional>

#include "panels/dc/dc_panel.h"

// The 16-channel DC acquisition module: every channel four ways (a 16-bit value, its maximum, a
// 32-bit value and a signed 32-bit value), scaled by the range class of its group, and its
// amplifier gain; gain, zero and rated-value commands in debug mode. The gains' choice and writes
// are in dc16_gains.cpp.
class Dc16Panel : public DcPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 16;
    static constexpr int kGroupSize = 8;          // channels on a range, boxes in a column
    static constexpr int kLastGainRegister = 230; // channel 16's
    // Text7: the channel or register number of the single-channel commands.
    static const QString kChannelBox;

    explicit Dc16Panel(Workbench& bench);

protected:
    void beforeTick() override;

private:
    void addBlocks();
    void buildInputs();
    void buildCommands();
    void addGainChoice();
    void addGainCommands();
    // The gain of the option selected (Option3 to Option6); none with "无" or nothing selected.
    std::optional<int> selectedGain() const;
    void chooseChannel(int channel);
    void setChannelGain();
    // The range value of channel k's group: VoltageRange for 1 to 8, CurrentRange for 9 to 16.
    int groupRange(int channel) const;
    // What the range classes of the first block's groups add to the counters.
    void countRangeClasses();
};
