#pragma once

#include "panels/kits/relay_alarm.h"
#include "panels/power/three_phase_meter_panel.h"

class PendingCommand;

// The three-phase four-wire meter with an alarm relay, and the panel of every model code that
// no other panel claims: the three-phase meter's readings and calibration set, line voltages,
// a second frequency, the module's alarm parameters read on every tick and written on demand,
// and a relay pulse that the poll sends after its reads.
class Meter3pAlarmPanel : public ThreePhaseMeterPanel {
    Q_OBJECT
public:
    static const QString kTitle;
    explicit Meter3pAlarmPanel(Workbench& bench);

protected:
    void afterTick() override;

private:
    QWidget* alarmFrame();
    void writeAlarm();

    PendingCommand* m_pulse = nullptr;
    relay_alarm::AlarmWrites m_alarmWrites;
};
