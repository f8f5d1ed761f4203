/*
 * Builds the window of a twelve-channel module with a voltage per channel. One channel table
 * drives both the value columns of the design and the fields of the single 73-register poll; the
 * frequency sits apart at register and box 0. The constructor borrows the 12/24-channel definition
 * and calibration family and adds a phase button without a command and the energy clear. It also
 * adds a button that hides and shows the debug frame, keeping the frame's state in its own
 * caption.
 */
#include "panels/power/power12c_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/window/channel_panel.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_table.h"
#include "panels/power/power_fields.h"

const QString Power12CPanel::kTitle = QStringLiteral("QX-75377 12路单相功率产品测试窗口");

namespace {

const QString kPower12CToggle = QStringLiteral("Command5");
const QString kPower12CHideDebug = QStringLiteral("隐藏调试窗口");
const QString kPower12CShowDebug = QStringLiteral("打开调试窗口");

// Register and box numbers agree: the frequency is register 0.
channel_table::Table power12cChannels() {
    using channel_table::Reading;
    // Boxes: V 1–12, I 13–24, P 25–36, PF 37–48, kWh 49–60.
    return {.channels = 12,
            .rows = {{Reading::Volts, 1, 1, QStringLiteral("V%1:")},
                     {Reading::Amps, 13, 13, QStringLiteral("I%1:")},
                     {Reading::ActivePower, 25, 25, QStringLiteral("P%1:")},
                     {Reading::PowerFactor, 37, 37, QStringLiteral("PF%1:")},
                     {Reading::Energy, 49, 49, QStringLiteral("kWh%1:")}}};
}

PowerPanelDesign power12cDesign() {
    PowerPanelDesign d;
    const channel_table::Table channels = power12cChannels();
    // The row count is derived from the table, so changing its channels or rows resizes the
    // columns.
    d.rows = channel_table::columnRows(channels);
    channel_table::addColumns(d.values, channels);
    d.values.push_back({power_fields::box(0), QStringLiteral("频率:"), QString()});
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("32");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

ReadBlock power12cPoll() {
    ReadBlock block;
    block.start = 0x0000;
    // Registers 0 to 72.
    block.count = 73;
    block.timeoutMs = 3000;
    block.fields.push_back(power_fields::hertz(0, 0, RegisterForm::MagnitudeOnly));
    channel_table::addFields(block, power12cChannels());
    return block;
}

} // namespace

// The window takes the definition of the 12/24-channel acquisition modules, whose calibration
// family this module shares; its phase button is shown but never usable.
Power12CPanel::Power12CPanel(Workbench& bench)
    : PowerPanel(bench, channel24::definition(QStringLiteral("Power12CPanel"), kTitle),
                 power12cDesign()) {
    addBlock(power12cPoll());
    // Every command that withSingleChannel returns around the initial-phase command becomes a
    // calibration button. The options set 5 awaited bytes and a 13 s timeout.
    for (const CalCommand& command : channel_calibration::withSingleChannel(
             channel_calibration::initialPhase(), {.awaited = 5, .timeoutMs = 13000})) {
        addCommand(calibrationButton(command));
    }
    // The phase text starts at "20".
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("20")));
    // Phase debugging has no command on this module.
    addCommand(
        widgets::button(debugFrame(), QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addEnergyClear();

    // The toggle starts with the hide caption, matching a shown debug frame; toggleDebugBox
    // depends on that pairing.
    QPushButton* toggle = widgets::button(this, kPower12CToggle, kPower12CHideDebug);
    connect(toggle, &QPushButton::clicked, this, &Power12CPanel::toggleDebugBox);
    side()->addWidget(toggle);
    side()->addWidget(channelSelector(pairedChannelButtons(true), 6));
    open();
}

void Power12CPanel::toggleDebugBox() {
    // The caption is the only record of the state. The hide text means the frame is showing, so it
    // is hidden and the caption turns to the show text, and the reverse.
    const bool hide = textOf(kPower12CToggle) == kPower12CHideDebug;
    debugFrame()->setVisible(!hide);
    setTextOf(kPower12CToggle, hide ? kPower12CShowDebug : kPower12CHideDebug);
    // The window is resized to fit the debug frame's new visibility.
    adjustSize();
}
