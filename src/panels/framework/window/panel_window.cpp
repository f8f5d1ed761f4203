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
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "link/clock.h"
#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/check/auto_check_rules.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/sequence_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/poll/elapsed_clock.h"
#include "panels/framework/poll/failure_marks.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/poll/panel_readings.h"
#include "panels/framework/poll/poll_timer.h"
#include "panels/framework/poll/send_period.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_page.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/selection_buttons.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/status_line.h"
#include "workbench/workbench.h"

using namespace panel_text;

namespace {

// An exchange counter, wide enough for a shift of the fastest polling (ten digits).
QLabel* counterLabel(QWidget* parent, const QString& name) {
    return widgets::tickingLabel(parent, name, QStringLiteral("0"), QStringLiteral("0000000000"));
}

const QString kReadOption = QStringLiteral("Option2");
const QString kDebugOption = QStringLiteral("Option1");
constexpr int kPortSettleMs = 50;
// The readings give way first: the command dock keeps the height of all its commands, up to a
// share of the screen that leaves the readings room.
void keepCommandDockWhole(PanelPage* dock) {
    const int whole = dock->widget()->sizeHint().height() + 2 * dock->frameWidth();
    const QScreen* shown = dock->screen();
    const int share = shown ? shown->availableGeometry().height() * 3 / 5 : whole;
    dock->setMinimumHeight(std::min(whole, share));
}

constexpr int kIllegalAddress = 2; // the Modbus exception for registers a module lacks

PanelWindow::BarMaker& barMaker() {
    static PanelWindow::BarMaker make;
    return make;
}

} // namespace

void PanelWindow::setBarMaker(BarMaker make) {
    barMaker() = std::move(make);
}

PanelWindow::PanelWindow(Workbench& bench, PanelDefinition definition, QWidget* parent)
    : QWidget(parent, Qt::Window), m_bench(bench), m_definition(std::move(definition)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(m_definition.name);
    setWindowTitle(m_definition.title);
    m_address = static_cast<std::uint8_t>(
        numfmt::parseInteger(bench.state->CurrentAddress, 0, 255).value_or(0));

    m_poll = new PollTimer(
        clock(),
        [this](PollTimer::Done done) {
            runTick([this, done = std::move(done)] { done(m_tickShowsFailure); });
        },
        this);
    m_poll->setInterval(m_definition.pollIntervalMs);
    m_held = new HeldRequests(this);
    m_tick = std::make_unique<PollTick>(m_definition.blocks, exchange(), clock(), m_held,
                                        static_cast<TickView&>(*this), this);
    m_sequences = new SequenceRunner(exchange(), clock(), this);
    m_calibration = new CalibrationRunner(this);
    m_readings = new PanelReadings(this);
    connect(m_sequences, &SequenceRunner::started, this, &PanelWindow::onProcedureStarted);
    connect(m_sequences, &SequenceRunner::itemStarted, this, &PanelWindow::onProcedureStep);
    connect(m_sequences, &SequenceRunner::exchanged, this, &PanelWindow::onProcedureExchange);
    connect(m_sequences, &SequenceRunner::ended, this, &PanelWindow::onProcedureEnded);
    m_commands = new CommandGuard([this] { return commandControls(); }, this);
    m_status = new StatusLine(this);
    m_reopen = widgets::button(this, QStringLiteral("CmdReopen"), kReopenPort);
    m_reopen->hide();
    connect(m_reopen, &QPushButton::clicked, this, [this] { m_bench.link->ensureOpen(); });
    connect(m_bench.link, &Link::stateChanged, this, &PanelWindow::onLineChanged);
    buildModes();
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
    return m_poll->interval();
}

void PanelWindow::setPollInterval(int ms) {
    m_poll->setInterval(ms);
}

bool PanelWindow::tickRunning() const {
    return m_poll->tickRunning() || m_tickByHand;
}

