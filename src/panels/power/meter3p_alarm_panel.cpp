#include "panels/power/meter3p_alarm_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/power/power_fields.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace power_fields;

const QString Meter3pAlarmPanel::kTitle = QStringLiteral("7578产品测试窗口");

namespace {

const QString kAutoCheck = QStringLiteral("CheAutodata");
const QString kPulseBox = QStringLiteral("Txtmc");
const QString kNetworkLabel = QStringLiteral("Label25");
const QString kNetworkModel = QStringLiteral("757897");
const QString kHeldAlarmWrite = QStringLiteral("alarm");
const QString kNotNetworkVersion = QStringLiteral("非网络版程序");
constexpr int kAlarmValues = 5; // 0x012C ... 0x0130, the relay state last

QString alarmBox(int index) {
    return widgets::indexed(QStringLiteral("Text7"), index);
}

ThreePhaseMeterDesign design() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Meter3pAlarmPanel");
    d.title = Meter3pAlarmPanel::kTitle;
    d.phasesAbOnlyBox = true;
    d.tickCount = 2;
    d.portToggle = QStringLiteral("Command11");
    d.readModeReopensPort = true;
    const QString labels[] = {
        QStringLiteral("A相电压:"),    QStringLiteral("B相电压:"),    QStringLiteral("C相电压:"),
        QStringLiteral("A相电流:"),    QStringLiteral("B相电流:"),    QStringLiteral("C相电流:"),
        QStringLiteral("Pa:"),         QStringLiteral("Pb:"),         QStringLiteral("Pc:"),
        QStringLiteral("PFa:"),        QStringLiteral("PFb:"),        QStringLiteral("PFc:"),
        QStringLiteral("总有功功率:"), QStringLiteral("总无功功率:"), QStringLiteral("总功率因数:"),
        QStringLiteral("频率:"),       QStringLiteral("+kWh:"),       QStringLiteral("+kVarh:"),
        QStringLiteral("-kWh:"),       QStringLiteral("-kVarh:"),     QStringLiteral("UAB:"),
        QStringLiteral("UBC:"),        QStringLiteral("UCA:"),        QStringLiteral("频率2:"),
    };
    for (int i = 0; i < static_cast<int>(std::size(labels)); ++i) {
        d.panel.values.push_back({box(i), labels[i], QString()});
    }
    d.panel.rows = 8;
    d.panel.voltageRange = QStringLiteral("250");
    d.panel.currentRange = QStringLiteral("5");
    d.panel.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.panel.pointLists = PowerPanelDesign::PointLists::None;
    d.boxes = {{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(9), box(10), box(11)}};
    return d;
}

// Registers 0-15 with the totals counting three times full-scale power; the energies after them.
ReadBlock meterBlock() {
    ReadBlock block = threePhasePoll(24, 300);
    block.onFail = OnFail::Continue;
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(watts(6 + p, 6 + p));
        block.fields.push_back(powerFactor(9 + p, 9 + p));
    }
    block.fields.push_back(threePhaseWatts(12, 12));
    block.fields.push_back(threePhaseWatts(13, 13, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(14, 14));
    block.fields.push_back(hertz(15, 15));
    addTotalEnergies(block, 16, 16);
    return block;
}

// The reads after the meter block: their failures show and count nothing.
ReadBlock quietBlock(std::uint16_t start, std::uint16_t count) {
    ReadBlock block;
    block.start = start;
    block.count = count;
    block.timeoutMs = 300;
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.silent = true;
    block.successCounter.clear();
    return block;
}

ReadBlock lineVoltageBlock() {
    ReadBlock block = quietBlock(0x001F, 3);
    for (int i = 0; i < 3; ++i) {
        block.fields.push_back(volts(i, 20 + i));
    }
    // The relay pulse goes out between the reads, never under one.
    block.serveHeldAfter = true;
    return block;
}

ReadBlock secondFrequencyBlock() {
    ReadBlock block = quietBlock(0x002F, 1);
    Field field;
    field.reg = 1;
    field.form = RegisterForm::MagnitudeOnly;
    field.scale = Scale::divideBy(10);
    field.quantity = Quantity::Frequency;
    field.box = box(23);
    block.fields.push_back(field);
    return block;
}

