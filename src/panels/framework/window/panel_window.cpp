/*
 * Builds and runs the shared skeleton of a test panel from its PanelDefinition. The constructor
 * turns a bare mode word into read and debug modes and creates the worker objects: the column, the
 * held requests, the readings, the tick display, the poll schedule, the runners, the command
 * guard, the status line and the announcer. The shared frames are made on first request and cached
 * in members. open() must come last: it adds the bar, starts following button captions, opens the
 * line and enters the first mode, which sets the enabled command controls and tells the schedule
 * whether to read. Commands pass through submit(), which holds the guard until their callback
 * ends; stop() runs on close and again from the destructor, and returns at once when the schedule
 * is already stopped.
 */
#include "panels/framework/window/panel_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "link/clock.h"
#include "link/link.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/command_announcer.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/poll/elapsed_clock.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/poll/panel_readings.h"
#include "panels/framework/poll/poll_schedule.h"
#include "panels/framework/poll/send_period.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_column.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/port_toggle.h"
#include "panels/framework/window/selection_buttons.h"
#include "panels/framework/window/shared_frames.h"
#include "panels/framework/window/tick_display.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/status_line.h"
#include "workbench/workbench.h"

using namespace panel_text;

namespace {

// One maker shared by every window, kept in a function-local static. It stays empty until
// setBarMaker() fills it, and addBar() skips the bar while it is empty.
PanelWindow::BarMaker& barMaker() {
    static PanelWindow::BarMaker make;
    return make;
}

} // namespace

void PanelWindow::setBarMaker(BarMaker make) {
    barMaker() = std::move(make);
}

// Order matters here: buildModes() must fill m_definition.modes before isReading() is handed to
// the schedule and before modeFrame() lays out the options. When parseInteger yields no value for
// the bench's current address, the panel starts at address 0.
PanelWindow::PanelWindow(Workbench& bench, PanelDefinition definition, QWidget* parent)
    : QWidget(parent, Qt::Window), m_bench(bench), m_definition(std::move(definition)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(m_definition.name);
    setWindowTitle(m_definition.title);
    m_address = static_cast<std::uint8_t>(
        numfmt::parseInteger(bench.state->CurrentAddress, 0, 255).value_or(0));
    // m_mode is still "" at this point, so isReading() finds no mode and returns modes.empty(). A
    // panel with modes therefore starts its schedule not reading, and one without modes starts it
    // reading.
    buildModes();

    // buildFooter() places m_status and m_reopen, which are only created further down, so the
    // column receives a builder rather than a finished footer.
    m_column = std::make_unique<PanelColumn>(*this, [this] { return buildFooter(); });
    m_held = new HeldRequests(this);
    m_readings = new PanelReadings(this);
    // The hooks go through lambdas so that a derived panel's overrides of beforeTick() and
    // afterTick() are called at tick time. The end of each tick emits polled() with what the
    // window shows.
    m_display = std::make_unique<TickDisplay>(
        *this, *m_readings,
        TickDisplay::Hooks{[this] { beforeTick(); }, [this] { afterTick(); },
                           [this](const PollReadings& readings) { emit polled(readings); }});
    // The address is passed as a function, so setAddress() retargets the schedule's later reads
    // without rebuilding it.
    m_schedule = new PollSchedule(
        m_definition.blocks, exchange(), clock(), m_held, *m_display, [this] { return m_address; },
        isReading(), this);
    m_schedule->setInterval(m_definition.pollIntervalMs);
    m_sequences = new SequenceRunner(exchange(), clock(), this);
    m_calibration = new CalibrationRunner(this);
    // The guard gets a function instead of a list because most controls a mode enables are built
    // by the derived panel's constructor, which runs after this one.
    m_commands = new CommandGuard([this] { return commandControls(); }, this);
    m_status = new StatusLine(this);
    m_announcer = new CommandAnnouncer(m_status, m_sequences, this);
    connect(m_announcer, &CommandAnnouncer::commandDone, this, &PanelWindow::commandDone);
    // The reopen button stays hidden until the line is lost; onLineChanged() and open() show it.
    m_reopen = widgets::button(this, QStringLiteral("CmdReopen"), kReopenPort);
    m_reopen->hide();
    m_portToggle = new PortToggle(*this);
    connect(m_reopen, &QPushButton::clicked, this, [this] { m_bench.link->ensureOpen(); });
    connect(m_bench.link, &Link::stateChanged, this, &PanelWindow::onLineChanged);
    // These frames are only built when the definition asks for them. A later call from the panel
    // returns the same cached frame so that the panel can place it.
    if (!m_definition.modes.empty()) {
        modeFrame();
    }
    if (m_definition.clock) {
        clockFrame();
    }
    if (m_definition.counters != CounterLayout::None) {
        counterFrame();
    }
    if (m_definition.echoBox) {
        debugFrame();
    }
}

