/*
 * Drives the automatic phase calibration through the panel's SequenceRunner, with one item per
 * channel. start() lists channels 1 to N as items, holds the other command controls and turns the
 * run's button into a stop button. It then hands calibrateChannel and finished to the runner. Each
 * step asks the source for a power factor, turns it into a code with phaseCode, sends that code
 * and pauses before passing or failing. finished() restores the caption, releases the hold and
 * shows a report unless every channel passed.
 */
#include "panels/power/channel_phase_run.h"

#include <QPushButton>

#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "panels/power/channel_phase.h"
#include "workbench/prompter.h"

namespace {

constexpr int kChannelPhaseRunTimeoutMs = 1000;
constexpr int kPauseMs = 1000;

const QString kRunDone = QStringLiteral("校准结束");
const QString kRunReport = QStringLiteral("相位自动(60度)校准: %1");
const QString kNotAnswered = QStringLiteral("无应答");
const QString kOutOfRangeNote = QStringLiteral("超出可校准范围");

} // namespace

// The run is parented to the panel, so Qt deletes it together with the window.
ChannelPhaseRun::ChannelPhaseRun(PanelWindow* panel, ChannelPhaseRunDesign design, Source source)
    : QObject(panel), m_panel(panel), m_design(std::move(design)), m_source(std::move(source)) {}

bool ChannelPhaseRun::running() const {
    // This reads the panel's sequence runner instead of a flag of its own, so whatever that runner
    // is running counts as running here.
    return m_panel->sequences()->running();
}

void ChannelPhaseRun::start() {
    QStringList items;
    // The items are the channel numbers as text, "1" to "12" for 12 channels, and step.index() 0
    // maps back to channel 1.
    for (int k = 1; k <= m_design.channels; ++k) {
        items << QString::number(k);
    }
    // The hold keeps the other command controls waiting until finished() resets it.
    m_hold = m_panel->holdCommandControls();
    auto* button = m_panel->control<QPushButton>(m_design.button);
    button->setText(m_design.stopCaption);
    // The button is enabled explicitly after the hold is taken, so this one button stays clickable
    // as the stop button.
    button->setEnabled(true);
    m_panel->sequences()->start(
        items, 1, [this](SequenceRunner::Step& step) { calibrateChannel(step); },
        [this](const SequenceReport& report) { finished(report); });
}

void ChannelPhaseRun::stop() {
    if (running()) {
        m_panel->sequences()->cancel();
    }
}

void ChannelPhaseRun::calibrateChannel(SequenceRunner::Step& step) {
    // step.index() counts from 0, while channels and the source count from 1.
    const int channel = step.index() + 1;
    const auto source = m_source(channel);
    // With pauseAfterSkip set, a skip is delayed by a second, so skipped channels keep the same
    // one-second spacing as sent ones.
    const auto skip = [this, &step](const QString& note) {
        if (m_design.pauseAfterSkip) {
            step.pause(kPauseMs, [&step, note] { step.skip(note); });
        } else {
            step.skip(note);
        }
    };
    // The source either gives a reason, which becomes the skipped item's note, or gives a power
    // factor to calibrate from.
    if (const auto* why = std::get_if<QString>(&source)) {
        skip(*why);
        return;
    }
    // When phaseCode finds no code for the factor under the design's rule, the channel is skipped
    // with the out-of-range note and nothing is sent.
    const auto code = phaseCode(std::get<double>(source), m_design.rule);
    if (!code) {
        skip(kOutOfRangeNote);
        return;
    }
    const ExchangeRequest request = channel_phase::request(
        *m_panel, channel, static_cast<std::uint8_t>(*code), kChannelPhaseRunTimeoutMs);
    step.exchange(request, [this, &step, channel](const ExchangeResult& result) {
        // An empty reply counts as no answer; any bytes at all count as an answer, whatever their
        // number.
        const bool answered = !result.reply.isEmpty();
        if (answered) {
            const CalCommand command = channel_phase::command(kChannelPhaseRunTimeoutMs);
            m_panel->echo()->showReply(result.reply, command.awaited, command.dump);
            // The done note is appended only when the last channel answers. If that channel is
            // skipped or silent, the note never appears.
            if (channel == m_design.channels) {
                m_panel->echo()->append(kRunDone);
            }
        }
        // The pause follows the reply in both cases, so sends are at least a second apart, and the
        // item's outcome is decided only when the pause ends.
        step.pause(kPauseMs, [&step, answered] {
            if (answered) {
                step.pass();
            } else {
                step.fail(kNotAnswered);
            }
        });
    });
}

void ChannelPhaseRun::finished(const SequenceReport& report) {
    m_panel->setTextOf(m_design.button, m_design.caption);
    m_hold.reset();
    // A run where every channel passed and nothing was cancelled ends quietly. For example, 11
    // passed out of 12, or a stop, brings up the summary.
    if (report.cancelled ||
        report.itemsWith(ItemOutcome::Passed).size() != static_cast<qsizetype>(m_design.channels)) {
        Prompter::instance().inform(kRunReport.arg(report.summary()), panel_text::kNotice);
    }
}