void PanelWindow::pollByHand() {
    if (tickRunning() || m_stopped) {
        return;
    }
    m_tickByHand = true;
    runTick([this, hold = holdCommandControls()] { m_tickByHand = false; });
}

void PanelWindow::submit(const ExchangeRequest& command, Exchange::Callback done) {
    ExchangeRequest request = command;
    if (request.source.isEmpty()) {
        request.source =
            m_commandCaption.isEmpty() ? requestCaption(request.frame) : m_commandCaption;
    }
    exchange()->submit(request, this,
                       [this, request, hold = m_commands->hold(),
                        done = std::move(done)](const ExchangeResult& result) {
                           announce(request, result);
                           done(result);
                       });
}

void PanelWindow::nameCommand(const QString& caption) {
    m_commandCaption = caption;
}

void PanelWindow::announce(const ExchangeRequest& request, const ExchangeResult& result) {
    const QString caption =
        m_commandCaption.isEmpty() ? requestCaption(request.frame) : m_commandCaption;
    const CommandOutcome outcome = CommandOutcome::of(caption, request, result);
    m_tickShowsFailure = m_tickShowsFailure || !outcome.succeeded();
    m_status->say(outcome.line(),
                  outcome.succeeded() ? StatusLine::Tone::Good : StatusLine::Tone::Bad);
    emit commandDone(outcome);
}

void PanelWindow::onProcedureStarted() {
    // A procedure runs under the caption of the button that started it, whatever is pressed
    // while it runs.
    m_procedureCaption = m_commandCaption.isEmpty() ? kProcedure : m_commandCaption;
    m_procedureFailure.clear();
    m_procedureStep.clear();
}

void PanelWindow::onProcedureStep(int index) {
    m_procedureStep = m_sequences->report().stepText(index);
    m_sequences->setSource(m_procedureCaption + QLatin1Char(' ') + m_procedureStep);
    m_status->say(m_procedureCaption + QStringLiteral(": ") + kProcedureRunning + m_procedureStep);
}

void PanelWindow::onProcedureExchange(const ExchangeRequest& request,
                                      const ExchangeResult& result) {
    const QString caption = m_procedureStep.isEmpty()
                                ? m_procedureCaption
                                : m_procedureCaption + QLatin1Char(' ') + m_procedureStep;
    const CommandOutcome outcome = CommandOutcome::of(caption, request, result);
    emit commandDone(outcome);
    // One exchange is one step's part: only a failure is worth a word before the end, and
    // nothing overwrites what the end said.
    if (!outcome.succeeded() && m_sequences->running()) {
        m_procedureFailure = outcome.result();
        m_status->say(m_procedureCaption + QStringLiteral(": ") + kProcedureRunning +
                          m_procedureStep + QStringLiteral("，") + m_procedureFailure,
                      StatusLine::Tone::Bad);
    }
}

void PanelWindow::onProcedureEnded(const SequenceReport& report) {
    const bool good = !report.cancelled && !report.failed();
    m_status->say(report.endLine(m_procedureCaption, m_procedureFailure),
                  good ? StatusLine::Tone::Good
                       : (report.failed() ? StatusLine::Tone::Bad : StatusLine::Tone::Plain));
}

void PanelWindow::trackCommandCaptions() {
    // pressed comes before clicked, so the caption is known before the click sends anything.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Recording, plot, report, the footer's buttons and the mode options send nothing to
        // the module.
        if ((m_bar && m_bar->isAncestorOf(button)) ||
            (m_footer && m_footer->isAncestorOf(button)) ||
            modeNamed(button->objectName()) != nullptr) {
            continue;
        }
        connect(button, &QAbstractButton::pressed, this,
                [this, button] { m_commandCaption = button->text(); });
    }
}

