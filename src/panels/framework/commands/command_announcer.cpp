/*
 * Turns finished exchanges into status-line text and commandDone signals. Single commands go
 * through announce, captioned by captionFor. A SequenceRunner's started, itemStarted, exchanged
 * and ended signals drive the procedure slots. These fix the caption when the procedure starts and
 * add the current step to each exchange's caption. m_caption is shared by both paths and is set by
 * button presses or nameCommand.
 */
#include "panels/framework/commands/command_announcer.h"

#include <QAbstractButton>

#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/sequence_runner.h"
#include "workbench/status_line.h"

using command_text::kProcedure;
using command_text::kProcedureRunning;

CommandAnnouncer::CommandAnnouncer(StatusLine* line, SequenceRunner* sequences, QObject* parent)
    : QObject(parent), m_line(line), m_sequences(sequences) {
    connect(m_sequences, &SequenceRunner::started, this, &CommandAnnouncer::procedureStarted);
    connect(m_sequences, &SequenceRunner::itemStarted, this, &CommandAnnouncer::procedureStep);
    connect(m_sequences, &SequenceRunner::exchanged, this, &CommandAnnouncer::procedureExchange);
    connect(m_sequences, &SequenceRunner::ended, this, &CommandAnnouncer::procedureEnded);
}

void CommandAnnouncer::follow(QAbstractButton* button) {
    connect(button, &QAbstractButton::pressed, this,
            [this, button] { m_caption = button->text(); });
}

QString CommandAnnouncer::captionFor(const QByteArray& frame) const {
    // Only an empty caption falls back to the frame, so a caption, once set, names later commands
    // until it is replaced.
    return m_caption.isEmpty() ? requestCaption(frame) : m_caption;
}

CommandOutcome CommandAnnouncer::announce(const ExchangeRequest& request,
                                          const ExchangeResult& result) {
    const CommandOutcome outcome = CommandOutcome::of(captionFor(request.frame), request, result);
    m_line->say(outcome.line(),
                outcome.succeeded() ? StatusLine::Tone::Good : StatusLine::Tone::Bad);
    emit commandDone(outcome);
    return outcome;
}

void CommandAnnouncer::procedureStarted() {
    // The caption is copied here, so presses during the procedure change m_caption but not the
    // procedure's lines.
    m_procedureCaption = m_caption.isEmpty() ? kProcedure : m_caption;
    m_procedureFailure.clear();
    m_procedureStep.clear();
}

void CommandAnnouncer::procedureStep(int index) {
    // The caption with the step text also goes to the runner through setSource.
    m_procedureStep = m_sequences->report().stepText(index);
    m_sequences->setSource(m_procedureCaption + QLatin1Char(' ') + m_procedureStep);
    m_line->say(m_procedureCaption + QStringLiteral(": ") + kProcedureRunning + m_procedureStep);
}

void CommandAnnouncer::procedureExchange(const ExchangeRequest& request,
                                         const ExchangeResult& result) {
    // Before the first step there is no step part to add.
    const QString caption = m_procedureStep.isEmpty()
                                ? m_procedureCaption
                                : m_procedureCaption + QLatin1Char(' ') + m_procedureStep;
    const CommandOutcome outcome = CommandOutcome::of(caption, request, result);
    emit commandDone(outcome);
    // One exchange is one step's part: only a failure is worth a word before the end, and
    // nothing overwrites what the end said.
    if (!outcome.succeeded() && m_sequences->running()) {
        // Only the latest failure is kept; procedureEnded passes it to endLine.
        m_procedureFailure = outcome.result();
        m_line->say(m_procedureCaption + QStringLiteral(": ") + kProcedureRunning +
                        m_procedureStep + QStringLiteral("，") + m_procedureFailure,
                    StatusLine::Tone::Bad);
    }
}

void CommandAnnouncer::procedureEnded(const SequenceReport& report) {
    const bool good = !report.cancelled && !report.failed();
    // Good when neither cancelled nor failed, Bad when failed, and Plain for a cancel without a
    // failure.
    m_line->say(report.endLine(m_procedureCaption, m_procedureFailure),
                good ? StatusLine::Tone::Good
                     : (report.failed() ? StatusLine::Tone::Bad : StatusLine::Tone::Plain));
}
