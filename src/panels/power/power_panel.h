#pragma once

#include <vector>

#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

class QGridLayout;
class QPushButton;
class QVBoxLayout;

// The window every power panel shares: its value boxes with the voltage and current range boxes
// Text1 and Text2 below them, the shared frames beside them and the debug box underneath, where
// the panel adds its command buttons.
struct PowerPanelDesign {
    std::vector<widgets::LabelledBox> values; // column by column
    int rows = 7;                             // boxes per column
    QString voltageRange;                     // design texts of Text1 and Text2
    QString currentRange;
    QString voltageRangeLabel = QStringLiteral("电压量程:");
    QString currentRangeLabel = QStringLiteral("电流量程:");
    QString note;
    // The test point lists of the automatic check: none, the linear points (Fraline,
    // Fravolt), or those with the phase points (Fraphase) too.
    enum class PointLists { None, Linear, WithPhase } pointLists = PointLists::Linear;
    bool summaryBox = false; // Text5, the automatic check's summary line
};

class PowerPanel : public PanelWindow {
    Q_OBJECT
public:
    // Labelled boxes Text3(first) ... for a run of channels: "V1:", "V2:" ...
    static void addBoxes(std::vector<widgets::LabelledBox>& boxes, int first, int count,
                         const QString& labelFormat);
    // The channel buttons of the twelve-channel modules: ComV1 ... ComV12 select the even
    // calibration channels 2 to 24, ComI1 ... ComI12 the odd ones 1 to 23 (captions "V1" ...
    // "V9", "10", "11", "12"); `currentsFirst` orders the current buttons first.
    static std::vector<ChannelButton> pairedChannelButtons(bool currentsFirst);

protected:
    PowerPanel(Workbench& bench, PanelDefinition definition, const PowerPanelDesign& design);

    // The next place in the debug box's button rows.
    void addCommand(QWidget* button);
    QPushButton* addCommand(const QString& name, const QString& caption,
                            std::function<void()> action);
    // Command4 "电量清零": the energy counters cleared as `clear` says; most power modules zero
    // register 0x00E0 and answer with 8 bytes, shown as they came.
    void addEnergyClear(const module_writes::EnergyClear& clear = {0x00E0, 8, 500, 8});
    // The column beside the values, below the shared frames.
    QVBoxLayout* side() const { return m_side; }
    // The column of the values, where a panel adds frames below them.
    QVBoxLayout* valueColumn() const { return m_valueColumn; }

private:
    QVBoxLayout* m_side = nullptr;
    QVBoxLayout* m_valueColumn = nullptr;
    QGridLayout* m_commandGrid = nullptr;
    int m_commands = 0;
};
