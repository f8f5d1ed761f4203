#pragma once

#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/window/panel_window.h"

class PendingCommand;
class QGroupBox;
class QLayout;
namespace alarm_control {
class AutoCalibration;
}

// The 24-channel acquisition and alarm-control modules: voltages, two alarm thresholds and an
// alarm function per channel, 24 relays and the alarm delay. Debug mode writes the tables one
// channel or twelve at a time, drives the relays and calibrates, also automatically channel by
// channel as the operator applies the rated signal.
class AlarmControl24Panel : public PanelWindow {
    Q_OBJECT
public:
    static const QString kTitle;
    static constexpr int kChannels = 24;

    explicit AlarmControl24Panel(Workbench& bench);

private:
    void addBlocks();
    QLayout* buildTables();
    QGroupBox* buildRangeFrame();
    QGroupBox* buildRelays();
    QGroupBox* buildCalibration();
    void calibrateChannel(SequenceRunner::Step& step, int channel);
    void waitForSignalToGo(SequenceRunner::Step& step, int channel, bool answered);

    PendingCommand* m_reset = nullptr;
    alarm_control::AutoCalibration* m_auto = nullptr;
};
