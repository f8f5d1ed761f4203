#pragma once

#include "panels/dc/dc_panel.h"

class QButtonGroup;

// The 32-channel DC acquisition modules: one read of 32 registers whose start follows the
// quantity chosen (RMS, average, duty cycle, frequency, pulse width), then the setting
// registers, sample rate and AD status (dc32_settings), and the calibrations by channel, by
// group of eight and for all channels (dc32_calibrations). A third mode changes the settings.
class Dc32Panel : public DcPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Dc32Panel(Workbench& bench);

private:
    void addValues();
    void addReadingChoice();
    void addCalibrations();
    void addBlocks();
    void fillRanges();
    void hideForModel();
    // The reading option chosen, -1 for none.
    int reading() const;
    std::optional<QString> channelText(const RegisterValue& raw, int channel) const;
    // After a setting the module measures anew: reading resumes, and the duty cycle (whose
    // meaning a setting may change) has to be chosen again.
    void afterSetting();

    QButtonGroup* m_readings = nullptr;
};
