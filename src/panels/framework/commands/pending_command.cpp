/*
 * Files a write command with the panel's held requests. The constructor registers a sender under
 * the command's kind, and request() builds the frame that this sender later writes.
 */
#include "panels/framework/commands/pending_command.h"

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/window/panel_window.h"

PendingCommand::PendingCommand(PanelWindow& panel, const QString& kind, WriteCommand command)
    : QObject(&panel), m_panel(panel), m_kind(kind), m_command(std::move(command)) {
    m_panel.holdRequest(m_kind, [this](std::function<void()> done) {
        commands::send(m_panel, m_command, m_frame,
                       [done = std::move(done)](const ExchangeResult&) { done(); });
    });
}

bool PendingCommand::request() {
    const auto frame = commands::buildFrame(m_panel, m_command);
    if (!frame) {
        return false;
    }
    // Stored before filing, so the held sender writes the frame of the latest accepted press.
    m_frame = *frame;
    m_panel.fileRequest(m_kind);
    return true;
}

bool PendingCommand::isFiled() const {
    return m_panel.heldRequests()->isFiled(m_kind);
}