QWidget* PanelWindow::buildFooter() {
    auto* footer = new QWidget(this);
    m_footer = footer;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(4, 0, 4, 4);
    row->addWidget(m_status, 1);
    row->addWidget(m_reopen);
    QPushButton* traffic = widgets::button(footer, QStringLiteral("CmdTraffic"), kTrafficLog);
    connect(traffic, &QPushButton::clicked, this, &PanelWindow::trafficLogRequested);
    row->addWidget(traffic);
    return footer;
}

void PanelWindow::onLineChanged() {
    if (!m_definition.portToggle.isEmpty()) {
        setPortCaption();
    }
    const bool lost = m_bench.link->isLost();
    if (lost == m_lineLost) {
        return;
    }
    m_lineLost = lost;
    m_reopen->setVisible(lost);
    applyPolling();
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
    if (!m_dock) {
        pageLayout();
        // A page of its own: on a screen narrower than the commands they scroll sideways
        // rather than widen the window past the screen.
        auto* dock = new PanelPage(this);
        dock->setObjectName(QStringLiteral("CommandDock"));
        dock->pageLayout()->setContentsMargins(0, 0, 0, 0);
        m_dock = dock;
        auto* window = qobject_cast<QVBoxLayout*>(layout());
        window->insertWidget(window->indexOf(m_page) + 1, m_dock);
        window->setStretchFactor(m_page, 1);
    }
    return static_cast<PanelPage*>(m_dock)->pageLayout();
}

void PanelWindow::dockDebugFrame() {
    // The commands stay in view however tall the readings grow: a debug box the panel put
    // straight on its page goes to the window's foot, with the channel buttons beside it, and
    // where the screen is short the readings scroll instead.
    if (!m_debugFrame || !m_page || m_page->pageLayout()->indexOf(m_debugFrame) < 0) {
        return;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(m_debugFrame, 1);
    auto* channels = control<QGroupBox>(QStringLiteral("FraOrder"));
    if (channels && !m_debugFrame->isAncestorOf(channels) && !m_dock) {
        row->addWidget(channels, 0, Qt::AlignTop);
    }
    commandDock()->addLayout(row);
}

void PanelWindow::addBar() {
    if (!barMaker()) {
        return;
    }
    m_bar = barMaker()(*this);
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
        column->insertWidget(0, m_bar);
    }
}

void PanelWindow::recordCheck(const CheckVerdict& verdict) {
    m_readings->judge(verdict.box, verdict.passed);
    emit checked(verdict);
}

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
        combo->setCurrentText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    }
}

void PanelWindow::bumpCounter(const QString& name, int step) {
    if (auto* label = control<QLabel>(name)) {
        label->setText(QString::number(static_cast<qint64>(numberIn(name)) + step));
    }
}

void PanelWindow::suspendPolling() {
    ++m_suspended;
    applyPolling();
}

void PanelWindow::resumePolling() {
    m_suspended = std::max(0, m_suspended - 1);
    applyPolling();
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
    if (!m_page) {
        auto* window = new QVBoxLayout(this);
        window->setContentsMargins(0, 0, 0, 0);
        m_page = new PanelPage(this);
        window->addWidget(m_page);
        window->addWidget(buildFooter());
    }
    return m_page->pageLayout();
}

QGroupBox* PanelWindow::modeFrame() {
    if (m_modeFrame) {
        return m_modeFrame;
    }
    m_modeFrame = widgets::frame(this, QStringLiteral("Frame1"), kModeFrame);
    auto* column = new QVBoxLayout(m_modeFrame);
    for (const PanelMode& mode : m_definition.modes) {
        QRadioButton* option = widgets::option(m_modeFrame, mode.option, mode.caption);
        connect(option, &QRadioButton::clicked, this,
                [this, name = mode.option] { onOptionClicked(name); });
        column->addWidget(option);
    }
    if (!m_definition.portToggle.isEmpty()) {
        QPushButton* toggle = widgets::button(m_modeFrame, m_definition.portToggle, kClosePort);
        connect(toggle, &QPushButton::clicked, this, &PanelWindow::togglePort);
        column->addWidget(toggle);
    }
    return m_modeFrame;
}

