#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

#include "link/exchange.h"
#include "panels/framework/commands/write_command.h"

class PanelWindow;
class QPushButton;
class QWidget;

// Runs the WriteCommands of a panel: checks every typed value before anything goes out,
// asks the question, pauses the poll where the command says so (and puts it back as it found
// it), writes the request echo, sends and shows the reply.
namespace commands {

// The frame of `command` on `panel`, or nothing after a refusal message.
std::optional<QByteArray> buildFrame(const PanelWindow& panel, const WriteCommand& command);

using Done = std::function<void(const ExchangeResult&)>;

// Runs `command`; `done` follows the shown reply. Returns false when a value was refused or
// the question cancelled: nothing was sent and `done` never runs.
bool run(PanelWindow& panel, const WriteCommand& command, Done done = {});

// Sends an already checked frame as `command` says (no question, no value checks).
void send(PanelWindow& panel, const WriteCommand& command, const QByteArray& frame, Done done = {});

// A button named and captioned as `command` that runs it.
QPushButton* button(PanelWindow& panel, QWidget* parent, const WriteCommand& command);

} // namespace commands
