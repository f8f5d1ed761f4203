#pragma once

#include "panels/framework/window/panel_window.h"

class PendingCommand;
class QGroupBox;
class QLayout;
class QPushButton;
struct WriteCommand;
namespace alarm_control {
class AutoCalibration;
}

// The six-channel acquisition and alarm-control module: voltage, six currents with their
// powers, power factors and energies, the frequency, and seven alarm relays with two
// thresholds, a function and a parameter each. Besides read and debug mode a third mode sends
// one command and returns to reading.
class AlarmControl6Panel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kRelays = 7;

    explicit AlarmControl6Panel(Workbench& bench);

    // The automatic calibration's reading of a channel: the value the module puts in the
    // second and third bytes of its 65-byte answer, the sign bit cleared.
    static double autoCalibrationReading(const QByteArray& reply);

private:
    void addBlocks();
    QLayout* buildValues();
    QGroupBox* buildRanges();
    QGroupBox* buildRelays();
    QGroupBox* buildAlarmTiming();
    QGroupBox* buildCalibration();
    // A write button; every write ends in read mode.
    QPushButton* writeButton(QWidget* parent, const WriteCommand& command);
    void readRelayState();

    PendingCommand* m_closeAll = nullptr;
    PendingCommand* m_openAll = nullptr;
    alarm_control::AutoCalibration* m_auto = nullptr;
};
