#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "panels/framework/commands/write_command.h"
#include "panels/framework/window/panel_definition.h"

class PanelWindow;

// The one-register reads and writes of the newer resistance modules' settings.
namespace resistance {

// A read of `reg` that empties the echo box first and moves no counter: its particular shows
// what came back.
ReadBlock quietRead(std::uint16_t reg);

// Function 6 to `reg` from `button`, awaiting exactly its echo.
WriteCommand registerWrite(const QString& button, std::uint16_t reg, CommandValue value,
                           int timeoutMs);

// Runs `command` on `panel` and says in `label` whether the module took it; `after` follows
// with the answer. Nothing when a value was refused or the question cancelled.
void runStatusWrite(PanelWindow& panel, const WriteCommand& command, const QString& label,
                    const QString& ok, const QString& failed,
                    std::function<void(bool accepted)> after = {});

} // namespace resistance
