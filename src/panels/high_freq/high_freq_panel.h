#pragma once

#include "panels/framework/window/panel_window.h"

class QGroupBox;
struct WriteCommand;

// The eight-channel high-frequency acquisition modules: per channel the instantaneous value,
// peak, peak-to-peak, RMS, DC and AC parts, frequency, period, pulse width and duty cycle, and
// six settings the module keeps as codes. Three modes: read, debug (calibration) and settings.
class HighFreqPanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 8;

    explicit HighFreqPanel(Workbench& bench);

    // A setting the module keeps as a code: its register, combo with its entries, and the
    // change button with its question.
    struct Setting {
        std::uint16_t reg;
        QString combo;
        QString label;
        QString initialText;
        QStringList entries;
        QString button;
        QString question;
        QString questionTitle;
        int timeoutMs;
    };
    static const std::vector<Setting>& settings();

private:
    void addBlocks();
    QWidget* buildValues();
    QGroupBox* buildRangeFrame();
    QGroupBox* buildSettings();
    void addCalibration();
    void changeSetting(const Setting& setting);
};
