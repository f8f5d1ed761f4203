#pragma once

#include "panels/framework/commands/command_value.h"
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
    // One table's writes: a channel and a value box, the single write and the two groups of
    // twelve.
    struct TableWrites {
        QString frame;
        QString title;
        std::uint16_t base;
        QString channelBox;
        QString channelDefault;
        QString valueBox;
        QString valueDefault;
        CommandValue value;
        QString unit;
        QStringList buttons; // single, channels 1-12, channels 13-24
        int groupTimeoutsMs[2];
    };
    QGroupBox* buildTableWrites(const TableWrites& table);
    QGroupBox* buildRelays();
    QGroupBox* buildCalibration();
    void calibrateChannel(SequenceRunner::Step& step, int channel);
    void waitForSignalToGo(SequenceRunner::Step& step, int channel, bool answered);
    ExchangeRequest channelRead(int channel) const;
    void showChannel(int channel, const ExchangeResult& result);
    double range() const;

    PendingCommand* m_reset = nullptr;
    alarm_control::AutoCalibration* m_auto = nullptr;
};