PanelWindow::~PanelWindow() {
    stop();
}

Clock* PanelWindow::clock() const {
    return m_bench.link->clock();
}

Exchange* PanelWindow::exchange() const {
    return m_bench.link->exchange();
}

bool PanelWindow::isReading() const {
    const PanelMode* mode = modeNamed(m_mode);
    return mode ? mode->reading : m_definition.modes.empty();
}

int PanelWindow::pollInterval() const {
    return m_schedule->interval();
}

void PanelWindow::setPollInterval(int ms) {
    m_schedule->setInterval(ms);
}

bool PanelWindow::tickRunning() const {
    return m_schedule->tickRunning();
}

void PanelWindow::pollByHand() {
    if (tickRunning() || m_schedule->stopped()) {
        return; // before the hold: a refused tick leaves the controls as they are
    }
    // The empty callback exists only to own a copy of the hold, so the command controls stay
    // disabled until runByHand() lets go of the callback.
    m_schedule->runByHand([hold = holdCommandControls()] {});
}

// The request is copied so that an empty source can take the announcer's caption for its frame.
// The callback captures a hold, so the guard stays busy from submission until the callback is
// gone. A failed outcome is reported to the schedule before the caller's done() runs. Passing this
// as the owner is what lets stop() drop the panel's queued requests.
void PanelWindow::submit(const ExchangeRequest& command, Exchange::Callback done) {
    ExchangeRequest request = command;
    if (request.source.isEmpty()) {
        request.source = m_announcer->captionFor(request.frame);
    }
    exchange()->submit(request, this,
                       [this, request, hold = m_commands->hold(),
                        done = std::move(done)](const ExchangeResult& result) {
                           if (!m_announcer->announce(request, result).succeeded()) {
                               m_schedule->noteFailedCommand();
                           }
                           done(result);
                       });
}

void PanelWindow::nameCommand(const QString& caption) {
    m_announcer->nameCommand(caption);
}

// Runs from open(), after the bar and the footer exist, so their buttons can be excluded. The
// modeNamed() test skips the mode radio buttons by their objectName.
void PanelWindow::trackCommandCaptions() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Recording, plot, report, the footer's buttons and the mode options send nothing to
        // the module.
        if ((m_bar && m_bar->isAncestorOf(button)) ||
            (m_column->foot() && m_column->foot()->isAncestorOf(button)) ||
            modeNamed(button->objectName()) != nullptr) {
            continue;
        }
        m_announcer->follow(button);
    }
}

QWidget* PanelWindow::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(4, 0, 4, 4);
    row->addWidget(m_status, 1);
    row->addWidget(m_reopen);
    QPushButton* traffic = widgets::button(footer, QStringLiteral("CmdTraffic"), kTrafficLog);
    connect(traffic, &QPushButton::clicked, this, &PanelWindow::trafficLogRequested);
    row->addWidget(traffic);
    return footer;
}

// The port toggle is refreshed on every state change. The rest runs only when lost flips, so a
// state change that keeps the line lost (or keeps it up) does not repeat the status message.
void PanelWindow::onLineChanged() {
    if (!m_definition.portToggle.isEmpty()) {
        m_portToggle->showLineState();
    }
    const bool lost = m_bench.link->isLost();
    if (lost == m_schedule->lineLost()) {
        return;
    }
    m_reopen->setVisible(lost);
    m_schedule->setLineLost(lost);
    const QString port = m_bench.link->settings().portName;
    m_status->say(lost ? kLineLost.arg(port) : kLineBack.arg(port),
                  lost ? StatusLine::Tone::Bad : StatusLine::Tone::Good);
}

void PanelWindow::sayWhyNot(const QString& reason) {
    m_status->say(reason);
}

CommandGuard::Hold PanelWindow::holdCommandControls() {
    return m_commands->hold();
}

bool PanelWindow::commandUnderWay() const {
    return m_commands->busy();
}

