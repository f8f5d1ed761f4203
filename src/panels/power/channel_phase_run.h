#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <variant>

#include "panels/framework/commands/command_guard.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/decoding/phase_code.h"

class PanelWindow;

// The automatic phase calibration of a power module's single-phase channels: each channel in
// turn gets the code of the power factor its source gives, or is skipped for the reason the
// source gives, one second apart. The other command controls wait, the run's button becomes its
// stop button, and read mode or closing the window stop it too. The end tells which channels
// were done, skipped or did not answer.
struct ChannelPhaseRunDesign {
    int channels = 12;
    PhaseCodeRule rule;
    QString button;
    QString caption;
    QString stopCaption;
    bool pauseAfterSkip = false; // also wait a second after a channel that was not sent
};

class ChannelPhaseRun : public QObject {
    Q_OBJECT
public:
    // Channel k's power factor (k from 1), or why it is skipped.
    using Source = std::function<std::variant<double, QString>(int channel)>;

    ChannelPhaseRun(PanelWindow* panel, ChannelPhaseRunDesign design, Source source);

    bool running() const;
    void start();
    void stop();

private:
    void calibrateChannel(SequenceRunner::Step& step);
    void finished(const SequenceReport& report);

    PanelWindow* m_panel;
    ChannelPhaseRunDesign m_design;
    Source m_source;
    CommandGuard::Hold m_hold;
};
