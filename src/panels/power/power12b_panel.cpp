#include "panels/power/power12b_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/three_phase_calibration.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/kits/relay_alarm.h"
#include "panels/power/power_fields.h"

const QString Power12BPanel::kTitle = QStringLiteral("QX-75897 12路单相功率产品测试窗口");

namespace {

constexpr int kPower12BFactorBox = 26; // channel 1's power factor; the others follow

OneVoltageSetup power12bSetup() {
    using channel_table::Reading;
    using power_fields::box;
    return {
        .name = QStringLiteral("Power12BPanel"),
        .title = Power12BPanel::kTitle,
        .clearEchoEachTick = true,
        // Only the channel buttons enable the single-channel calibration, only ComN the phase
        // button; read mode disables both again.
        .neverEnabled = {QStringLiteral("Comfzjz"), QStringLiteral("ComPhaseAngle")},
        .voltageRange = QStringLiteral("220"),
        .currentRange = QStringLiteral("30"),
        .note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)\n"
                               "频率：Hz   功率：W   单位：有功电量：kWH "),
        .channelTable = {.channels = 12,
                         .rows = {{Reading::Amps, 2, 2, QStringLiteral("I%1:")},
                                  {Reading::ActivePower, 14, 14, QStringLiteral("P%1:")},
                                  {Reading::PowerFactor, 26, kPower12BFactorBox,
                                   QStringLiteral("COS%1:")},
                                  {Reading::Energy, 38, 38, QStringLiteral("kWH%1:")}},
                         .heads = {{box(0), QStringLiteral("V:"), QString()},
                                   {box(1), QStringLiteral("F:"), QString()}},
                         .headRows = 1},
        .pollRegisters = 62,
        .pollTimeoutMs = 3000,
        .pollHeads = {power_fields::volts(0, 0),
                      power_fields::hertz(1, 1, RegisterForm::MagnitudeOnly)},
        .voltageBox = 0,
        .frequencyBox = 1,
        .initialPhase = cal::threePhaseInitial(QStringLiteral("Command7"),
                                               QStringLiteral("置初始相位值"), 8, 500),
    };
}

// Ua, Ub, Uc and Ia, Ib, Ic select the voltage and current calibration channels 2, 4, 6 and 1,
// 3, 5 of the single-channel calibration; they measure nothing themselves.
CoefficientKitDesign power12bChannelChoice() {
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

Power12BPanel::Power12BPanel(Workbench& bench) : OneVoltagePanel(bench, power12bSetup()) {
    // The three-phase phase calibration takes its codes from the power factors of channels 1
    // to 3, the channels the bench drives at 45 degrees for it (or, by hand, from the command
    // box); a power factor far from 45 degrees sends nothing.
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"), [this] {
        using power_fields::box;
        calibrateThreePhases(
            this,
            {box(kPower12BFactorBox), box(kPower12BFactorBox + 1), box(kPower12BFactorBox + 2)}, 8,
            500);
    });
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addEnergyClear({0x0090, 8, 500, 8});
    addCommand(
        commands::button(*this, debugFrame(),
                         relay_alarm::reset(QStringLiteral("Command8"), QStringLiteral("复位"))));

    m_channelChoice = new CoefficientKit(this, power12bChannelChoice());
    QGroupBox* channels =
        widgets::frame(this, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(channels);
    const int row = m_channelChoice->addQuantityButtons(channels, grid, 3);
    grid->addWidget(m_channelChoice->unityButton(channels), row, 0);
    grid->addWidget(m_channelChoice->phaseChoiceButton(channels), row, 1);
    side()->addWidget(channels);
    open();
}

void Power12BPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_channelChoice->leaveDebug();
        control(QStringLiteral("ComPhaseAngle"))->setEnabled(false);
    }
}
