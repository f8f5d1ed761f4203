/*
 * Builds a power panel for meters with one voltage and a table of channels, driven entirely by a
 * OneVoltageSetup. Helper functions turn the setup into the panel definition, the value-box
 * design, the poll block and the boxes the twelve-channel check tests. The constructor wraps the
 * poll in that check and adds one calibration command per entry from channel_calibration.
 * beforeTick empties the Text5 box before every tick.
 */
#include "panels/power/one_voltage_panel.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "panels/power/channel_calibration.h"
#include "panels/power/power_fields.h"
#include "panels/power/twelve_channel_check.h"

namespace {

PanelDefinition oneVoltageDefinition(const OneVoltageSetup& setup) {
    PanelDefinition s;
    s.name = setup.name;
    s.title = setup.title;
    s.clearEchoEachTick = setup.clearEchoEachTick;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    // Six fixed debug controls come first, and setup.moreDebugControls is appended after them.
    s.debugControls = QStringList{QStringLiteral("comi"),     QStringLiteral("Comv"),
                                  QStringLiteral("comzbzj"),  QStringLiteral("Command10"),
                                  QStringLiteral("Command7"), QStringLiteral("FraOrder")} +
                      setup.moreDebugControls;
    s.neverEnabled = setup.neverEnabled;
    // Without rangesFromModule the two range boxes stay at their PanelDefinition defaults.
    if (setup.rangesFromModule) {
        s.voltageRangeBox = power_fields::kVoltageRange;
        s.currentRangeBox = power_fields::kCurrentRange;
    }
    return s;
}

PowerPanelDesign oneVoltageDesign(const OneVoltageSetup& setup) {
    PowerPanelDesign d;
    d.rows = channel_table::columnRows(setup.channelTable);
    channel_table::addColumns(d.values, setup.channelTable);
    d.voltageRange = setup.voltageRange;
    d.currentRange = setup.currentRange;
    d.note = setup.note;
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    d.summaryBox = true;
    return d;
}

ReadBlock oneVoltagePoll(const OneVoltageSetup& setup) {
    ReadBlock block;
    block.start = 0x0000;
    block.count = setup.pollRegisters;
    block.timeoutMs = setup.pollTimeoutMs;
    // The setup's head fields come first and the channel table's fields are appended after them.
    block.fields = setup.pollHeads;
    channel_table::addFields(block, setup.channelTable);
    return block;
}

twelve_channel_check::Boxes oneVoltageCheckBoxes(const OneVoltageSetup& setup) {
    using channel_table::Reading;
    const channel_table::Table& t = setup.channelTable;
    // The current, power, power-factor and reactive boxes are each the first box of that reading
    // in the table, so the check covers only the first channel's readings of each kind.
    return {setup.voltageBox,
            setup.frequencyBox,
            channel_table::firstBox(t, Reading::Amps),
            channel_table::firstBox(t, Reading::ActivePower),
            channel_table::firstBox(t, Reading::PowerFactor),
            channel_table::firstBox(t, Reading::ReactivePower)};
}

} // namespace

OneVoltagePanel::OneVoltagePanel(Workbench& bench, const OneVoltageSetup& setup)
    : PowerPanel(bench, oneVoltageDefinition(setup), oneVoltageDesign(setup)) {
    // The auto-check box is fetched before the check is built, but it is only added to the side
    // column after the calibration commands.
    QCheckBox* autoCheck = autoCheckBox();
    auto* check =
        new QuantityCheck(this, twelve_channel_check::layout(oneVoltageCheckBoxes(setup)));
    addBlock(check->checking(oneVoltagePoll(setup)));
    for (const CalCommand& command : channel_calibration::withSingleChannel(setup.initialPhase)) {
        addCommand(calibrationButton(command));
    }
    side()->addWidget(autoCheck);
}

void OneVoltagePanel::beforeTick() {
    setTextOf(QStringLiteral("Text5"), QString());
}
