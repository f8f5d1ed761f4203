#pragma once

#include <vector>

class QHBoxLayout;

#include "panels/framework/commands/calibration_command.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

// The window of the channel acquisition modules: channel boxes scaled by the range of their
// group, the two group range boxes, the linear-point lists, the channel selection buttons and
// the calibration buttons of the debug box. The AC channel panels and the isolated 24-channel DC
// panels differ only in the data they give it.
struct ChannelDesign {
    std::vector<widgets::LabelledBox> values; // the value boxes, column by column
    int rows = 12;                            // boxes per column
    QString firstRangeLabel;                  // for Text1(0)
    QString secondRangeLabel;                 // for Text1(1)
    // The unit written after each range box, which the channels of its group are read in.
    QString firstRangeUnit = QStringLiteral("V/A");
    QString secondRangeUnit = QStringLiteral("V/A");
    QString note;
    QString hint;           // a hint shown in Text3(0) above the values; empty: none
    bool pointItems = true; // the linear-point lists hold their points
    // The debug box's command buttons, in the order they are shown.
    std::vector<CalCommand> commands;
    // The channel selection buttons; empty: ComV1..ComV12 and ComI1..ComI12 for channels 1 to 24.
    std::vector<ChannelButton> channelButtons;
};

class ChannelPanel : public PanelWindow {
    Q_OBJECT
public:
    // Channel i (from 1) of a grid of `count` boxes "Text3(i)" labelled "i路:".
    static std::vector<widgets::LabelledBox> channelBoxes(int first, int count,
                                                          const QString& labelFormat);
    // Value grids filled column by column, `rows` boxes per column: channelBoxes() appended,
    // appended after moving to a new column when the run would not fit in what is left of the
    // current one, and the rest of the current column left empty.
    static void addBoxes(std::vector<widgets::LabelledBox>& grid, int first, int count,
                         const QString& labelFormat);
    static void addInOneColumn(std::vector<widgets::LabelledBox>& grid, int rows, int first,
                               int count, const QString& labelFormat);
    static void endColumn(std::vector<widgets::LabelledBox>& grid, int rows);
    // Register `reg` of the block shown in "Text3(box)", scaled by the range box of its group.
    static Field channelField(int reg, int box, const QString& rangeBox,
                              RegisterForm form = RegisterForm::MagnitudeOnly,
                              DisplayForm display = DisplayForm::Plain);
    // ComV1..ComV`count`, captioned and selecting "1".."`count`".
    static std::vector<ChannelButton> numberedChannelButtons(int count);
    static const QString kFirstRange;
    static const QString kSecondRange;

protected:
    ChannelPanel(Workbench& bench, PanelDefinition definition, const ChannelDesign& design);
    // The row of the range boxes, where a panel adds a control of its own.
    QHBoxLayout* rangeRow() const { return m_rangeRow; }

private:
    QHBoxLayout* m_rangeRow = nullptr;
};

// The 12/24-channel acquisition window (Ac24Panel), which the isolated 24-channel DC modules
// share: its definition, its layout with the calibration set, and its one read of 24 registers,
// channels 1-12 scaled by Text1(0) and 13-24 by Text1(1). A panel changes what its module does
// differently.
namespace channel24 {
constexpr int kChannels = 24;
PanelDefinition definition(const QString& name, const QString& title);
ChannelDesign design();
ReadBlock block();
} // namespace channel24
