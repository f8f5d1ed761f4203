#pragma once

#include <optional>

#include "panels/analog_out/analog_out_auto_calibration.h"
#include "panels/framework/window/panel_window.h"

class QGroupBox;

// The ten-channel analog (DA) output modules: polls the outputs, the calibration lock and the
// calibration values; sets one output or all ten, writes and reads the output type, and
// calibrates the outputs once the lock has been opened. The poll runs from opening to closing:
// the commands are filed for the next tick or pause the poll while they run.
class AnalogOut10Panel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit AnalogOut10Panel(Workbench& bench);
    ~AnalogOut10Panel() override;

    // The full-scale value of the type in force; it picks the automatic calibration formula.
    int defaultValue() const { return m_defaultValue; }

protected:
    void beforeTick() override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Done = std::function<void()>;

    // The window (analog_out10_panel.cpp).
    void addBlocks();
    QGroupBox* buildValues();
    QGroupBox* buildCommands();
    QGroupBox* buildModeOptions();
    void showLock(std::uint16_t lock);
    std::optional<int> typeIndex() const;
    void selectType(int index);
    void checkAllOutputsValue();

    // The commands (analog_out10_commands.cpp): what the buttons check and file, the requests
    // the tick serves after its reads, and the single output, which pauses the poll itself.
    void holdRequests();
    void askUnlock();
    void fileTypeWrite();
    void fileTypeRead();
    void fileAllOutputs();
    void fileAllCalibration();
    void fileTypedValue(const QString& box, int min, int max, std::uint16_t* kept,
                        const QString& request);
    void fileManualCalibration();
    void setSingleOutput();
    void startAutomaticCalibration();

    void unlock(Done done);
    void writeType(Done done);
    void readType(Done done);
    void writeAll(std::uint16_t start, std::uint16_t value, Done done);
    void writeManualCalibration(Done done);

    std::uint16_t m_unlockValue;
    int m_defaultValue = 0;
    // Values the buttons checked, written when the tick serves their request.
    std::uint16_t m_allOutputsValue = 0;
    std::uint16_t m_allCalibrationValue = 0;
    int m_manualChannel = 0;
    std::uint16_t m_manualValue = 0;
    AnalogOutAutoCalibration m_autoCalibration;
};
