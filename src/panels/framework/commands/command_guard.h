#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// Keeps a window's command controls disabled while one of its commands is queued or on the
// line, so that a second click cannot queue a second command behind the first. Whatever starts
// a command takes a Hold and keeps it (a copy in the reply's callback) until the command has
// ended; when the last Hold goes, the controls the guard disabled come back, however the command
// ended: a reply, the time limit, a refusal, or a request dropped unanswered.
class CommandGuard : public QObject {
    Q_OBJECT
public:
    using Hold = std::shared_ptr<void>;
    // The controls to disable, asked afresh for each command.
    using Controls = std::function<std::vector<QWidget*>()>;

    CommandGuard(Controls controls, QObject* parent);

    Hold hold();
    bool busy() const { return m_holds > 0; }

    // Enables or disables a command control on behalf of the window (a change of mode); while a
    // command is under way a control to enable is only noted and comes back when it ends.
    void setEnabled(QWidget* control, bool enabled);

private:
    void release();

    Controls m_controls;
    int m_holds = 0;
    std::vector<QPointer<QWidget>> m_disabled; // enabled again when the last hold goes
};
