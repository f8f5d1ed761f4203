#pragma once

#include "panels/power/one_voltage_panel.h"

class CoefficientKit;

// The twelve-channel single-phase power module with one voltage input: voltage, frequency and
// per channel current, active power, power factor and positive active energy. Besides the
// calibration family it clears the energies, resets the module and checks its readings
// automatically.
class Power12BPanel : public OneVoltagePanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Power12BPanel(Workbench& bench);

private:
    void modeEntered(const PanelMode& mode) override;

    CoefficientKit* m_channelChoice = nullptr;
};
