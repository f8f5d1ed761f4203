#pragma once

#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/window/panel_window.h"

class PendingCommand;
class QGroupBox;
class QGridLayout;
class QLayout;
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
    QGroupBox* buildTableWrites(int table);
    QGroupBox* buildRelays();
    QGroupBox* buildAlarmTiming();
    QGroupBox* buildCalibration();
    // A write button; every write ends in read mode.
    void addWrite(QGridLayout* grid, QWidget* parent, const WriteCommand& command, int row,
                  int column, int columnSpan = 1);
    void readRelayState();
    void calibrateChannel(SequenceRunner::Step& step, int channel);

    PendingCommand* m_closeAll = nullptr;
    PendingCommand* m_openAll = nullptr;
    alarm_control::AutoCalibration* m_auto = nullptr;
};
