#include "panels/power/one_voltage_panel.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "panels/power/channel_calibration.h"
#include "panels/power/twelve_channel_check.h"

namespace {

PanelDefinition oneVoltageDefinition(const OneVoltageSetup& setup) {
    PanelDefinition s = setup.definition;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    s.debugControls = QStringList{QStringLiteral("comi"),     QStringLiteral("Comv"),
                                  QStringLiteral("comzbzj"),  QStringLiteral("Command10"),
                                  QStringLiteral("Command7"), QStringLiteral("FraOrder")} +
                      setup.definition.debugControls;
    return s;
}

PowerPanelDesign oneVoltageDesign(const OneVoltageSetup& setup) {
    PowerPanelDesign d = setup.design;
    d.rows = channel_table::columnRows(setup.channels);
    channel_table::addColumns(d.values, setup.channels);
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    d.summaryBox = true;
    return d;
}

twelve_channel_check::Boxes oneVoltageCheckBoxes(const OneVoltageSetup& setup) {
    using channel_table::Reading;
    const channel_table::Table& t = setup.channels;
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
    QCheckBox* autoCheck = autoCheckBox();
    auto* check =
        new QuantityCheck(this, twelve_channel_check::layout(oneVoltageCheckBoxes(setup)));
    ReadBlock poll = setup.poll;
    channel_table::addFields(poll, setup.channels);
    addBlock(check->checking(poll));
    for (const CalCommand& command : channel_calibration::withSingleChannel(setup.initialPhase)) {
        addCommand(calibrationButton(command));
    }
    side()->addWidget(autoCheck);
}

void OneVoltagePanel::beforeTick() {
    setTextOf(QStringLiteral("Text5"), QString());
}