// Collects the union of the enables lists of all modes. A control named by two modes appears once,
// and names with no control are skipped.
std::vector<QWidget*> PanelWindow::commandControls() const {
    std::vector<QWidget*> controls;
    for (const PanelMode& mode : m_definition.modes) {
        for (const QString& name : mode.enables) {
            QWidget* w = control(name);
            if (w && std::find(controls.begin(), controls.end(), w) == controls.end()) {
                controls.push_back(w);
            }
        }
    }
    return controls;
}

QVBoxLayout* PanelWindow::commandDock() {
    return m_column->commandDock();
}

void PanelWindow::addBar() {
    if (!barMaker()) {
        return;
    }
    m_bar = barMaker()(*this);
    m_column->putOnTop(m_bar);
}

void PanelWindow::recordCheck(const CheckVerdict& verdict) {
    m_readings->judge(verdict.box, verdict.passed);
    emit checked(verdict);
}

// A cached entry is used only while its QPointer is still alive and the object still carries that
// name. Otherwise findChild searches again. Misses are not cached: a box looked up before the
// panel created it is found on the first call after it exists.
QObject* PanelWindow::namedChild(const QString& name) const {
    const QPointer<QObject> known = m_named.value(name);
    if (known && known->objectName() == name) {
        return known;
    }
    QObject* found = findChild<QObject*>(name);
    if (found) {
        m_named.insert(name, found);
    }
    return found;
}

double PanelWindow::numberIn(const QString& name) const {
    return numfmt::leadingNumber(textOf(name));
}

QString PanelWindow::textOf(const QString& name) const {
    return widgets::shownText(control(name));
}

void PanelWindow::setTextOf(const QString& name, const QString& text) {
    setTextOf(control(name), text);
}

void PanelWindow::setTextOf(QWidget* w, const QString& text) {
    // A box is written only when its text changes: every poll rewrites dozens of boxes, and
    // laying out and repainting the same text again is most of what polling costs.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (plain->toPlainText() != text) {
            plain->setPlainText(text);
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != text) {
            label->setText(text);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Combos and buttons are written without comparing, since they are not among the many
        // boxes each poll rewrites.
        combo->setCurrentText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    }
}

// The leading number is truncated to an integer before stepping: a caption "12" with step 1
// becomes "13", and a caption with no leading number becomes "1". Only labels are bumped; other
// controls of that name are left as they are.
void PanelWindow::bumpCounter(const QString& name, int step) {
    if (auto* label = control<QLabel>(name)) {
        label->setText(QString::number(static_cast<qint64>(numberIn(name)) + step));
    }
}

void PanelWindow::suspendPolling() {
    m_schedule->suspend();
}

void PanelWindow::resumePolling() {
    m_schedule->resume();
}

void PanelWindow::holdRequest(const QString& kind,
                              std::function<void(std::function<void()> done)> handler) {
    m_held->declare(kind, std::move(handler));
}

void PanelWindow::fileRequest(const QString& kind) {
    m_held->file(kind);
}

// ---- the shared frames

QVBoxLayout* PanelWindow::pageLayout() {
    return m_column->pageLayout();
}

QGroupBox* PanelWindow::modeFrame() {
    if (m_modeFrame) {
        return m_modeFrame;
    }
    // The frame is named "Frame1"; each option carries its mode's option name, which is how
    // modeNamed() and enterMode() find it again. The lambda captures the name by value.
    m_modeFrame = widgets::frame(this, QStringLiteral("Frame1"), kModeFrame);
    auto* column = new QVBoxLayout(m_modeFrame);
    for (const PanelMode& mode : m_definition.modes) {
        QRadioButton* option = widgets::option(m_modeFrame, mode.option, mode.caption);
        connect(option, &QRadioButton::clicked, this,
                [this, name = mode.option] { onOptionClicked(name); });
        column->addWidget(option);
    }
    // The port toggle sits under the options and is wired to PortToggle::toggle.
    if (!m_definition.portToggle.isEmpty()) {
        QPushButton* toggle = widgets::button(m_modeFrame, m_definition.portToggle, kClosePort);
        connect(toggle, &QPushButton::clicked, m_portToggle, &PortToggle::toggle);
        column->addWidget(toggle);
    }
    return m_modeFrame;
}

