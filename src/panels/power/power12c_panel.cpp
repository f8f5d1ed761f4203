#include "panels/power/power12c_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/power_fields.h"

using namespace power_fields;

const QString Power12CPanel::kTitle = QStringLiteral("QX-75377 12路单相功率产品测试窗口");

namespace {

constexpr int kChannels = 12;
const QString kToggle = QStringLiteral("Command5");
const QString kHideDebug = QStringLiteral("隐藏调试窗口");
const QString kShowDebug = QStringLiteral("打开调试窗口");

PanelDefinition panelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Power12CPanel");
    s.title = Power12CPanel::kTitle;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Comv"),     QStringLiteral("comi"),
                       QStringLiteral("Comfzjz"),  QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"), QStringLiteral("FraOrder"),
                       QStringLiteral("Command10")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    return s;
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = kChannels;
    PowerPanel::addBoxes(d.values, 1, kChannels, QStringLiteral("V%1:"));
    PowerPanel::addBoxes(d.values, 13, kChannels, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 25, kChannels, QStringLiteral("P%1:"));
    PowerPanel::addBoxes(d.values, 37, kChannels, QStringLiteral("PF%1:"));
    PowerPanel::addBoxes(d.values, 49, kChannels, QStringLiteral("kWh%1:"));
    d.values.push_back({box(0), QStringLiteral("频率:"), QString()});
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("32");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

ReadBlock pollBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 73;
    block.timeoutMs = 3000;
    block.fields.push_back(hertz(0, 0, RegisterForm::MagnitudeOnly));
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(volts(1 + k, 1 + k));
        block.fields.push_back(amps(13 + k, 13 + k));
        block.fields.push_back(watts(25 + k, 25 + k));
        block.fields.push_back(powerFactor(37 + k, 37 + k));
        block.fields.push_back(energy(49 + 2 * k, 49 + k));
    }
    return block;
}

} // namespace

Power12CPanel::Power12CPanel(Workbench& bench)
    : PowerPanel(bench, panelDefinition(), panelDesign()) {
    addBlock(pollBlock());

    std::vector<CalCommand> commands = channel_calibration::zeroAndGroups();
    commands.push_back(
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000));
    commands.push_back(
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500));
    for (const CalCommand& command : commands) {
        addCommand(calibrationButton(command));
    }
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("20")));
    // Phase debugging has no command on this module: the button is shown, never usable.
    addCommand(
        widgets::button(debugFrame(), QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });

    QPushButton* toggle = widgets::button(this, kToggle, kHideDebug);
    connect(toggle, &QPushButton::clicked, this, &Power12CPanel::toggleDebugBox);
    side()->addWidget(toggle);
    side()->addWidget(channelSelector(pairedChannelButtons(true), 6));
    open();
}

void Power12CPanel::toggleDebugBox() {
    const bool hide = textOf(kToggle) == kHideDebug;
    debugFrame()->setVisible(!hide);
    setTextOf(kToggle, hide ? kShowDebug : kHideDebug);
    adjustSize();
}
