/*
 * Runs the automatic calibration as a sequence with one step per channel. toggle either cancels a
 * running sequence or, once the first channel is valid and the operator confirms, starts steps
 * from that channel up to the design's last. Each step reads its channel through channelWait until
 * the value passes kSignalPresent of the range, then hands the step to the design's calibrate
 * after a pause. finished undoes what toggle set up and appends the run's summary to the echo.
 */
#include "panels/alarm/alarm_auto_calibration.h"

#include <QLabel>
#include <QPushButton>

#include "panels/alarm/alarm_control.h"
#include "panels/alarm/alarm_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace alarm_control {

namespace {

const QString kAutoCalibrationTriesLabel = QStringLiteral("Label12");
// The pause after each read of the rising signal, and before the channel is calibrated.
constexpr int kAutoRiseReadPauseMs = 300;
constexpr int kAutoCalibratePauseMs = 300;

} // namespace

AutoCalibration::AutoCalibration(PanelWindow& panel, QWidget* parent, AutoCalibrationDesign design)
    : QObject(&panel), m_panel(panel),
      m_button(widgets::button(parent, QStringLiteral("Command19"), alarm_text::kAutoCaption)),
      m_tries(widgets::label(parent, kAutoCalibrationTriesLabel, QStringLiteral("0"))),
      m_design(std::move(design)) {
    connect(m_button, &QPushButton::clicked, this, &AutoCalibration::toggle);
}

void AutoCalibration::toggle() {
    SequenceRunner* runner = m_panel.sequences();
    // A press while the runner is busy is the stop request; the runner's end callback, finished,
    // does the restoring, so nothing is restored here.
    if (runner->running()) {
        runner->cancel();
        return;
    }
    const int last = m_design.lastChannel;
    // parseInteger bounds the first channel to 1..lastChannel; an empty result, whether out of
    // range or not a number, warns with the bound and starts nothing.
    const auto first = numfmt::parseInteger(m_panel.textOf(kFirstChannelBox), 1, last);
    if (!first) {
        Prompter::instance().inform(panel_text::kBadChannel.arg(last), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    if (Prompter::instance().question(alarm_text::kConfirmAuto, panel_text::kCalibrationTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return;
    }
    QStringList items;
    // Example: a first channel of 20 and a last of 24 give the items "20" to "24", five steps;
    // each step turns its item back into the channel number.
    for (int channel = static_cast<int>(*first); channel <= last; ++channel) {
        items << QString::number(channel);
    }
    // The run reads the channels itself; the poll and the other commands keep off the line.
    m_panel.suspendPolling();
    // The hold is kept in m_hold until finished resets it, and only that reset frees the command
    // controls again.
    m_hold = m_panel.holdCommandControls();
    m_button->setText(alarm_text::kAutoStopCaption);
    runner->start(
        items, 1,
        [this](SequenceRunner::Step& step) { calibrateChannel(step, step.item().toInt()); },
        [this](const SequenceReport& report) { finished(report); });
}

SignalWait AutoCalibration::channelWait(int channel) const {
    SignalWait wait;
    wait.read = m_design.channelRead(channel);
    wait.show = [this, channel](const ExchangeResult& r) {
        if (r.verdict != Verdict::Accepted) {
            return;
        }
        if (const auto value = m_design.channelValue(r.reply)) {
            // Box indices start at 0, so channel 1's value lands in box(0), shown with four
            // decimals; a rejected reply or an undecodable value leaves the box as it was.
            m_panel.setTextOf(box(channel - 1), numfmt::fixed(*value, 4));
        }
    };
    return wait;
}

double AutoCalibration::range() const {
    return m_panel.numberIn(m_design.rangeBox);
}

// Reads the channel until the rated signal is there, then leaves it to the panel.
void AutoCalibration::calibrateChannel(SequenceRunner::Step& step, int channel) {
    // Zeroing the box first makes the rise test start from 0 rather than from whatever the box
    // last showed.
    m_panel.setTextOf(box(channel - 1), QStringLiteral("0"));
    // The first-channel box follows the run, so it shows the channel now being calibrated.
    m_panel.setTextOf(kFirstChannelBox, QString::number(channel));
    SignalWait rise = channelWait(channel);
    rise.reached = [this, channel] {
        // Example: with 10000 in the range box the signal counts as there once the channel's box
        // shows more than 8000.
        return m_panel.numberIn(box(channel - 1)) > kSignalPresent * range();
    };
    rise.counted = [this](int tries) {
        m_panel.setTextOf(kAutoCalibrationTriesLabel, QString::number(tries));
    };
    rise.maxTries = kSignalTries;
    rise.pauseAfterMs = kAutoRiseReadPauseMs;
    // Out of tries, the step stops with kNoSignal, also shown in the echo; otherwise the channel
    // is calibrated after kAutoCalibratePauseMs, and the design's calibrate must end the step.
    waitForSignal(step, rise, [this, &step, channel](bool present) {
        if (!present) {
            m_panel.echo()->setText(alarm_text::kNoSignal);
            step.stop(alarm_text::kNoSignal);
            return;
        }
        step.pause(kAutoCalibratePauseMs,
                   [this, &step, channel] { m_design.calibrate(step, channel); });
    });
}

void AutoCalibration::finished(const SequenceReport& report) {
    m_button->setText(alarm_text::kAutoCaption);
    // Dropping the shared hold is what frees the command controls taken in toggle.
    m_hold.reset();
    m_panel.resumePolling();
    // The summary is appended only when the panel has an echo box.
    if (EchoBox* echo = m_panel.echo()) {
        echo->append(u' ' + report.summary());
    }
}

} // namespace alarm_control