QGroupBox* PanelWindow::clockFrame() {
    if (m_clockFrame) {
        return m_clockFrame;
    }
    const shared_frames::ClockFrame built = shared_frames::clockFrame(this);
    m_clockFrame = built.frame;
    m_clock = new ElapsedClock(clock(), built.elapsed, this);
    // Restart zeroes the clock and runs it; stop halts it. Each swaps which of the two buttons is
    // enabled, so only one of them can be pressed at a time.
    connect(built.restart, &QPushButton::clicked, this, [this, built] {
        m_clock->zero();
        m_clock->setRunning(true);
        built.restart->setEnabled(false);
        built.stop->setEnabled(true);
    });
    connect(built.stop, &QPushButton::clicked, this, [this, built] {
        m_clock->setRunning(false);
        built.stop->setEnabled(false);
        built.restart->setEnabled(true);
    });
    connect(built.period, &QCheckBox::clicked, this, &PanelWindow::onSendPeriodClicked);
    return m_clockFrame;
}

QGroupBox* PanelWindow::counterFrame() {
    if (m_counterFrame) {
        return m_counterFrame;
    }
    const shared_frames::CounterFrame built = shared_frames::counterFrame(this, m_definition);
    m_counterFrame = built.frame;
    connect(built.reset, &QPushButton::clicked, this, &PanelWindow::resetCounters);
    return m_counterFrame;
}

QLabel* PanelWindow::addCounter(const QString& caption, const QString& name) {
    // counterFrame() builds the frame on first use, so a counter can be added before the panel
    // asks for the frame.
    return shared_frames::addCounter(counterFrame(), caption, name);
}

QGroupBox* PanelWindow::debugFrame() {
    if (m_debugFrame) {
        return m_debugFrame;
    }
    const shared_frames::DebugFrame built = shared_frames::debugFrame(this, m_definition);
    m_debugFrame = built.frame;
    m_debugGrid = built.grid;
    m_echo = new EchoBox(built.echo, built.byteCount, this);
    connect(built.clearCount, &QPushButton::clicked, this, [this] { m_echo->setByteCount(0); });
    connect(built.clearEcho, &QPushButton::clicked, this, [this] { m_echo->clear(); });
    return m_debugFrame;
}

QGridLayout* PanelWindow::debugGrid() {
    // Called for its side effect: it ensures m_debugGrid has been built.
    debugFrame();
    return m_debugGrid;
}

QWidget* PanelWindow::pointListFrames(bool withItems, bool withPhase) {
    return shared_frames::pointListFrames(this, withItems, withPhase);
}

QGroupBox* PanelWindow::channelSelector(const std::vector<ChannelButton>& buttons, int columns,
                                        const QString& target) {
    // The frame is named "FraOrder", which open() hands to the column's settle(). The buttons fill
    // the grid row by row: with columns 4, button 5 lands at row 1, column 1.
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraOrder"), kChannelFrame);
    auto* grid = new QGridLayout(frame);
    auto* selection = new SelectionButtons(this, target);
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const ChannelButton& b = buttons[static_cast<std::size_t>(i)];
        QPushButton* button = widgets::button(frame, b.name, b.caption);
        grid->addWidget(button, i / columns, i % columns);
        selection->add(button, b.value);
    }
    return frame;
}

QCheckBox* PanelWindow::autoCheckBox(QWidget* parent) {
    // Built only once; a second call returns the existing box whatever parent it is given. Ticking
    // it enables whichever of the three point list frames exist, and unticking disables them.
    if (auto* existing = control<QCheckBox>(kAutoCheckBox)) {
        return existing;
    }
    QCheckBox* box = widgets::check(parent ? parent : this, kAutoCheckBox, kAutoCheck);
    connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
        for (const char* frame : {"Fraline", "Fravolt", "Fraphase"}) {
            if (QWidget* w = control(QLatin1String(frame))) {
                w->setEnabled(ticked);
            }
        }
    });
    return box;
}

bool PanelWindow::autoChecking() const {
    auto* box = control<QCheckBox>(kAutoCheckBox);
    return box && box->isChecked();
}

void PanelWindow::setAddress(std::uint8_t address) {
    m_address = address;
}

QPushButton* PanelWindow::calibrationButton(const CalCommand& command) {
    QPushButton* button = widgets::button(this, command.button, command.caption);
    // The command is captured by value, so the button still runs it after the caller's CalCommand
    // is gone.
    connect(button, &QPushButton::clicked, this, [this, command] { m_calibration->run(command); });
    return button;
}

