#include "panels/power/loop_power_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/calibration_catalog.h"
#include "panels/framework/echo_box.h"
#include "panels/framework/module_writes.h"
#include "panels/framework/phase_code.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/power_fields.h"
#include "panels/power/relay_pair.h"
#include "workbench/prompter.h"

namespace {

constexpr int kManualTimeoutMs = 500;
constexpr int kAutoTimeoutMs = 1000;
constexpr int kAutoPauseMs = 1000;
// These modules take the code at 60° as it is.
constexpr PhaseCodeRule kSixtyDegrees{.target = 0.5};

const QString kPhaseButton = QStringLiteral("ComPhaseAngle");
const QString kStopCaption = QStringLiteral("停止相位调试");
const QString kRunDone = QStringLiteral("校准结束");
const QString kRunReport = QStringLiteral("相位自动(60度)校准: %1");
const QString kNotAnswered = QStringLiteral("无应答");
const QString kOutOfRangeNote = QStringLiteral("超出可校准范围");

PanelDefinition loopDefinition(const LoopPanelDesign& design) {
    PanelDefinition s;
    s.name = design.name;
    s.title = design.title;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("comi"),      QStringLiteral("Comv"),
                       QStringLiteral("Comfzjz"),   QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"),  kPhaseButton,
                       QStringLiteral("Command10"), QStringLiteral("FraOrder")};
    s.voltageRangeBox = power_fields::kVoltageRange;
    s.currentRangeBox = power_fields::kCurrentRange;
    return s;
}

} // namespace

LoopPowerPanel::LoopPowerPanel(Workbench& bench, const LoopPanelDesign& design)
    : PowerPanel(bench, loopDefinition(design), design.panel), m_phaseCaption(design.phaseCaption) {
    std::vector<CalCommand> commands = channel_calibration::zeroAndGroups();
    commands.push_back(
        cal::singleChannel(QStringLiteral("Comfzjz"), design.singleChannelCaption, 5, 13000));
    commands.push_back(
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500));
    for (const CalCommand& command : commands) {
        addCommand(calibrationButton(command));
    }
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), design.manualPhaseCaption));
    addCommand(kPhaseButton, design.phaseCaption, [this] { calibratePhase(); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
    for (int number = 1; number <= 2; ++number) {
        const relay_alarm::RelayToggle relay = relay_pair::relay(number);
        addCommand(design.relays
                       ? (new relay_alarm::RelayToggleButton(*this, debugFrame(), relay))->button()
                       : inertButton(debugFrame(), relay.button, relay.closeCaption));
    }
    side()->addWidget(channelSelector(pairedChannelButtons(false), 6));
    side()->addStretch();
}

bool LoopPowerPanel::acceptsSelectedChannel(int channel) const {
    Q_UNUSED(channel);
    return true;
}

void LoopPowerPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading && sequences()->running()) {
        sequences()->cancel();
    }
}

void LoopPowerPanel::calibratePhase() {
    if (sequences()->running()) {
        sequences()->cancel();
        return;
    }
    const auto channel = channel_phase::selectedChannel(*this);
    if (!channel || !acceptsSelectedChannel(*channel)) {
        return;
    }
    if (control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        if (const auto code = channel_phase::typedPhase(*this)) {
            channel_phase::send(*this, *channel, *code, kManualTimeoutMs);
        }
        return;
    }
    runAutomaticPhase();
}

// All twelve phase channels in turn, one second apart: the other command controls wait, and a
// click on the phase button (or read mode, or closing the window) stops the run. The end tells
// which channels were done, skipped or did not answer.
void LoopPowerPanel::runAutomaticPhase() {
    if (!canRunAutomatically()) {
        return;
    }
    QStringList items;
    for (int k = 1; k <= channel_phase::kChannels; ++k) {
        items << QString::number(k);
    }
    m_runHold = holdCommandControls();
    auto* button = control<QPushButton>(kPhaseButton);
    button->setText(kStopCaption);
    button->setEnabled(true);
    sequences()->start(
        items, 1, [this](SequenceRunner::Step& step) { calibrateChannel(step); },
        [this](const SequenceReport& report) { phaseRunFinished(report); });
}

void LoopPowerPanel::calibrateChannel(SequenceRunner::Step& step) {
    const int channel = step.index() + 1;
    const PhaseSource source = phaseSource(channel);
    const auto skip = [this, &step](const QString& note) {
        if (pausesAfterSkip()) {
            step.pause(kAutoPauseMs, [&step, note] { step.skip(note); });
        } else {
            step.skip(note);
        }
    };
    if (const auto* why = std::get_if<QString>(&source)) {
        skip(*why);
        return;
    }
    const auto code = phaseCode(std::get<double>(source), kSixtyDegrees);
    if (!code) {
        skip(kOutOfRangeNote);
        return;
    }
    const ExchangeRequest request =
        channel_phase::request(*this, channel, static_cast<std::uint8_t>(*code), kAutoTimeoutMs);
    step.exchange(request, [this, &step, channel](const ExchangeResult& result) {
        const bool answered = !result.reply.isEmpty();
        if (answered) {
            const CalCommand command = channel_phase::command(kAutoTimeoutMs);
            echo()->showReply(result.reply, command.awaited, command.dump);
            if (channel == channel_phase::kChannels) {
                echo()->append(kRunDone);
            }
        }
        step.pause(kAutoPauseMs, [&step, answered] {
            if (answered) {
                step.pass();
            } else {
                step.fail(kNotAnswered);
            }
        });
    });
}

void LoopPowerPanel::phaseRunFinished(const SequenceReport& report) {
    setTextOf(kPhaseButton, m_phaseCaption);
    m_runHold.reset();
    if (report.cancelled ||
        report.itemsWith(ItemOutcome::Passed).size() != channel_phase::kChannels) {
        Prompter::instance().inform(kRunReport.arg(report.summary()), panel_text::kNotice);
    }
}
