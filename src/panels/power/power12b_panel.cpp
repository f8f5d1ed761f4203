#include "panels/power/power12b_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/three_phase_calibration.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/kits/relay_alarm.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/power_fields.h"
#include "panels/power/twelve_channel_check.h"

using namespace power_fields;

const QString Power12BPanel::kTitle = QStringLiteral("QX-75897 12路单相功率产品测试窗口");

namespace {

constexpr int kChannels = 12;
constexpr int kCurrentBox = 2; // channel 1's box of each quantity; the others follow
constexpr int kPowerBox = 14;
constexpr int kFactorBox = 26;
constexpr int kEnergyBox = 38;

PanelDefinition panelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Power12BPanel");
    s.title = Power12BPanel::kTitle;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    s.debugControls = {QStringLiteral("comi"),     QStringLiteral("Comv"),
                       QStringLiteral("comzbzj"),  QStringLiteral("Command10"),
                       QStringLiteral("Command7"), QStringLiteral("FraOrder")};
    // Only the channel buttons enable the single-channel calibration, only ComN the phase
    // button; read mode disables both again.
    s.neverEnabled = {QStringLiteral("Comfzjz"), QStringLiteral("ComPhaseAngle")};
    return s;
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = 13;
    d.values.push_back({box(0), QStringLiteral("V:"), QString()});
    PowerPanel::addBoxes(d.values, kCurrentBox, kChannels, QStringLiteral("I%1:"));
    d.values.push_back({box(1), QStringLiteral("F:"), QString()});
    PowerPanel::addBoxes(d.values, kPowerBox, kChannels, QStringLiteral("P%1:"));
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kFactorBox, kChannels, QStringLiteral("COS%1:"));
    d.values.push_back({QString(), QString(), QString()});
    PowerPanel::addBoxes(d.values, kEnergyBox, kChannels, QStringLiteral("kWH%1:"));
    d.voltageRange = QStringLiteral("220");
    d.currentRange = QStringLiteral("30");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                            "频率：Hz   功率：W   单位：有功电量：kWH ");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    d.summaryBox = true;
    return d;
}

ReadBlock pollBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 62;
    block.timeoutMs = 3000;
    block.fields.push_back(volts(0, 0));
    block.fields.push_back(hertz(1, 1, RegisterForm::MagnitudeOnly));
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(amps(2 + k, kCurrentBox + k));
        block.fields.push_back(watts(14 + k, kPowerBox + k));
        block.fields.push_back(powerFactor(26 + k, kFactorBox + k));
        block.fields.push_back(energy(38 + 2 * k, kEnergyBox + k));
    }
    return block;
}

// Ua, Ub, Uc and Ia, Ib, Ic select the voltage and current calibration channels 2, 4, 6 and 1,
// 3, 5 of the single-channel calibration; they measure nothing themselves.
CoefficientKitDesign channelChoice() {
    CoefficientKitDesign d;
    const std::pair<const char*, const char*> buttons[] = {
        {"Com6C", "Ua"}, {"Com6F", "Ub"}, {"Com72", "Uc"},
        {"Com75", "Ia"}, {"Com78", "Ib"}, {"Com7B", "Ic"},
    };
    const char* const channels[] = {"2", "4", "6", "1", "3", "5"};
    for (int i = 0; i < 6; ++i) {
        d.quantities.push_back({QLatin1String(buttons[i].first), QLatin1String(buttons[i].second),
                                QLatin1String(channels[i]), QString(), QString()});
    }
    d.disabledByQuantity = {QStringLiteral("ComPhaseAngle")};
    return d;
}

} // namespace

Power12BPanel::Power12BPanel(Workbench& bench)
    : PowerPanel(bench, panelDefinition(), panelDesign()) {
    QCheckBox* autoCheck = autoCheckBox();
    auto* check = new QuantityCheck(
        this, twelve_channel_check::layout({0, 1, kCurrentBox, kPowerBox, kFactorBox}));
    addBlock(check->checking(pollBlock()));

    for (const CalCommand& command : channel_calibration::withSingleChannel(cal::threePhaseInitial(
             QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500))) {
        addCommand(calibrationButton(command));
    }
    // The three-phase phase calibration takes its codes from the power factors of channels 1
    // to 3, the channels the bench drives at 45 degrees for it (or, by hand, from the command
    // box); a power factor far from 45 degrees sends nothing.
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"), [this] {
        calibrateThreePhases(this, {box(kFactorBox), box(kFactorBox + 1), box(kFactorBox + 2)}, 8,
                             500);
    });
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0090, 8, 500, 8});
    });
    addCommand(
        commands::button(*this, debugFrame(),
                         relay_alarm::reset(QStringLiteral("Command8"), QStringLiteral("复位"))));

    m_channelChoice = new CoefficientKit(this, channelChoice());
    QGroupBox* channels =
        widgets::frame(this, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(channels);
    const int row = m_channelChoice->addQuantityButtons(channels, grid, 3);
    grid->addWidget(m_channelChoice->unityButton(channels), row, 0);
    grid->addWidget(m_channelChoice->phaseChoiceButton(channels), row, 1);
    side()->addWidget(autoCheck);
    side()->addWidget(channels);
    open();
}

void Power12BPanel::beforeTick() {
    setTextOf(QStringLiteral("Text5"), QString());
}

void Power12BPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_channelChoice->leaveDebug();
        control(QStringLiteral("ComPhaseAngle"))->setEnabled(false);
    }
}
