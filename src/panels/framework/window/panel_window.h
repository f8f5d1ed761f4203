#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/exchange.h"
#include "panels/framework/check/check_verdict.h"
#include "panels/framework/commands/command_guard.h"
#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"
#include "panels/framework/window/panel_definition.h"

class Clock;
class CommandAnnouncer;
class EchoBox;
class ElapsedClock;
class HeldRequests;
class CalibrationRunner;
class PanelColumn;
class PanelReadings;
class PollSchedule;
class PortToggle;
class TickDisplay;
class QCheckBox;
class QPushButton;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SequenceRunner;
class StatusLine;
struct CalCommand;
struct Workbench;

// A channel selection button: it only writes its value into a command box.
struct ChannelButton {
    QString name;
    QString caption;
    QString value;
};

// The shared skeleton of a test panel: opening and closing, the read / debug modes, the poll
// tick, the elapsed-time clock, the send period, the counters, the debug echo box and the port
// toggle.
//
// How a panel is declared:
//  1. Derive from PanelWindow and pass a PanelDefinition: title, poll interval, counter layout,
//     mode word and the controls debug mode enables, port toggle, range boxes filled at opening,
//     and the poll blocks (ReadBlock: start, count, wait, length test, failure policy, counters,
//     and the Fields it shows: register, form, scale, display, target box).
//  2. In the constructor build the panel's own controls with the builders of panel_widgets.h
//     (every control named as the system names it), and place them on pageLayout() together
//     with the shared frames (modeFrame(), clockFrame(), counterFrame(), debugFrame(),
//     pointListFrames(), channelSelector()) in layouts. Calibration buttons come from
//     calibrationButton() with a CalCommand of calibration_catalog.h (frames whose bytes the
//     panel computes itself go through calibration()->send()); the particular of a block goes in
//     its onAccepted, and beforeTick() / afterTick() / modeEntered() take what belongs to the
//     whole tick or mode.
//  3. Every command goes out through submit(), which keeps the command controls (those a mode
//     enables) disabled until it has ended; a command of several steps holds them with
//     holdCommandControls(). Requests that must wait for the poll's reads go through
//     holdRequest() / fileRequest(); a command that must run with the poll stopped brackets
//     itself in suspendPolling() / resumePolling(); automatic multi-step procedures run on
//     sequences().
//  4. End the constructor with open(): the panel enters its first mode and starts polling.
// Closing the window (WA_DeleteOnClose) stops everything; exchanges still queued or waiting for
// the panel are dropped and never call back.
//
// The window holds the parts that do the work: its column of bar, page, command dock and foot
// (PanelColumn), when it polls (PollSchedule), what a tick shows (TickDisplay), the readings of
// a tick (PanelReadings), the command guard (CommandGuard), the outcome line (CommandAnnouncer)
// and the port toggle (PortToggle).
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow(Workbench& bench, PanelDefinition definition, QWidget* parent = nullptr);
    ~PanelWindow() override;

    const PanelDefinition& definition() const { return m_definition; }
    std::uint8_t address() const { return m_address; }
    // Retargets every later request of this panel (a panel with an address box).
    void setAddress(std::uint8_t address);

    // The mode whose option is selected, "" before open().
    QString currentMode() const { return m_mode; }
    bool isReading() const;
    // CheAutodata is there and ticked.
    bool autoChecking() const;
    int pollInterval() const;
    // As a typed send period sets it; 0 stops the ticks.
    void setPollInterval(int ms);
    bool tickRunning() const;
    // Selects a mode as if its option were clicked (refusals included).
    void selectMode(const QString& option);
    // One poll tick now, outside the timer (a "手动读数" button); the command controls stay
    // disabled until it has ended. Nothing while a tick is under way.
    void pollByHand();

    // Sends a command of this panel through the link's exchange: the panel's command controls
    // stay disabled from now until the command has ended (see CommandGuard), and its outcome is
    // announced under the caption of the button last pressed in the panel. The poll's own
    // reads do not go through here.
    void submit(const ExchangeRequest& request, Exchange::Callback done);
    // The caption the outcome of the next command carries, for a command that no button of
    // the panel started (a read at opening).
    void nameCommand(const QString& caption);
    // For a command of several exchanges, or one that waits before it sends: hold the command
    // controls for as long as a copy of the returned hold lives.
    CommandGuard::Hold holdCommandControls();
    bool commandUnderWay() const;

    // The automatic check's verdict on a box, for the readings of the running tick.
    void recordCheck(const CheckVerdict& verdict);
    // The line at the panel's foot: the last command's outcome, or why a click did nothing.
    StatusLine* statusLine() const { return m_status; }
    void sayWhyNot(const QString& reason);
    // A button the window carries although its module takes no command from it: a click says
    // so on the status line.
    QPushButton* inertButton(QWidget* parent, const QString& name, const QString& caption);

    EchoBox* echo() const { return m_echo; }
    Workbench& bench() const { return m_bench; }
    Clock* clock() const;
    Exchange* exchange() const;

    // The control of that name; nullptr for none and for an empty name (which findChild would
    // take as "any").
    template <typename T = QWidget> T* control(const QString& name) const {
        if (name.isEmpty()) {
            return nullptr;
        }
        if (T* known = qobject_cast<T*>(namedChild(name))) {
            return known;
        }
        return findChild<T*>(name);
    }
    // The numeric value at the start of a control's text (0 when there is none).
    double numberIn(const QString& name) const;
    QString textOf(const QString& name) const;
    void setTextOf(const QString& name, const QString& text);
    void setTextOf(QWidget* box, const QString& text);

    // Reads a counter caption as a number, adds `step` and writes it back.
    void bumpCounter(const QString& name, int step = 1);

    // A command that must not run under the poll pauses it; resume puts it back as it was
    // (never starts polling in a mode that does not read). Calls nest.
    void suspendPolling();
    void resumePolling();

    // Held requests: `kind` is declared once with its handler; fileRequest() marks it for the
    // next tick, which serves it after its reads.
    void holdRequest(const QString& kind, std::function<void(std::function<void()> done)> handler);
    void fileRequest(const QString& kind);
    HeldRequests* heldRequests() const { return m_held; }

    // The runner of this panel's automatic procedures; it stops with the window.
    SequenceRunner* sequences() const { return m_sequences; }
    CalibrationRunner* calibration() const { return m_calibration; }
    // What the floors above put on every panel when it opens (the readings bar: recording,
    // trend plot and test report), above its page. The program sets the maker once, before any
    // panel opens; without one a panel opens without the bar.
    using BarMaker = std::function<QWidget*(PanelWindow& panel)>;
    static void setBarMaker(BarMaker make);
    // The bar the maker made; nullptr without one.
    QWidget* bar() const { return m_bar; }

