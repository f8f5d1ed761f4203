#pragma once

#include "panels/framework/window/panel_window.h"

class QGroupBox;

namespace high_freq {
struct Setting;
}

// The eight-channel high-frequency acquisition modules: per channel the instantaneous value,
// peak, peak-to-peak, RMS, DC and AC parts, frequency, period, pulse width and duty cycle, and
// six settings the module keeps as codes. Three modes: read, debug (calibration) and settings.
class HighFreqPanel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 8;

    explicit HighFreqPanel(Workbench& bench);

private:
    void addBlocks();
    QWidget* buildValues();
    QGroupBox* buildRangeFrame();
    QGroupBox* buildSettings();
    void addCalibration();
    void changeSetting(const high_freq::Setting& setting);
};