QPushButton* PanelWindow::inertButton(QWidget* parent, const QString& name,
                                      const QString& caption) {
    QPushButton* button = widgets::button(parent, name, caption);
    // A click sends nothing and only explains on the status line why nothing was sent.
    connect(button, &QPushButton::clicked, this, [this] { sayWhyNot(kNoCommandHere); });
    return button;
}

void PanelWindow::addBlock(ReadBlock block) {
    m_definition.blocks.push_back(std::move(block));
}

// ---- opening and modes

void PanelWindow::buildModes() {
    // Modes are generated only when the definition declares none but gives a mode word. The read
    // mode comes first, so open() enters it, and it enables nothing. The debug mode enables the
    // debug controls, plus the port toggle unless that toggle is meant to work in read mode; a
    // duplicate name is not added twice.
    if (!m_definition.modes.empty() || m_definition.modeWord.isEmpty()) {
        return;
    }
    QStringList debug = m_definition.debugControls;
    if (!m_definition.portToggle.isEmpty() && !m_definition.portToggleInReadMode &&
        !debug.contains(m_definition.portToggle)) {
        debug << m_definition.portToggle;
    }
    m_definition.modes = {
        {PanelMode::kReadOption, kRead + m_definition.modeWord, true, {}},
        {PanelMode::kDebugOption, kDebug + m_definition.modeWord, false, debug},
    };
}

// The order matters: the bar has to exist before trackCommandCaptions() can skip its buttons, and
// the units and settle() follow the controls the panel built in its constructor.
void PanelWindow::open() {
    addBar();
    for (const auto& [box, unit] : m_readings->measuredUnits()) {
        widgets::showUnit(box, unit);
    }
    m_column->settle(m_debugFrame, control<QGroupBox>(QStringLiteral("FraOrder")));
    trackCommandCaptions();
    for (SelectionButtons* selection : findChildren<SelectionButtons*>()) {
        selection->attach();
    }
    // A line another panel closed is not left closed for this one.
    Link& link = *m_bench.link;
    if (!link.isOpen() && !link.isLost()) {
        link.ensureOpen();
    }
    m_reopen->setVisible(link.isLost());
    m_schedule->setLineLost(link.isLost());
    // The wait is rounded to the nearest second, with a minimum of one. 1400 ms shows 1, 1600 ms
    // shows 2, and 200 ms gives 0, which is raised to 1.
    if (const qint64 busyMs = exchange()->busyForMs(); busyMs > 0) {
        m_status->say(kLineBusy.arg(std::max<qint64>(1, (busyMs + 500) / 1000)));
    }
    // These controls are disabled once at opening. For the rest of the window's life, the mode's
    // enables govern the other controls.
    for (const QString& name : m_definition.neverEnabled) {
        if (QWidget* w = control(name)) {
            w->setEnabled(false);
        }
    }
    // With no modes, the clock runs and the schedule reads from opening on, since no mode can stop
    // it.
    if (!m_definition.modes.empty()) {
        enterMode(m_definition.modes.front());
    } else {
        if (m_clock) {
            m_clock->setRunning(true);
        }
        m_schedule->setReading(true);
    }
    // The range boxes are filled once from the bench state at opening; later changes to that state
    // are not followed.
    if (!m_definition.voltageRangeBox.isEmpty()) {
        setTextOf(m_definition.voltageRangeBox, QString::number(m_bench.state->VoltageRange));
    }
    if (!m_definition.currentRangeBox.isEmpty()) {
        setTextOf(m_definition.currentRangeBox, QString::number(m_bench.state->CurrentRange));
    }
}

const PanelMode* PanelWindow::modeNamed(const QString& option) const {
    for (const PanelMode& mode : m_definition.modes) {
        if (mode.option == option) {
            return &mode;
        }
    }
    return nullptr;
}

void PanelWindow::selectMode(const QString& option) {
    // The option is checked only when it is enabled, but the click handler runs either way, so the
    // refusals in onOptionClicked() still apply.
    if (auto* button = control<QRadioButton>(option); button && button->isEnabled()) {
        button->setChecked(true);
    }
    onOptionClicked(option);
}