signals:
    // The end of every poll tick: what the window now shows.
    void polled(const PollReadings& readings);
    // A command (anything but the poll's reads) has ended.
    void commandDone(const CommandOutcome& outcome);
    // The automatic check has judged a box.
    void checked(const CheckVerdict& verdict);
    // The technician asked for the traffic log while the panel holds the main window disabled.
    void trafficLogRequested();

protected:
    // The layout of the panel's scrolling page, where it places its controls and frames.
    QVBoxLayout* pageLayout();
    // Frames of the shared controls, created on first use; the panel places them.
    QGroupBox* modeFrame();
    QGroupBox* clockFrame();
    QGroupBox* counterFrame();
    // A counter of the panel's own in the counter frame: its caption and a label from "0".
    QLabel* addCounter(const QString& caption, const QString& name);
    QGroupBox* debugFrame();
    // The debug box's grid, where the panel adds its command buttons (rows from 3 on).
    QGridLayout* debugGrid();
    // Fraline / Fravolt (and Fraphase) with ComCurren / ComVolt (/ Comphase); disabled.
    QWidget* pointListFrames(bool withItems, bool withPhase);
    // FraOrder: buttons that only fill `target` with their value.
    QGroupBox* channelSelector(const std::vector<ChannelButton>& buttons, int columns,
                               const QString& target = QStringLiteral("checkoutsendtxt"));
    // CheAutodata "执行自动检验数据": ticking it enables the point list frames, unticking
    // disables them; debug mode is refused while it is ticked. Built once, on first use.
    QCheckBox* autoCheckBox(QWidget* parent = nullptr);
    // A button that runs `command` (see calibration_catalog.h).
    QPushButton* calibrationButton(const CalCommand& command);
    void addBlock(ReadBlock block);

    // The window's foot under the scrolling page, for rows of commands that must stay in view
    // (the debug box goes there by itself when the panel puts it straight on its page).
    QVBoxLayout* commandDock();

    // Opening: modes, clock, ranges and the first poll. Call at the end of the constructor.
    void open();

    // Hooks for the particular.
    virtual void beforeTick() {}
    virtual void afterTick() {}
    virtual void modeEntered(const PanelMode& mode) { Q_UNUSED(mode); }

    void closeEvent(QCloseEvent* event) override;

private:
    void buildModes();
    void enterMode(const PanelMode& mode);
    void onOptionClicked(const QString& option);
    void onSendPeriodClicked();
    void resetCounters();
    const PanelMode* modeNamed(const QString& option) const;
    std::vector<QWidget*> commandControls() const;
    void stop();
    void trackCommandCaptions();
    void addBar();
    QWidget* buildFooter();
    // A lost line stops the poll and says so; the line back, the poll goes on.
    void onLineChanged();

    // The first child of that name, remembered: every poll looks up dozens of boxes by name,
    // and a search walks the whole window.
    QObject* namedChild(const QString& name) const;

    Workbench& m_bench;
    PanelDefinition m_definition;
    mutable QHash<QString, QPointer<QObject>> m_named;
    std::uint8_t m_address = 0;
    QString m_mode;
    PanelReadings* m_readings = nullptr;
    std::unique_ptr<TickDisplay> m_display;
    PollSchedule* m_schedule = nullptr;
    ElapsedClock* m_clock = nullptr;
    EchoBox* m_echo = nullptr;
    HeldRequests* m_held = nullptr;
    SequenceRunner* m_sequences = nullptr;
    CalibrationRunner* m_calibration = nullptr;
    CommandGuard* m_commands = nullptr;
    StatusLine* m_status = nullptr;
    CommandAnnouncer* m_announcer = nullptr;
    std::unique_ptr<PanelColumn> m_column;
    QWidget* m_bar = nullptr;
    QPushButton* m_reopen = nullptr;
    PortToggle* m_portToggle = nullptr;
    QGroupBox* m_modeFrame = nullptr;
    QGroupBox* m_clockFrame = nullptr;
    QGroupBox* m_counterFrame = nullptr;
    QGroupBox* m_debugFrame = nullptr;
    QGridLayout* m_debugGrid = nullptr;
};
