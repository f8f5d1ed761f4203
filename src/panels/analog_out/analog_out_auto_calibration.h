#pragma once

#include <QString>
#include <functional>
#include <map>

#include "panels/framework/commands/sequence_runner.h"

class PanelWindow;

// The automatic calibration of the ten analog outputs, on the panel's sequence runner with the
// poll paused: pass after pass the technician names a channel and the output measured on it, and
// the channel gets the calibration value that corrects it. A channel of 10 or more is the last
// pass; Cancel in either box ends the calibration; every channel three times over at the most.
// The echo box ends with which channels took their value.
class AnalogOutAutoCalibration {
public:
    // `defaultValue` gives the full-scale value of the type in force, which picks the formula.
    AnalogOutAutoCalibration(PanelWindow& panel, std::function<int()> defaultValue);

    void start();
    // The window is going: the end of a calibration it cancels is no longer shown.
    void windowClosing() { m_closing = true; }

private:
    void pass(SequenceRunner::Step& step);
    void endPass(SequenceRunner::Step& step, qint64 channel);
    void finish(const SequenceReport& passes);

    PanelWindow& m_panel;
    std::function<int()> m_defaultValue;
    // The texts the next pass offers.
    QString m_channelText;
    QString m_measuredText;
    std::map<int, ItemOutcome> m_outcomes; // by channel
    bool m_ended = false;                  // by the channel entered, not by a cancel
    bool m_closing = false;
};
