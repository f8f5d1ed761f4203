/*
 * Runs the automatic calibration as a sequence of 3 × kChannels passes while the panel's poll is
 * paused. Each pass asks for a channel and the output measured on it, derives a calibration value
 * from the panel's default value and the measurement, and writes it at kLockRegister + channel.
 * Outcomes are kept per channel, and the run ends early once a pass handles channel kChannels or
 * above, or when a prompt is cancelled. finish then reports channels 1..kChannels and resumes the
 * poll.
 */
#include "panels/analog_out/analog_out_auto_calibration.h"

#include "link/link.h"
#include "link/modbus_frame.h"
#include "link/standard_requests.h"
#include "panels/analog_out/analog_out10_names.h"
#include "panels/analog_out/analog_out_prompts.h"
#include "panels/analog_out/analog_out_texts.h"
#include "panels/analog_out/analog_out_types.h"
#include "panels/analog_out/analog_out_write_echo.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/workbench.h"

using analog_out::kChannels;

namespace {

// Passes of one automatic calibration: every channel three times over.
constexpr int kAnalogOutCalibrationPasses = 3 * kChannels;

} // namespace

AnalogOutAutoCalibration::AnalogOutAutoCalibration(PanelWindow& panel,
                                                   std::function<int()> defaultValue)
    : m_panel(panel), m_defaultValue(std::move(defaultValue)) {}

void AnalogOutAutoCalibration::start() {
    m_panel.suspendPolling();
    m_channelText = QStringLiteral("1");
    m_measuredText.clear();
    m_outcomes.clear();
    m_ended = false;
    QStringList passes;
    for (int pass = 1; pass <= kAnalogOutCalibrationPasses; ++pass) {
        passes << QString::number(pass);
    }
    m_panel.sequences()->start(
        passes, 1, [this](SequenceRunner::Step& step) { pass(step); },
        [this](const SequenceReport& report) { finish(report); });
}

// One pass: the channel, then the output measured on it; the channel gets the calibration value
// that corrects the output.
void AnalogOutAutoCalibration::pass(SequenceRunner::Step& step) {
    // Each prompt offers the channel after the previous one and the last measured value, so the
    // user can step through the channels.
    QString channelText = m_channelText;
    if (!analog_out::askFor(analog_out_text::kAskChannelOrEnd, analog_out_text::kChannelTitle,
                            &channelText)) {
        m_panel.sequences()->cancel();
        return;
    }
    m_panel.echo()->clear();
    QString measuredText = m_measuredText;
    if (!analog_out::askFor(analog_out_text::kAskMeasured, analog_out_text::kMeasuredTitle,
                            &measuredText)) {
        m_panel.sequences()->cancel();
        return;
    }
    m_measuredText = measuredText;

    // Channels up to 9999 parse, so a number past kChannels is refused below but still ends the
    // run through endPass; non-numeric text only skips the pass and records no outcome.
    const auto channel = numfmt::parseInteger(channelText, 1, 9999);
    if (!channel) {
        analog_out::refuse(analog_out_text::kOutOfRange);
        step.skip();
        return;
    }
    if (measuredText.trimmed().isEmpty()) {
        analog_out::refuse(analog_out_text::kValueMissing);
        // Outcomes are keyed by channel number, so a later pass on the same channel replaces this
        // one; keys above kChannels are never reported.
        m_outcomes[static_cast<int>(*channel)] = ItemOutcome::Skipped;
        endPass(step, *channel);
        return;
    }
    const auto measured =
        numfmt::parseInteger(measuredText, 1, analog_out::kLargestCalibrationValue);
    if (!measured || *channel > kChannels) {
        analog_out::refuse(analog_out_text::kOutOfRange);
        m_outcomes[static_cast<int>(*channel)] = ItemOutcome::Skipped;
        endPass(step, *channel);
        return;
    }
    const int value = analog_out::calibrationValue(m_defaultValue(), static_cast<int>(*measured));
    const QByteArray frame = modbus::writeRegisters(
        m_panel.address(), static_cast<std::uint16_t>(analog_out::kLockRegister + *channel),
        {static_cast<std::uint16_t>(value)});
    step.exchange(
        echoedWrite(frame, 1000), [this, &step, channel = *channel](const ExchangeResult& result) {
            analog_out::showWriteReply(*m_panel.echo(), result, false);
            m_outcomes[static_cast<int>(channel)] =
                result.verdict == Verdict::Accepted ? ItemOutcome::Passed : ItemOutcome::Failed;
            endPass(step, channel);
        });
}

// The next pass offers the next channel; a channel of 10 or more was the last.
void AnalogOutAutoCalibration::endPass(SequenceRunner::Step& step, qint64 channel) {
    // For example, after channel 4 the next pass offers 5, while channel 10 or 12 marks the run
    // ended and cancels it instead of passing.
    m_channelText = QString::number(channel + 1);
    if (channel >= kChannels) {
        m_ended = true;
        m_panel.sequences()->cancel();
        return;
    }
    step.pass();
}

void AnalogOutAutoCalibration::finish(const SequenceReport& passes) {
    // While the window is closing, both the report and the poll resume are skipped.
    if (m_closing) {
        return;
    }
    SequenceReport report;
    // A cancel caused by reaching the last channel is not reported as cancelled; a cancelled
    // prompt or a cancel from elsewhere is.
    report.cancelled = passes.cancelled && !m_ended;
    for (int channel = 1; channel <= kChannels; ++channel) {
        report.items << QString::number(channel);
        const auto it = m_outcomes.find(channel);
        // Channels with no recorded outcome are reported as not run.
        report.outcomes.push_back(it == m_outcomes.end() ? ItemOutcome::NotRun : it->second);
    }
    m_panel.echo()->append(QStringLiteral("\n") +
                           analog_out_text::kCalibrationReport.arg(report.summary()));
    m_panel.resumePolling();
    m_panel.bench().link->ensureOpen();
}