std::vector<relay_alarm::AlarmParameter> alarmParameters() {
    const QString names[] = {command_text::kAlarmParameter, command_text::kAlarmThreshold1,
                             command_text::kAlarmThreshold2, command_text::kAlarmFunction};
    std::vector<relay_alarm::AlarmParameter> parameters;
    for (int i = 0; i < 4; ++i) {
        // This meter takes every parameter as one byte.
        parameters.push_back({static_cast<std::uint16_t>(relay_alarm::kAlarmBlock + i),
                              CommandValue::byte(alarmBox(i), names[i])});
    }
    return parameters;
}

} // namespace

Meter3pAlarmPanel::Meter3pAlarmPanel(Workbench& bench) : ThreePhaseMeterPanel(bench, design()) {
    ReadBlock meter = meterBlock();
    meter.decodeWhen = [this] { return !control<QCheckBox>(kAutoCheck)->isChecked(); };
    meter.shows.push_back({kNetworkLabel, Quantity::State, QStringLiteral("程序版本")});
    addBlock(std::move(meter));
    addBlock(lineVoltageBlock());
    addBlock(secondFrequencyBlock());
    QStringList alarmBoxes;
    for (int i = 0; i < kAlarmValues; ++i) {
        alarmBoxes << alarmBox(i);
    }
    addBlock(relay_alarm::alarmReads(relay_alarm::kAlarmBlock, alarmBoxes, 300));

    m_pulse =
        new PendingCommand(*this, QStringLiteral("pulse"), relay_alarm::relayPulse(kPulseBox));
    holdRequest(kHeldAlarmWrite, [this](std::function<void()> done) {
        relay_alarm::sendAlarmWrites(*this, std::exchange(m_alarmWrites, {}), std::move(done));
    });
    valueColumn()->addWidget(alarmFrame());

    addCommand(QStringLiteral("Command5"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0080, 6, 500, 6});
    });
    open();
}

QWidget* Meter3pAlarmPanel::alarmFrame() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraAlarm"), QStringLiteral("设置"));
    auto* grid = new QGridLayout(frame);
    const QString labels[] = {command_text::kAlarmParameter, command_text::kAlarmThreshold1,
                              command_text::kAlarmThreshold2, command_text::kAlarmFunction,
                              command_text::kRelayState};
    const QString defaults[] = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("80"),
                                QStringLiteral("1"), QString()};
    for (int i = 0; i < kAlarmValues; ++i) {
        grid->addWidget(widgets::caption(frame, labels[i]), 0, 2 * i);
        grid->addWidget(widgets::lineEdit(frame, alarmBox(i), defaults[i]), 0, 2 * i + 1);
    }
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Command8"), QStringLiteral("参数设置"));
    connect(write, &QPushButton::clicked, this, &Meter3pAlarmPanel::writeAlarm);
    grid->addWidget(write, 1, 0, 1, 2);
    grid->addWidget(widgets::caption(frame, command_text::kPulseValue), 1, 2);
    grid->addWidget(widgets::lineEdit(frame, kPulseBox, QStringLiteral("20")), 1, 3);
    QPushButton* pulse =
        widgets::button(frame, QStringLiteral("Command10"), QStringLiteral("继电器脉冲输出"));
    connect(pulse, &QPushButton::clicked, this, [this] { m_pulse->request(); });
    grid->addWidget(pulse, 1, 4, 1, 2);
    QLabel* network = widgets::label(frame, kNetworkLabel, QString());
    network->setVisible(false);
    grid->addWidget(network, 1, 6, 1, 4);
    grid->addWidget(
        widgets::caption(
            frame, QStringLiteral("报警功能：0-关闭；1-下限报警；2-上限报警；3-上下限报警;4-区域")),
        2, 0, 1, 10);
    grid->addWidget(widgets::caption(frame, QStringLiteral("报警阀值设置为量程的%比; ")), 3, 0, 1,
                    10);
    return frame;
}

// In read mode the writes wait for the next tick's reads, so that they never cut into a poll
// exchange; in debug mode nothing polls and they go at once.
void Meter3pAlarmPanel::writeAlarm() {
    auto writes = relay_alarm::prepareAlarmWrites(*this, alarmParameters());
    if (!writes) {
        return;
    }
    if (isReading()) {
        m_alarmWrites = std::move(*writes);
        fileRequest(kHeldAlarmWrite);
        return;
    }
    relay_alarm::sendAlarmWrites(*this, std::move(*writes));
}

void Meter3pAlarmPanel::afterTick() {
    if (bench().state->CurrentModel != kNetworkModel) {
        auto* network = control<QLabel>(kNetworkLabel);
        network->setText(kNotNetworkVersion);
        network->setVisible(true);
    }
}