QGroupBox* PanelWindow::clockFrame() {
    if (m_clockFrame) {
        return m_clockFrame;
    }
    m_clockFrame = widgets::frame(this, QStringLiteral("Frame2"), kClockFrame);
    auto* grid = new QGridLayout(m_clockFrame);
    QLabel* elapsed = widgets::tickingLabel(m_clockFrame, QStringLiteral("Label20"), kClockStart,
                                            QStringLiteral("000:00:00"));
    QPushButton* restart = widgets::button(m_clockFrame, QStringLiteral("Command1"), kRestartClock);
    QPushButton* stopClock = widgets::button(m_clockFrame, QStringLiteral("Command3"), kStopClock);
    QCheckBox* period = widgets::check(m_clockFrame, QStringLiteral("Check1"), kSendPeriod);
    QLineEdit* periodText =
        widgets::lineEdit(m_clockFrame, QStringLiteral("Text6"), kDefaultPeriod);
    grid->addWidget(elapsed, 0, 0, 1, 2);
    grid->addWidget(restart, 1, 0);
    grid->addWidget(stopClock, 1, 1);
    grid->addWidget(period, 2, 0);
    grid->addWidget(periodText, 2, 1);
    grid->addWidget(widgets::caption(m_clockFrame, kMilliseconds), 2, 2);
    // A wide side column would otherwise stretch one button and the period box across it.
    grid->setColumnStretch(3, 1);

    m_clock = new ElapsedClock(clock(), elapsed, this);
    connect(restart, &QPushButton::clicked, this, [this, restart, stopClock] {
        m_clock->zero();
        m_clock->setRunning(true);
        restart->setEnabled(false);
        stopClock->setEnabled(true);
    });
    connect(stopClock, &QPushButton::clicked, this, [this, restart, stopClock] {
        m_clock->setRunning(false);
        stopClock->setEnabled(false);
        restart->setEnabled(true);
    });
    connect(period, &QCheckBox::clicked, this, &PanelWindow::onSendPeriodClicked);
    return m_clockFrame;
}

QGroupBox* PanelWindow::counterFrame() {
    if (m_counterFrame) {
        return m_counterFrame;
    }
    m_counterFrame = widgets::frame(this, QStringLiteral("Frame5"), kCounterFrame);
    auto* grid = new QGridLayout(m_counterFrame);
    int row = 0;
    // "发送" counts the reads answered in full, not the requests sent: the tooltips say what
    // each counter counts, so 发送 0 beside a growing error count reads as what it is.
    auto addRow = [&](QLabel* caption, const QString& name, const QString& counts) {
        grid->addWidget(caption, row, 0);
        QLabel* counter = counterLabel(m_counterFrame, name);
        grid->addWidget(counter, row, 1);
        caption->setToolTip(counts);
        counter->setToolTip(counts);
        ++row;
    };
    if (m_definition.counters == CounterLayout::B) {
        addRow(widgets::label(m_counterFrame, QStringLiteral("Label17"), kExchangedB),
               QStringLiteral("Label16"), kCountsTicks);
        addRow(widgets::caption(m_counterFrame, kErrorsB), QStringLiteral("LabErr"),
               kCountsFailures);
    } else {
        addRow(widgets::caption(m_counterFrame, kSentA), QStringLiteral("LabTX"), kCountsAnswers);
        if (m_definition.counters == CounterLayout::A) {
            addRow(widgets::caption(m_counterFrame, kErrorsA), QStringLiteral("LabErr"),
                   kCountsFailures);
        }
    }
    if (m_definition.secondCounter) {
        addRow(widgets::caption(m_counterFrame, kSentA), QStringLiteral("Labtx1"), kCountsAnswers);
    }
    QPushButton* reset =
        widgets::button(m_counterFrame, QStringLiteral("Command9"), kResetCounters);
    grid->addWidget(reset, row, 0, 1, 2);
    QLabel* reason = widgets::label(m_counterFrame, QStringLiteral("LabErrReason"), QString());
    widgets::setTextColour(reason, Qt::red);
    grid->addWidget(reason, row + 1, 0, 1, 2);
    connect(reset, &QPushButton::clicked, this, &PanelWindow::resetCounters);
    return m_counterFrame;
}

