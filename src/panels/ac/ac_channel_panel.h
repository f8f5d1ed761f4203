#pragma once

#include <vector>

class QHBoxLayout;

#include "panels/framework/calibration_command.h"
#include "panels/framework/panel_widgets.h"
#include "panels/framework/panel_window.h"

// The value boxes of an AC window, filled column by column with runs of "Text3(n)" boxes
// labelled from a format with the run's 1, 2, ...
struct AcValueGrid {
    int rows = 12; // boxes per column
    std::vector<widgets::LabelledBox> boxes;

    void add(int first, int count, const QString& labelFormat);
    // add(), moving to a new column first when the run would not fit in what is left of this one.
    void addInOneColumn(int first, int count, const QString& labelFormat);
    // Leaves the rest of the current column empty.
    void endColumn();
};

// The window of the AC channel modules: channel boxes scaled by the range of their group, the
// two group range boxes, the linear-point lists, the channel selection buttons and the
// calibration buttons of the debug box. Ac24Panel, Ac14Panel and their relatives differ only in
// the data they give it.
struct AcChannelDesign {
    AcValueGrid values;
    QString firstRangeLabel;  // for Text1(0)
    QString secondRangeLabel; // for Text1(1)
    QString note;
    QString hint;           // a hint shown in Text3(0) above the values; empty: none
    bool pointItems = true; // the linear-point lists hold their points
    // The debug box's command buttons, in the order they are shown.
    std::vector<CalCommand> commands;
    // The channel selection buttons; empty: ComV1..ComV12 and ComI1..ComI12 for channels 1 to 24.
    std::vector<ChannelButton> channelButtons;
};

class AcChannelPanel : public PanelWindow {
    Q_OBJECT
public:
    // Register `reg` of the block shown in "Text3(box)", scaled by the range box of its group.
    static Field channelField(int reg, int box, const QString& rangeBox,
                              RegisterForm form = RegisterForm::MagnitudeOnly,
                              DisplayForm display = DisplayForm::Plain);
    // ComV1..ComV`count`, captioned and selecting "1".."`count`".
    static std::vector<ChannelButton> numberedChannelButtons(int count);
    // "所有额定值校正", the rated-value calibration of all channels, its echo naming the
    // request's bytes after the address.
    static CalCommand allRatedCommand(int awaited, int timeoutMs);
    static const QString kFirstRange;
    static const QString kSecondRange;

protected:
    AcChannelPanel(Workbench& bench, PanelDefinition definition, const AcChannelDesign& design);
    // The row of the range boxes, where a panel adds a control of its own.
    QHBoxLayout* rangeRow() const { return m_rangeRow; }

private:
    QHBoxLayout* m_rangeRow = nullptr;
};