void PanelWindow::onOptionClicked(const QString& option) {
    // An unknown option does nothing. A non-reading mode chosen while the auto-check is ticked is
    // refused: the panel returns to the first mode and tells the technician why.
    const PanelMode* mode = modeNamed(option);
    if (!mode) {
        return;
    }
    auto* autoCheck = control<QCheckBox>(kAutoCheckBox);
    if (!mode->reading && autoCheck && autoCheck->isChecked()) {
        enterMode(m_definition.modes.front());
        Prompter::instance().inform(kAutoCheckBlocksDebug, kNoticeTitle);
        return;
    }
    enterMode(*mode);
}

void PanelWindow::enterMode(const PanelMode& mode) {
    m_mode = mode.option;
    if (auto* option = control<QRadioButton>(mode.option)) {
        option->setChecked(true);
    }
    // First every control that any mode enables is disabled, then the ones this mode lists are
    // enabled. A control listed by two modes therefore ends up enabled whenever either of them is
    // current.
    for (const PanelMode& other : m_definition.modes) {
        for (const QString& name : other.enables) {
            m_commands->setEnabled(control(name), false);
        }
    }
    for (const QString& name : mode.enables) {
        m_commands->setEnabled(control(name), true);
    }
    // The auto-check box can only be used in a reading mode, which pairs with the refusal in
    // onOptionClicked().
    if (auto* autoCheck = control<QCheckBox>(kAutoCheckBox)) {
        autoCheck->setEnabled(mode.reading);
    }
    if (m_clock) {
        m_clock->setRunning(mode.reading);
    }
    // Reopening on entry to read mode happens only when the definition asks for it and the line is
    // closed. The port toggle is then redrawn to match.
    if (mode.reading && m_definition.readModeReopensPort && !m_bench.link->isOpen()) {
        m_bench.link->ensureOpen();
        m_portToggle->showLineState();
    }
    m_schedule->setReading(mode.reading);
    modeEntered(mode);
}

// ---- clock and counters

void PanelWindow::onSendPeriodClicked() {
    // An unticked box restores the fixed period, both in "Text6" and in the schedule. A ticked box
    // applies the typed period; if the text is refused, the box is unticked again and the schedule
    // keeps its interval.
    auto* period = control<QCheckBox>(QStringLiteral("Check1"));
    if (!period->isChecked()) {
        setTextOf(QStringLiteral("Text6"), QString::number(kUntickedSendPeriodMs));
        m_schedule->setInterval(kUntickedSendPeriodMs);
        return;
    }
    const QString typed = textOf(QStringLiteral("Text6"));
    const TypedSendPeriod chosen = typedSendPeriod(typed);
    switch (chosen.refusal) {
    case TypedSendPeriod::Refusal::NotANumber:
        period->setChecked(false);
        sayWhyNot(kPeriodNotANumber.arg(typed.trimmed()));
        return;
    case TypedSendPeriod::Refusal::OutOfRange:
        period->setChecked(false);
        Prompter::instance().inform(kBadPeriod, kInputTitle, Prompter::Icon::Warning);
        return;
    case TypedSendPeriod::Refusal::None:
        break;
    }
    m_schedule->setInterval(chosen.ms);
    // Per setPollInterval(), a period of 0 stops the ticks, so the status line says that polling
    // has stopped.
    if (chosen.ms == 0) {
        sayWhyNot(kPeriodStopsPolling);
    }
}

void PanelWindow::resetCounters() {
    // The error counter is always cleared. The three transfer counters are cleared only when the
    // definition does not limit the reset to errors.
    setTextOf(QStringLiteral("LabErr"), QStringLiteral("0"));
    if (m_definition.resetErrorsOnly) {
        return;
    }
    for (const char* name : {"LabTX", "Label16", "Labtx1"}) {
        setTextOf(QLatin1String(name), QStringLiteral("0"));
    }
}

// ---- closing

void PanelWindow::closeEvent(QCloseEvent* event) {
    // stop() runs before the base handler; with WA_DeleteOnClose the destructor then calls stop()
    // again, and that second call returns at once.
    stop();
    QWidget::closeEvent(event);
}

void PanelWindow::stop() {
    // The schedule's stopped flag makes stop() idempotent. It halts the schedule, the clock and
    // the sequences, then drops every exchange this window still has queued.
    if (m_schedule->stopped()) {
        return;
    }
    m_schedule->stop();
    if (m_clock) {
        m_clock->setRunning(false);
    }
    m_sequences->abandon();
    exchange()->dropRequestsOf(this);
}