QLabel* PanelWindow::addCounter(const QString& caption, const QString& name) {
    auto* grid = static_cast<QGridLayout*>(counterFrame()->layout());
    const int row = grid->rowCount();
    QLabel* counter = counterLabel(m_counterFrame, name);
    grid->addWidget(widgets::caption(m_counterFrame, caption), row, 0);
    grid->addWidget(counter, row, 1);
    return counter;
}

QGroupBox* PanelWindow::debugFrame() {
    if (m_debugFrame) {
        return m_debugFrame;
    }
    m_debugFrame = widgets::frame(this, QStringLiteral("Frame3"), kDebugFrame);
    m_debugGrid = new QGridLayout(m_debugFrame);
    auto* text = new QPlainTextEdit(m_debugFrame);
    text->setObjectName(QStringLiteral("Text4"));
    text->setReadOnly(true);
    text->setMinimumHeight(60);
    QLabel* count = widgets::label(m_debugFrame, QStringLiteral("Labfhzj"), QStringLiteral("0"));
    QPushButton* clearCount =
        widgets::button(m_debugFrame, QStringLiteral("Command6"), kClearByteCount);
    QPushButton* clearText =
        widgets::button(m_debugFrame, m_definition.clearEchoButton, kClearEcho);
    m_debugGrid->addWidget(widgets::caption(m_debugFrame, kEchoLabel), 0, 0);
    m_debugGrid->addWidget(text, 0, 1, 1, 5);
    m_debugGrid->addWidget(widgets::caption(m_debugFrame, kByteCountLabel), 1, 0);
    m_debugGrid->addWidget(count, 1, 1);
    m_debugGrid->addWidget(clearCount, 1, 2);
    m_debugGrid->addWidget(clearText, 1, 3);
    if (m_definition.commandBox) {
        m_debugGrid->addWidget(widgets::caption(m_debugFrame, kCommandBoxLabel), 2, 0);
        m_debugGrid->addWidget(widgets::lineEdit(m_debugFrame, QStringLiteral("checkoutsendtxt"),
                                                 m_definition.commandBoxText),
                               2, 1);
    }
    m_echo = new EchoBox(text, count, this);
    connect(clearCount, &QPushButton::clicked, this, [this] { m_echo->setByteCount(0); });
    connect(clearText, &QPushButton::clicked, this, [this] { m_echo->clear(); });
    return m_debugFrame;
}

QGridLayout* PanelWindow::debugGrid() {
    debugFrame();
    return m_debugGrid;
}

QWidget* PanelWindow::pointListFrames(bool withItems, bool withPhase) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    struct List {
        QString frame, title, list;
        const QStringList& items;
        int shown;
        bool percent;
    };
    const List lists[] = {
        {QStringLiteral("Fraline"), QStringLiteral("电流线性点"), QStringLiteral("ComCurren"),
         autocheck::kCurrentPoints, 6, true},
        {QStringLiteral("Fravolt"), QStringLiteral("电压线性点"), QStringLiteral("ComVolt"),
         autocheck::kVoltagePoints, 3, true},
        {QStringLiteral("Fraphase"), QStringLiteral("相位角测试点"), QStringLiteral("Comphase"),
         autocheck::kPhasePoints, 0, false},
    };
    for (const List& list : lists) {
        if (list.list == QStringLiteral("Comphase") && !withPhase) {
            continue;
        }
        QGroupBox* frame = widgets::frame(box, list.frame, list.title);
        auto* inner = new QHBoxLayout(frame);
        QComboBox* combo = widgets::combo(frame, list.list, withItems ? list.items : QStringList{});
        if (withItems) {
            combo->setCurrentIndex(list.shown);
        }
        inner->addWidget(combo);
        if (list.percent) {
            inner->addWidget(widgets::caption(frame, QStringLiteral("%")));
        }
        frame->setEnabled(false);
        row->addWidget(frame);
    }
    return box;
}

