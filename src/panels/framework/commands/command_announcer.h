#pragma once

#include <QObject>
#include <QString>

#include "link/exchange.h"
#include "panels/framework/commands/command_outcome.h"

class QAbstractButton;
class SequenceRunner;
class StatusLine;
struct SequenceReport;

// The outcome line of a panel: names every command after the button last pressed (or what its
// frame does, when no button started it), says on the status line how it ended and hands the
// outcome on. An automatic procedure keeps the caption of the button that started it whatever
// is pressed while it runs; the line says its step while it runs, a failed exchange of a step
// as it happens, and how the procedure ended.
class CommandAnnouncer : public QObject {
    Q_OBJECT
public:
    // `line` and `sequences` outlive the announcer.
    CommandAnnouncer(StatusLine* line, SequenceRunner* sequences, QObject* parent);

    // The caption the outcome of the next command carries.
    void nameCommand(const QString& caption) { m_caption = caption; }
    // Takes the caption of `button` each time it is pressed: pressed comes before clicked, so
    // the caption is known before the click sends anything.
    void follow(QAbstractButton* button);
    // The caption of a command sending `frame`: the one named, else what the frame does.
    QString captionFor(const QByteArray& frame) const;
    // A command has ended: its outcome on the line, then commandDone.
    CommandOutcome announce(const ExchangeRequest& request, const ExchangeResult& result);

signals:
    // A command (or one exchange of a procedure's step) has ended.
    void commandDone(const CommandOutcome& outcome);

private:
    void procedureStarted();
    void procedureStep(int index);
    void procedureExchange(const ExchangeRequest& request, const ExchangeResult& result);
    void procedureEnded(const SequenceReport& report);

    StatusLine* m_line;
    SequenceRunner* m_sequences;
    QString m_caption; // of the button last pressed
    QString m_procedureCaption;
    QString m_procedureStep;
    QString m_procedureFailure; // the last failed exchange of the running procedure
};
