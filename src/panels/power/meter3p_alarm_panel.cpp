/*
 * Builds the panel for a three-phase four-wire meter with an alarm relay on top of
 * ThreePhaseMeterPanel. Each tick reads the main meter block, two silent blocks (line voltages and
 * a second frequency) and the five alarm registers, in that order. The alarm frame's write button
 * prepares four byte-sized parameters; in read mode it stores them in m_alarmWrites and files a
 * held request, whose handler sends them and clears the store, while outside read mode it sends
 * them at once. afterTick shows a note on a hidden label whenever the current model is not the
 * network model.
 */
#include "panels/power/meter3p_alarm_panel.h"
#include "panels/framework/window/panel_texts.h"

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

const QString kMeter3pNetworkLabel = QStringLiteral("Label25");
const QString kMeter3pNetworkModel = QStringLiteral("757897");
// Name under which the alarm write is held with holdRequest and later filed with fileRequest; the
// two names must match.
const QString kMeter3pHeldAlarmWrite = QStringLiteral("alarm");
const QString kMeter3pNotNetworkVersion = QStringLiteral("非网络版程序");
constexpr int kMeter3pAlarmValues = 5; // 0x012C ... 0x0130, the relay state last

ThreePhaseMeterDesign meter3pDesign() {
    ThreePhaseMeterDesign d;
    d.name = QStringLiteral("Meter3pAlarmPanel");
    d.title = Meter3pAlarmPanel::kTitle;
    d.phasesAbOnlyBox = true;
    // tickCount, the port toggle and the reopening of the port in read mode are handled by
    // ThreePhaseMeterPanel.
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
    // Twenty-four labels in eight rows give three columns of eight; boxes 20-23 hold the line
    // voltages and the second frequency filled by the silent blocks.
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
ReadBlock meter3pBlock() {
    ReadBlock block = threePhasePoll(24, 300);
    // Unlike the three-wire panel's poll, a failure here does not stop the tick, so the silent
    // blocks and the alarm reads still run.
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
ReadBlock meter3pQuietBlock(std::uint16_t start, std::uint16_t count) {
    ReadBlock block;
    block.start = start;
    block.count = count;
    block.timeoutMs = 300;
    // A reply at least as long as expected passes, and silent keeps a failure from showing or
    // counting.
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.silent = true;
    block.successCounter.clear();
    return block;
}

ReadBlock meter3pLineVoltageBlock() {
    // Three registers starting at 0x001F; register i goes to box 20+i (UAB, UBC, UCA).
    ReadBlock block = meter3pQuietBlock(0x001F, 3);
    for (int i = 0; i < 3; ++i) {
        block.fields.push_back(volts(i, 20 + i));
    }
    // The relay pulse goes out between the reads, never under one.
    block.serveHeldAfter = true;
    return block;
}

ReadBlock meter3pSecondFrequencyBlock() {
    ReadBlock block = meter3pQuietBlock(0x002F, 1);
    Field field;
    field.reg = 1;
    field.form = RegisterForm::MagnitudeOnly;
    // Dividing by 10 turns a raw 500 into 50.0 in box 23.
    field.scale = Scale::divideBy(10);
    field.quantity = Quantity::Frequency;
    field.box = box(23);
    block.fields.push_back(field);
    return block;
}

// Writes four registers from the alarm block, boxes 0-3; box 4, the relay state, is read but never
// written.
std::vector<relay_alarm::AlarmParameter> meter3pAlarmParameters() {
    const QString names[] = {command_text::kAlarmParameter, command_text::kAlarmThreshold1,
                             command_text::kAlarmThreshold2, command_text::kAlarmFunction};
    std::vector<relay_alarm::AlarmParameter> parameters;
    for (int i = 0; i < 4; ++i) {
        // This meter takes every parameter as one byte.
        parameters.push_back({static_cast<std::uint16_t>(relay_alarm::kAlarmBlock + i),
                              CommandValue::byte(relay_alarm::alarmBox(i), names[i])});
    }
    return parameters;
}

} // namespace

Meter3pAlarmPanel::Meter3pAlarmPanel(Workbench& bench)
    : ThreePhaseMeterPanel(bench, meter3pDesign()) {
    ReadBlock meter = meter3pBlock();
    // The meter block is decoded only while the auto-check box is unticked; with it ticked the
    // boxes keep their old values.
    meter.decodeWhen = [this] {
        return !control<QCheckBox>(panel_text::kAutoCheckBox)->isChecked();
    };
    // Writes the state value to the network label; afterTick may replace that text.
    meter.shows.push_back({kMeter3pNetworkLabel, Quantity::State, QStringLiteral("程序版本")});
    addBlock(std::move(meter));
    addBlock(meter3pLineVoltageBlock());
    addBlock(meter3pSecondFrequencyBlock());
    addBlock(relay_alarm::alarmReads(relay_alarm::kAlarmBlock,
                                     relay_alarm::alarmBoxes(kMeter3pAlarmValues), 300));

    m_pulse = new PendingCommand(*this, QStringLiteral("pulse"),
                                 relay_alarm::relayPulse(relay_alarm::kPulseBox));
    holdRequest(kMeter3pHeldAlarmWrite, [this](std::function<void()> done) {
        // std::exchange hands over the stored writes and leaves m_alarmWrites empty, so a held
        // request served again sends nothing twice; done is passed on so the poll knows when the
        // writes have finished.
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
    const relay_alarm::AlarmFrame alarm = relay_alarm::alarmFrame(this, kMeter3pAlarmValues);
    connect(alarm.write, &QPushButton::clicked, this, &Meter3pAlarmPanel::writeAlarm);
    QPushButton* pulse =
        widgets::button(alarm.frame, QStringLiteral("Command10"), QStringLiteral("继电器脉冲输出"));
    connect(pulse, &QPushButton::clicked, this, [this] { m_pulse->request(); });
    // The pulse button takes columns 4-5 of row 1, and the hidden network label takes columns 6-9.
    alarm.grid->addWidget(pulse, 1, 4, 1, 2);
    QLabel* network = widgets::label(alarm.frame, kMeter3pNetworkLabel, QString());
    network->setVisible(false);
    alarm.grid->addWidget(network, 1, 6, 1, 4);
    // Both captions span ten columns, twice the five alarm values.
    alarm.grid->addWidget(
        widgets::caption(
            alarm.frame,
            QStringLiteral("报警功能：0-关闭；1-下限报警；2-上限报警；3-上下限报警;4-区域")),
        2, 0, 1, 10);
    alarm.grid->addWidget(
        widgets::caption(alarm.frame, QStringLiteral("报警阀值设置为量程的%比; ")), 3, 0, 1, 10);
    return alarm.frame;
}

// In read mode the writes wait for the next tick's reads, so that they never cut into a poll
// exchange; in debug mode nothing polls and they go at once.
void Meter3pAlarmPanel::writeAlarm() {
    // An empty result means the parameters could not be prepared, and then nothing is stored or
    // sent.
    auto writes = relay_alarm::prepareAlarmWrites(*this, meter3pAlarmParameters());
    if (!writes) {
        return;
    }
    if (isReading()) {
        // A second click before the held request is served replaces the stored writes, so only the
        // latest set goes out.
        m_alarmWrites = std::move(*writes);
        fileRequest(kMeter3pHeldAlarmWrite);
        return;
    }
    relay_alarm::sendAlarmWrites(*this, std::move(*writes));
}

void Meter3pAlarmPanel::afterTick() {
    // For any model other than 757897 the label is set to the non-network text and shown;
    // otherwise the label is left as it is.
    if (bench().state->CurrentModel != kMeter3pNetworkModel) {
        auto* network = control<QLabel>(kMeter3pNetworkLabel);
        network->setText(kMeter3pNotNetworkVersion);
        network->setVisible(true);
    }
}
