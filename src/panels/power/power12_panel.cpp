/*
 * Builds the window shared by the twelve-channel modules calibrated per voltage phase and channel.
 * power12Definition fixes the 300 ms poll, the command box and which debug controls exist or stay
 * disabled. The constructor then fills the debug frame with the calibration set, the
 * initial-values command, the zero buttons, reset and energy clear. It puts the channel selector,
 * extended with the extension-current buttons, on the side.
 */
#include "panels/power/power12_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "panels/framework/commands/command_runner.h"
#include "panels/kits/relay_alarm.h"
#include "panels/power/power_fields.h"

namespace {

PanelDefinition power12Definition(const Power12Setup& setup) {
    PanelDefinition s;
    s.name = setup.name;
    s.title = setup.title;
    s.pollIntervalMs = 300;
    s.secondCounter = true;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Command11"), QStringLiteral("Command12"),
                       QStringLiteral("Comfzjz"),   QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"),  QStringLiteral("ComPhaseAngle"),
                       QStringLiteral("FraOrder"),  QStringLiteral("Command10")};
    // comi and Comv are created below as plain buttons without a command, and this list keeps them
    // disabled.
    s.neverEnabled = {QStringLiteral("comi"), QStringLiteral("Comv")};
    s.voltageRangeBox = power_fields::kVoltageRange;
    s.currentRangeBox = power_fields::kCurrentRange;
    return s;
}

} // namespace

Power12Panel::Power12Panel(Workbench& bench, const Power12Setup& setup,
                           const PowerPanelDesign& design)
    : PowerPanel(bench, power12Definition(setup), design) {
    // This is set before the channel commands exist, so they find channel 0 even when nothing has
    // been typed.
    setTextOf(QStringLiteral("checkoutsendtxt"), QStringLiteral("0"));

    for (const WriteCommand& c : power12_commands::calibrationSet(setup.differences)) {
        addCommand(commands::button(*this, debugFrame(), c));
    }
    QGroupBox* channels = channelSelector(setup.channelButtons, 4);
    // The cast assumes channelSelector lays its box out in a QGridLayout. The extension buttons go
    // into row 3, columns 0 to 3.
    auto* grid = static_cast<QGridLayout*>(channels->layout());
    int column = 0;
    for (const WriteCommand& c : power12_commands::extensionCurrents()) {
        grid->addWidget(commands::button(*this, channels, c), 3, column++);
    }
    addCommand(commands::button(*this, debugFrame(), setup.initialValues));
    addCommand(widgets::button(debugFrame(), QStringLiteral("comi"), QStringLiteral("零点调试1")));
    addCommand(widgets::button(debugFrame(), QStringLiteral("Comv"), QStringLiteral("零点调试2")));
    addCommand(
        commands::button(*this, debugFrame(),
                         relay_alarm::reset(QStringLiteral("Command8"), QStringLiteral("复位"))));
    addEnergyClear(setup.energyClear);
    side()->addWidget(channels);
}