QGroupBox* PanelWindow::channelSelector(const std::vector<ChannelButton>& buttons, int columns,
                                        const QString& target) {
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
    connect(button, &QPushButton::clicked, this, [this, command] { m_calibration->run(command); });
    return button;
}

QPushButton* PanelWindow::inertButton(QWidget* parent, const QString& name,
                                      const QString& caption) {
    QPushButton* button = widgets::button(parent, name, caption);
    connect(button, &QPushButton::clicked, this, [this] { sayWhyNot(kNoCommandHere); });
    return button;
}

void PanelWindow::addBlock(ReadBlock block) {
    m_definition.blocks.push_back(std::move(block));
}

// ---- opening and modes

void PanelWindow::buildModes() {
    if (!m_definition.modes.empty() || m_definition.modeWord.isEmpty()) {
        return;
    }
    QStringList debug = m_definition.debugControls;
    if (!m_definition.portToggle.isEmpty() && !m_definition.portToggleInReadMode &&
        !debug.contains(m_definition.portToggle)) {
        debug << m_definition.portToggle;
    }
    m_definition.modes = {
        {kReadOption, kRead + m_definition.modeWord, true, {}},
        {kDebugOption, kDebug + m_definition.modeWord, false, debug},
    };
}

void PanelWindow::open() {
    addBar();
    for (const auto& [box, unit] : m_readings->measuredUnits()) {
        widgets::showUnit(box, unit);
    }
    dockDebugFrame();
    if (m_dock) {
        keepCommandDockWhole(static_cast<PanelPage*>(m_dock));
    }
    trackCommandCaptions();
    for (SelectionButtons* selection : findChildren<SelectionButtons*>()) {
        selection->attach();
    }
    // A line another panel closed is not left closed for this one.
    Link& link = *m_bench.link;
    if (!link.isOpen() && !link.isLost()) {
        link.ensureOpen();
    }
    m_lineLost = link.isLost();
    m_reopen->setVisible(m_lineLost);
    if (const qint64 busyMs = exchange()->busyForMs(); busyMs > 0) {
        m_status->say(kLineBusy.arg(std::max<qint64>(1, (busyMs + 500) / 1000)));
    }
    for (const QString& name : m_definition.neverEnabled) {
        if (QWidget* w = control(name)) {
            w->setEnabled(false);
        }
    }
    if (!m_definition.modes.empty()) {
        enterMode(m_definition.modes.front());
    } else {
        if (m_clock) {
            m_clock->setRunning(true);
        }
        applyPolling();
    }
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
    if (auto* button = control<QRadioButton>(option); button && button->isEnabled()) {
        button->setChecked(true);
    }
    onOptionClicked(option);
}

void PanelWindow::onOptionClicked(const QString& option) {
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
    for (const PanelMode& other : m_definition.modes) {
        for (const QString& name : other.enables) {
            m_commands->setEnabled(control(name), false);
        }
    }
    for (const QString& name : mode.enables) {
        m_commands->setEnabled(control(name), true);
    }
    if (auto* autoCheck = control<QCheckBox>(kAutoCheckBox)) {
        autoCheck->setEnabled(mode.reading);
    }
    if (m_clock) {
        m_clock->setRunning(mode.reading);
    }
    if (mode.reading && m_definition.readModeReopensPort && !m_bench.link->isOpen()) {
        m_bench.link->ensureOpen();
        setPortCaption();
    }
    applyPolling();
    modeEntered(mode);
}

