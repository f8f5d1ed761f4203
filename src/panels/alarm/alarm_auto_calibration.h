#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "link/exchange.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/commands/signal_wait.h"

class PanelWindow;
class QLabel;
class QPushButton;
class QWidget;

namespace alarm_control {

// The 201st read without the rated signal ends the run; the signal is there above this share of
// the range.
inline constexpr int kSignalTries = 201;
inline constexpr double kSignalPresent = 0.8;

// What the automatic calibration of a panel needs to know.
struct AutoCalibrationDesign {
    int lastChannel;
    // The rated signal is there above kSignalPresent of the value in this box.
    QString rangeBox;
    // The read of one channel, and the channel's value in an accepted reply.
    std::function<ExchangeRequest(int channel)> channelRead;
    std::function<std::optional<double>(const QByteArray& reply)> channelValue;
    // Calibrates a channel once its signal is there, and ends the step.
    std::function<void(SequenceRunner::Step& step, int channel)> calibrate;
};

// The automatic calibration of the rated value: from the channel typed in kFirstChannelBox up to
// the last one, it reads each channel until the operator's signal is there (the box shows the
// channel, the tries label the reads) and has the panel calibrate it. The poll pauses for the run
// and the command controls are held; a second press of the button stops it, as does closing the
// window. The end appends which channels passed, failed or were not run.
class AutoCalibration : public QObject {
    Q_OBJECT
public:
    // Makes its button (Command19) and tries label (Label12) in `parent`, for the panel to lay
    // out.
    AutoCalibration(PanelWindow& panel, QWidget* parent, AutoCalibrationDesign design);

    QPushButton* button() const { return m_button; }
    QLabel* triesLabel() const { return m_tries; }
    void toggle();

    // A wait on `channel`'s readings, each value read shown in the channel's box; the caller
    // says what it waits for.
    SignalWait channelWait(int channel) const;
    // The value the signal is measured against.
    double range() const;

private:
    void calibrateChannel(SequenceRunner::Step& step, int channel);
    void finished(const SequenceReport& report);

    PanelWindow& m_panel;
    QPushButton* m_button;
    QLabel* m_tries;
    AutoCalibrationDesign m_design;
    std::shared_ptr<void> m_hold; // the command controls, while a run goes on
};

} // namespace alarm_control
