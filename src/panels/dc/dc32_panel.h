#pragma once

#include "panels/dc/dc_panel.h"

class QButtonGroup;

// The 32-channel DC acquisition modules: one read of 32 registers whose start follows the
// quantity chosen (RMS, average, duty cycle, frequency, pulse width), the setting registers read
// every tick, the AD status, the sample rate written or read on request, and the calibrations by
// channel, by group of eight and for all channels. A third mode changes the settings.
class Dc32Panel : public DcPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Dc32Panel(Workbench& bench);

private:
    void addValues();
    void addReadingChoice();
    void addSettings();
    void addSampleRate();
    void addCalibrations();
    void addBlocks();
    void fillRanges();
    void hideForModel();
    // The reading option chosen, -1 for none.
    int reading() const;
    std::optional<QString> channelText(const RegisterValue& raw, int channel) const;
    void showAdStatus(const QByteArray& reply);
    void writeSampleRate(std::function<void()> done);
    void readSampleRate(std::function<void()> done);
    void writeSetting(std::uint16_t reg, const QString& combo, const QStringList& entries);
    void afterSetting();

    QButtonGroup* m_readings = nullptr;
};