void PanelWindow::applyPolling() {
    m_poll->setEnabled(!m_stopped && m_suspended == 0 && isReading() && !m_lineLost);
}

// ---- the poll tick

void PanelWindow::runTick(std::function<void()> done) {
    m_readings->beginTick();
    m_tickShowsFailure = false;
    m_tick->run(m_address, std::move(done));
}

void PanelWindow::tickStarts() {
    beforeTick();
    if (m_definition.clearEchoEachTick && m_echo) {
        m_echo->clear();
    }
}

void PanelWindow::blockSkipped(std::size_t index) {
    m_readings->blockSkipped(index);
}

void PanelWindow::blockSending(const ReadBlock& block) {
    if (block.clearEchoBefore && m_echo) {
        m_echo->clear();
    }
}

void PanelWindow::blockEnded(const BlockReply& reply, const ExchangeResult& result) {
    const ReadBlock& block = reply.block;
    m_tickShowsFailure = m_tickShowsFailure || !reply.accepted;
    m_readings->blockDone(static_cast<std::size_t>(reply.index), reply.accepted);
    if (reply.accepted) {
        if (block.onAccepted) {
            block.onAccepted(reply);
        }
        bumpCounter(block.successCounter);
    } else {
        markFailedBlock(*this, block);
        if (!block.silent) {
            if (m_echo) {
                if (block.appendFailText) {
                    m_echo->append(block.failText);
                } else {
                    m_echo->setText(block.failText);
                }
            }
            bumpCounter(block.failCounter);
        }
    }
    showBlockStatus(*this, block, reply.accepted);
    showPollState(block, result);
    if (block.onReply) {
        block.onReply(reply);
    }
}

void PanelWindow::showPollState(const ReadBlock& block, const ExchangeResult& result) {
    auto* counter = control<QLabel>(block.failCounter);
    auto* reason = control<QLabel>(QStringLiteral("LabErrReason"));
    if (!counter || !reason) {
        return;
    }
    if (result.verdict == Verdict::Accepted) {
        widgets::setTextColour(counter, Qt::black);
        if (!reason->text().isEmpty()) {
            reason->clear(); // even an empty label lays the window out again when cleared
        }
    } else if (!block.silent) {
        widgets::setTextColour(counter, Qt::red);
        ExchangeRequest read;
        read.awaited = block.awaitedBytes();
        QString why = CommandOutcome::of(QString(), read, result).result();
        // A module refuses registers it does not have: the panel is likely not its own.
        if (result.verdict == Verdict::Exception && result.exceptionCode == kIllegalAddress) {
            why += kNotThisModulesRegisters;
        }
        reason->setText(why);
    }
}

void PanelWindow::showFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly) {
    // The fields of a block share a few range boxes; each is read once per reply rather than
    // once per field.
    std::vector<std::pair<QString, double>> ranges;
    auto rangeIn = [this, &ranges](const QString& name) {
        if (name.isEmpty()) {
            return 0.0;
        }
        for (const auto& [known, value] : ranges) {
            if (known == name) {
                return value;
            }
        }
        return ranges.emplace_back(name, numberIn(name)).second;
    };
    for (const Field& field : block.fields) {
        if (stickyOnly && !field.sticky) {
            continue;
        }
        const auto value = decodeRegister(data, field.reg, field.form);
        if (!value) {
            continue;
        }
        QWidget* box = control(field.box);
        if (field.shown) {
            if (const auto text = field.shown(*value)) {
                setTextOf(box, *text);
            } else {
                continue;
            }
        } else {
            const double scaled =
                field.scale.apply(static_cast<double>(value->magnitude), rangeIn(field.range),
                                  rangeIn(field.secondRange));
            setTextOf(box, displayText(*value, scaled, field.display, field.decimals));
        }
        // A field may show a range the later fields are scaled by.
        std::erase_if(ranges, [&field](const auto& range) { return range.first == field.box; });
        if (block.blackOnSuccess && !stickyOnly && box) {
            widgets::setTextColour(box, Qt::black);
        }
    }
}

