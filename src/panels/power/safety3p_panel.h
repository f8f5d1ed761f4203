#pragma once

#include "panels/power/power_panel.h"

class ThreePhaseCalibration;

// The three-phase electrical-safety module: the meter's readings with zero-sequence current,
// harmonic distortion, temperatures, wiring and phase sequence, vector sums and two relays. Its
// range write, energy clear and relay switches are served after the poll's read; its own
// calibration commands cover the temperature inputs, the zero-sequence current and the rated
// values, beside the three-phase coefficient write.
class Safety3pPanel : public PowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Safety3pPanel(Workbench& bench);

protected:
    void modeEntered(const PanelMode& mode) override;

private:
    void addOwnCalibration();
    void addPendingActions();

    ThreePhaseCalibration* m_calibrationSet = nullptr;
};
