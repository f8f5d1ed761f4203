#pragma once

#include <QByteArray>
#include <QObject>

#include "panels/framework/commands/write_command.h"

class PanelWindow;

// A command that a button only files: its values are checked when the button is pressed (a
// refused value files nothing), and the next poll tick sends the frame after its reads, so it
// never cuts into a poll exchange. Pressing twice before the tick still sends once, with the
// values of the last press.
class PendingCommand : public QObject {
    Q_OBJECT
public:
    PendingCommand(PanelWindow& panel, const QString& kind, WriteCommand command);

    // Checks the values and files the command; false after a refusal.
    bool request();
    bool isFiled() const;

private:
    PanelWindow& m_panel;
    QString m_kind;
    WriteCommand m_command;
    QByteArray m_frame;
};
