#pragma once

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QString;
class QWidget;
struct PanelDefinition;

// The widgets of the frames every panel shares, named as the system names them and laid out;
// the panel base wires what they do and the panel places them.
namespace shared_frames {

// Frame2: the elapsed-time clock with its restart and stop buttons, the send period.
struct ClockFrame {
    QGroupBox* frame;
    QLabel* elapsed;
    QPushButton* restart;
    QPushButton* stop;
    QCheckBox* period;
};
ClockFrame clockFrame(QWidget* parent);

// Frame5: the counters of the declared layout, the reset button and the line for the reason of
// the last failed read.
struct CounterFrame {
    QGroupBox* frame;
    QPushButton* reset;
};
CounterFrame counterFrame(QWidget* parent, const PanelDefinition& definition);
// A counter of the panel's own under the others: its caption and a label from "0".
QLabel* addCounter(QGroupBox* counters, const QString& caption, const QString& name);

// Frame3: the echo box and its byte count with their clear buttons, and the command box where
// the panel declares one.
struct DebugFrame {
    QGroupBox* frame;
    QGridLayout* grid;
    QPlainTextEdit* echo;
    QLabel* byteCount;
    QPushButton* clearCount;
    QPushButton* clearEcho;
};
DebugFrame debugFrame(QWidget* parent, const PanelDefinition& definition);

// Fraline / Fravolt (and Fraphase) with ComCurren / ComVolt (/ Comphase), disabled.
QWidget* pointListFrames(QWidget* parent, bool withItems, bool withPhase);

} // namespace shared_frames
