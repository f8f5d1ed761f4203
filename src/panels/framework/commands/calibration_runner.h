#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "panels/framework/commands/calibration_command.h"

class PanelWindow;

// Runs the calibration commands of one panel: reads and checks the typed bytes (a value that
// does not fit is refused with a message and nothing is sent), asks the question, sends, writes
// the request echo and, when anything came back, the byte count and the dump.
class CalibrationRunner : public QObject {
    Q_OBJECT
public:
    explicit CalibrationRunner(PanelWindow* panel);

    void run(const CalCommand& command);
    // Sends a finished calibration frame and shows its reply as `command` says (the coefficient
    // and phase commands compute their bytes themselves).
    void send(const CalCommand& command, std::uint8_t commandByte, std::uint8_t first,
              std::uint8_t second);

private:
    std::optional<std::uint8_t> resolve(const CalCommand& command, const CalByte& byte) const;

    PanelWindow* m_panel;
};
