#pragma once

#include <functional>
#include <optional>

#include "panels/framework/window/panel_window.h"

class QGroupBox;
struct WriteCommand;

// The battery-inspection instruments: the string's temperatures, total voltage and current and
// the voltage of every cell, for the 24-cell or the 54-cell model chosen on the panel. There is
// no debug mode: the range and baud commands are filed and the next tick sends them after its
// read.
class BatteryMonitorPanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kCells24 = 24;
    static constexpr int kCells54 = 54;

    explicit BatteryMonitorPanel(Workbench& bench);

protected:
    void modeEntered(const PanelMode& mode) override;

private:
    using Done = std::function<void()>;

    struct Model {
        std::uint16_t rangeRegister;
        std::uint16_t baudRegister;
    };
    Model model() const;
    bool is54() const;

    void addBlocks();
    QGroupBox* buildValues();
    QGroupBox* buildSettings();
    std::optional<int> baudCode() const;

    WriteCommand rangeWrite() const;
    WriteCommand baudChange() const;
    void fileWrite(const QString& kind, const WriteCommand& command, const QString& question,
                   const QString& title);
    void sendWrite(const WriteCommand& command, Done done);
    void readRange(Done done);
};
