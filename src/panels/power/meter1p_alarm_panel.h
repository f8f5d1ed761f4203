#pragma once

#include "panels/kits/relay_alarm.h"
#include "panels/power/power_panel.h"

class PendingCommand;
class ThreePhaseCalibration;

// The single-phase power meter with an alarm relay: voltage, current, powers and energies, the
// module's alarm parameters read on every tick and written in settings mode, a relay pulse the
// poll sends after its reads, and its calibration: zero, the coefficient write of the current
// ("I") and voltage ("U"), and the phase at 45 degrees in a frame that carries its CRC before
// the code.
class Meter1pAlarmPanel : public PowerPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Meter1pAlarmPanel(Workbench& bench);

protected:
    void modeEntered(const PanelMode& mode) override;

private:
    void calibratePhase();
    void autoCheckClicked(bool ticked);

    ThreePhaseCalibration* m_calibrationSet = nullptr;
    PendingCommand* m_pulse = nullptr;
};