void PanelWindow::tickEnds() {
    if (m_definition.counters == CounterLayout::B) {
        bumpCounter(QStringLiteral("Label16"), m_definition.tickCount);
    }
    afterTick();
    emit polled(m_readings->take());
}

// ---- clock, counters, port

void PanelWindow::onSendPeriodClicked() {
    auto* period = control<QCheckBox>(QStringLiteral("Check1"));
    if (!period->isChecked()) {
        setTextOf(QStringLiteral("Text6"), QString::number(kUntickedSendPeriodMs));
        m_poll->setInterval(kUntickedSendPeriodMs);
        return;
    }
    const QString typed = textOf(QStringLiteral("Text6")).trimmed();
    // A text without a number would stop the poll while the panel still says it reads.
    if (!numfmt::leadingInteger(typed) && !typed.startsWith(QLatin1Char('.'))) {
        period->setChecked(false);
        sayWhyNot(kPeriodNotANumber.arg(typed));
        return;
    }
    const auto ms = sendPeriodMs(numberIn(QStringLiteral("Text6")));
    if (!ms) {
        period->setChecked(false);
        Prompter::instance().inform(kBadPeriod, kInputTitle, Prompter::Icon::Warning);
        return;
    }
    m_poll->setInterval(*ms);
    if (*ms == 0) {
        sayWhyNot(kPeriodStopsPolling);
    }
}

void PanelWindow::resetCounters() {
    setTextOf(QStringLiteral("LabErr"), QStringLiteral("0"));
    if (m_definition.resetErrorsOnly) {
        return;
    }
    for (const char* name : {"LabTX", "Label16", "Labtx1"}) {
        setTextOf(QLatin1String(name), QStringLiteral("0"));
    }
}

void PanelWindow::togglePort() {
    const bool closing = textOf(m_definition.portToggle) == kClosePort;
    auto apply = [this, closing] {
        if (closing) {
            m_bench.link->close();
        } else {
            m_bench.link->ensureOpen();
        }
        setPortCaption();
    };
    if (m_definition.portToggleStyle != PortToggleStyle::SwitchModeFirst) {
        apply();
        return;
    }
    // The panel's own debug or read option; a panel without it takes its first mode of the kind.
    const QString wanted = closing ? kDebugOption : kReadOption;
    const PanelMode* chosen = nullptr;
    for (const PanelMode& mode : m_definition.modes) {
        if (mode.reading != closing && (!chosen || mode.option == wanted)) {
            chosen = &mode;
        }
    }
    if (chosen) {
        selectMode(chosen->option);
    }
    clock()->after(kPortSettleMs, this, apply);
}

void PanelWindow::setPortCaption() {
    // The caption follows what the line really did: a port that failed to open stays "打开串口".
    const bool open = m_bench.link->isOpen();
    setTextOf(m_definition.portToggle, open ? kClosePort : kOpenPort);
    switch (m_definition.portToggleStyle) {
    case PortToggleStyle::Plain:
        break;
    case PortToggleStyle::GateReading:
        for (const QString& name : QStringList{kReadOption} + m_definition.portGated) {
            if (QWidget* gated = control(name)) {
                gated->setEnabled(open);
            }
        }
        break;
    case PortToggleStyle::SwitchModeFirst:
        for (const PanelMode& mode : m_definition.modes) {
            if (QWidget* option = control(mode.option)) {
                option->setEnabled(open);
            }
        }
        break;
    }
}

// ---- closing

void PanelWindow::closeEvent(QCloseEvent* event) {
    stop();
    QWidget::closeEvent(event);
}

void PanelWindow::stop() {
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    m_poll->setEnabled(false);
    if (m_clock) {
        m_clock->setRunning(false);
    }
    m_sequences->abandon();
    exchange()->dropRequestsOf(this);
}
