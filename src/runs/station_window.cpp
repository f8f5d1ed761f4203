/*
 * Runs the production-test station. startModule loads and checks the chosen plan, parses the
 * address and reads the identification registers there. If the answer's model is covered by the
 * plan, runOn opens the module's panel and hands plan, panel and record writer to a PlanRunner,
 * whose step, judgement and finish signals fill the step list, readings table and verdict label.
 * While a module runs, StationPrompts is the installed prompter and setIdle locks plan, address
 * and start. onFinished returns focus to the serial box so the next Enter starts the next module.
 */
#include "runs/station_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "discovery/identification.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/standard_requests.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_window.h"
#include "panels/readings/readings_bar.h"
#include "records/record_writer.h"
#include "records/store_settings.h"
#include "runs/plan_runner.h"
#include "runs/run_texts.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"

namespace runs {

namespace {

const QString kStationTitle = QStringLiteral("生产测试");
const QString kPlanCaption = QStringLiteral("测试计划:");
const QString kSerialCaption = QStringLiteral("序列号:");
const QString kOperatorCaption = QStringLiteral("操作员:");
const QString kStationAddressCaption = QStringLiteral("地址:");
const QString kStart = QStringLiteral("开始");
const QString kNext = QStringLiteral("下一个 (Enter)");
const QString kAbort = QStringLiteral("中止");
const QString kStepsTitle = QStringLiteral("测试步骤");
const QString kReadingsTitle = QStringLiteral("判定的读数");
const QStringList kStepColumns = {QStringLiteral("步骤"), QStringLiteral("结果"),
                                  QStringLiteral("说明")};
// The five headers follow the order of the five cells onJudged builds, and the last of them, the
// verdict, is the one it colours.
const QStringList kReadingColumns = {QStringLiteral("读数"), QStringLiteral("显示"),
                                     QStringLiteral("标称"), QStringLiteral("容差"),
                                     QStringLiteral("判定")};
const QString kNoPlan = QStringLiteral("请选择测试计划");
const QString kStationBadAddress = QStringLiteral("地址须为 0 到 255 的整数");
const QString kIdentifying = QStringLiteral("正在识别地址 %1 的模块…");
const QString kNoAnswer = QStringLiteral("地址 %1 没有应答，请检查接线后重试");
const QString kNotCovered = QStringLiteral("地址 %1 的模块型号为 %2，不在计划“%3”的型号之中");
const QString kTesting = QStringLiteral("正在测试: 地址 %1, 型号 %2, 序列号 %3");
const QString kRunningMark = QStringLiteral("▶");
const QString kPass = QStringLiteral("PASS");
const QString kFail = QStringLiteral("FAIL");
const QString kAborted = QStringLiteral("中止");
const QString kWaiting = QStringLiteral("—");
const QString kReady = QStringLiteral("待测");
const QString kNextHint = QStringLiteral("扫描或输入下一个序列号，按 Enter 开始");

// Operator prompts are read from a step away: large text and large buttons.
const QString kStyle = QStringLiteral(
    "QMessageBox QLabel { font-size: 20pt; }"
    "QMessageBox QPushButton { font-size: 16pt; min-width: 140px; min-height: 48px; }");

// While a module runs, the plan's own prompts open over the station in large type; every other
// message, and every prompt where the prompter in place is not the dialogs (a test's script),
// goes to the prompter that was in place.
class StationPrompts : public Prompter {
public:
    // Installs itself as the prompter and puts back the one it found on destruction, so its
    // lifetime bounds the large-type prompts. It is made in runOn and released in onFinished and
    // closeEvent.
    explicit StationPrompts(QWidget* station)
        : m_station(station), m_previous(&Prompter::instance()) {
        Prompter::install(this);
    }
    ~StationPrompts() override { Prompter::install(m_previous); }

    Answer ask(const Prompt& prompt) override {
        // Only an OK/Cancel prompt whose title begins with the run prompt title is shown here, and
        // only while the previous prompter is the dialog one. Everything else passes through
        // unchanged, including every prompt while a scripted prompter is installed.
        if (!prompt.title.startsWith(run_text::kPromptTitle) ||
            prompt.buttons != Buttons::OkCancel || !dynamic_cast<DialogPrompter*>(m_previous)) {
            return m_previous->ask(prompt);
        }
        // Parented to the station, so the station's style sheet, whose QMessageBox rules set the
        // large fonts and buttons, applies to this box.
        QMessageBox box(QMessageBox::Information, prompt.title, prompt.text,
                        QMessageBox::Ok | QMessageBox::Cancel, m_station);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        // Enter confirms and Escape cancels; any result other than OK counts as Cancel.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    bool input(const Prompt& prompt, QString* text) override {
        return m_previous->input(prompt, text);
    }

private:
    QWidget* m_station;
    Prompter* m_previous;
};

QString verdictText(bool passed) {
    return passed ? QStringLiteral("合格") : QStringLiteral("不合格");
}

} // namespace

// WA_DeleteOnClose makes closing destroy the window after closeEvent has stopped the run.
// setIdle(true) with no plan yet gives the button the start text.
StationWindow::StationWindow(Workbench bench, PanelForModel panelFor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_bench(bench), m_panelFor(std::move(panelFor)) {
    setObjectName(QStringLiteral("frmStation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kStationTitle);
    setStyleSheet(kStyle);
    buildWindow();
    fillPlans();
    setIdle(true);
}

StationWindow::~StationWindow() {
    // The runner is destroyed first, then the prompter restores the previous one, then the panel
    // the runner drove is closed.
    m_runner.reset();
    m_prompts.reset();
    closePanel();
}

// fillPlans searches these in order: the writable app-data plans folder, then share/qxbench/plans
// and plans under the parent of the executable's folder.
QStringList StationWindow::planFolders() {
    const QString app = QCoreApplication::applicationDirPath();
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                QStringLiteral("/plans"),
            app + QStringLiteral("/../share/qxbench/plans"), app + QStringLiteral("/../plans")};
}

void StationWindow::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(kPlanCaption, this), 0, 0);
    m_plans = new QComboBox(this);
    m_plans->setObjectName(QStringLiteral("ComPlan"));
    m_plans->setEditable(true); // a plan file elsewhere is typed as its path
    m_plans->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    top->addWidget(m_plans, 0, 1);
    top->addWidget(new QLabel(kOperatorCaption, this), 0, 2);
    // Starts from the operator remembered by ReadingsBar and stores the trimmed text back when
    // editing finishes, the same store the main window's records bar uses.
    m_operatorBox = new QLineEdit(ReadingsBar::rememberedOperator(), this);
    m_operatorBox->setObjectName(QStringLiteral("TxtOperator"));
    m_operatorBox->setMaximumWidth(160);
    connect(m_operatorBox, &QLineEdit::editingFinished, this,
            [this] { ReadingsBar::rememberOperator(m_operatorBox->text().trimmed()); });
    top->addWidget(m_operatorBox, 0, 3);
    top->addWidget(new QLabel(kSerialCaption, this), 1, 0);
    m_serialBox = new QLineEdit(this);
    m_serialBox->setObjectName(QStringLiteral("TxtSerial"));
    QFont large = m_serialBox->font();
    // One and a half times the normal size, rounded down: 9 pt becomes 13 pt.
    large.setPointSize(large.pointSize() * 3 / 2);
    m_serialBox->setFont(large);
    top->addWidget(m_serialBox, 1, 1);
    top->addWidget(new QLabel(kStationAddressCaption, this), 1, 2);
    m_address = new QLineEdit(m_bench.state->CurrentAddress, this);
    m_address->setObjectName(QStringLiteral("TxtAddress"));
    m_address->setMaximumWidth(80);
    top->addWidget(m_address, 1, 3);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(kStart, this);
    m_start->setObjectName(QStringLiteral("CmdStart"));
    m_start->setFont(large);
    m_start->setDefault(true);
    m_abort = new QPushButton(kAbort, this);
    m_abort->setObjectName(QStringLiteral("CmdAbort"));
    m_abort->setFont(large);
    buttons->addWidget(m_start, 1);
    buttons->addWidget(m_abort);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &StationWindow::startModule);
    connect(m_abort, &QPushButton::clicked, this, &StationWindow::abortModule);
    // A scanner that ends a label with Enter thus starts the next module. startModule returns at
    // once while a module is being identified or run, so repeated Enters are ignored.
    connect(m_serialBox, &QLineEdit::returnPressed, this, &StationWindow::startModule);
    // Escape aborts from anywhere in the window. abortModule does nothing unless a runner is
    // running, so it cannot stop an identification in progress.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &StationWindow::abortModule);

    auto* stepsFrame = new QGroupBox(kStepsTitle, this);
    auto* stepsLayout = new QVBoxLayout(stepsFrame);
    m_steps = new QTreeWidget(stepsFrame);
    m_steps->setObjectName(QStringLiteral("LstSteps"));
    m_steps->setHeaderLabels(kStepColumns);
    m_steps->setRootIsDecorated(false);
    m_steps->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    stepsLayout->addWidget(m_steps);
    layout->addWidget(stepsFrame, 3);

    auto* readingsFrame = new QGroupBox(kReadingsTitle, this);
    auto* readingsLayout = new QVBoxLayout(readingsFrame);
    m_readings = new QTableWidget(0, kReadingColumns.size(), readingsFrame);
    m_readings->setObjectName(QStringLiteral("TabReadings"));
    m_readings->setHorizontalHeaderLabels(kReadingColumns);
    m_readings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_readings->verticalHeader()->hide();
    m_readings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    readingsLayout->addWidget(m_readings);
    layout->addWidget(readingsFrame, 2);

    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("LabVerdict"));
    m_verdict->setAlignment(Qt::AlignCenter);
    m_verdict->setMinimumHeight(90);
    layout->addWidget(m_verdict);
    showVerdict(kReady, QStringLiteral("#9e9e9e"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    resize(560, 700);
}

// Each folder's *.json files are added sorted by name, shown by base name, with the canonical path
// as item data. A path already added from an earlier folder is skipped, and a missing folder adds
// nothing.
void StationWindow::fillPlans() {
    for (const QString& folder : planFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& file :
             dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            const QString path = file.canonicalFilePath();
            if (m_plans->findData(path) < 0) {
                m_plans->addItem(file.completeBaseName(), path);
            }
        }
    }
}

void StationWindow::choosePlan(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    int index = m_plans->findData(canonical);
    if (index < 0) {
        m_plans->addItem(QFileInfo(path).completeBaseName(), canonical);
        index = m_plans->count() - 1;
    }
    m_plans->setCurrentIndex(index);
}

// Not owned. Runs started after this call file into it instead of a writer made by records().
void StationWindow::useRecords(records::RecordWriter* writer) {
    m_records = writer;
}

// Made on first need from the saved store settings and owned here; its trouble messages show in
// red in the status line.
records::RecordWriter* StationWindow::records() {
    if (!m_records) {
        m_ownRecords = std::make_unique<records::RecordWriter>(
            records::setupForStart(records::StoreSettings::load()));
        connect(m_ownRecords.get(), &records::RecordWriter::trouble, this,
                [this](const QString& message) { say(message, true); });
        m_records = m_ownRecords.get();
    }
    return m_records;
}

bool StationWindow::running() const {
    // The identification wait counts as running, so no second start is sent while the first
    // exchange is outstanding.
    return m_identifying || (m_runner && m_runner->running());
}

std::optional<Plan> StationWindow::loadChosenPlan() {
    // A path typed into the box stands for itself; a chosen entry for its file.
    const QString typed = m_plans->currentText();
    // Choosing an entry yields its stored path. A typed path that matches no entry's text is used
    // as the path itself.
    const int index = m_plans->findText(typed);
    const QString path = index >= 0 ? m_plans->itemData(index).toString() : typed;
    if (path.trimmed().isEmpty()) {
        say(kNoPlan, true);
        return std::nullopt;
    }
    // A parse error stands only when no plan came back. Otherwise checkPlanOnPanels decides, and
    // an empty result means the plan is accepted.
    PlanParse parse = loadPlan(path);
    QString error = parse.error;
    if (parse.plan) {
        error = checkPlanOnPanels(*parse.plan, m_panelFor);
    }
    if (!error.isEmpty()) {
        say(error, true);
        // A refusal goes both to the status line and, as a warning, to the installed prompter.
        Prompter::instance().inform(error, kStationTitle, Prompter::Icon::Warning);
        return std::nullopt;
    }
    return std::move(parse.plan);
}

void StationWindow::startModule() {
    if (running()) {
        return;
    }
    std::optional<Plan> plan = loadChosenPlan();
    if (!plan) {
        return;
    }
    // parseInteger gets the bounds 0 and 255; text it rejects stops the start before anything is
    // sent.
    const auto address = numfmt::parseInteger(m_address->text(), 0, 255);
    if (!address) {
        say(kStationBadAddress, true);
        return;
    }
    // The serial is captured now, so later edits of the serial box do not reach the record that
    // onIdentified builds for this module.
    m_plan = std::move(plan);
    m_serial = m_serialBox->text().trimmed();
    // The previous module's panel, steps, readings and verdict are cleared even if the link then
    // fails to open.
    closePanel();
    showSteps(*m_plan);
    m_readings->setRowCount(0);
    showVerdict(kReady, QStringLiteral("#9e9e9e"));
    // The window is still idle here, so a failure leaves it ready for another start.
    if (!m_bench.link->ensureOpen()) {
        return; // the link has said why
    }
    m_identifying = true;
    setIdle(false);
    say(kIdentifying.arg(*address));
    const AppState& state = *m_bench.state;
    const int at = static_cast<int>(*address);
    // One register read at the address, starting where the battery flag and bank place the
    // identification block; the reply comes back to onIdentified together with the address.
    m_bench.link->exchange()->submit(
        registerRead(static_cast<std::uint8_t>(at),
                     identificationStart(state.BatteryFlag, state.UpperBank),
                     kIdentificationRegisters, kIdentificationTimeoutMs),
        this, [this, at](const ExchangeResult& result) { onIdentified(result, at); });
}

void StationWindow::onIdentified(const ExchangeResult& result, int address) {
    m_identifying = false;
    if (!result.ok()) {
        say(kNoAnswer.arg(address), true);
        setIdle(true);
        return;
    }
    ModuleUnderTest module;
    // The record joins the decoded identification with the bench's battery and bank settings and
    // the serial taken at start. Only a model the plan covers goes on to a run.
    module.found = identify(address, result.reply, m_bench.state->BatteryFlag);
    module.battery = m_bench.state->BatteryFlag;
    module.upperBank = m_bench.state->UpperBank;
    module.serial = m_serial;
    if (!m_plan->covers(module.found.model)) {
        say(kNotCovered.arg(address).arg(module.found.model, m_plan->label()), true);
        setIdle(true);
        return;
    }
    runOn(module);
}

void StationWindow::runOn(const ModuleUnderTest& module) {
    QString error;
    m_panel = openModulePanel(m_bench, module, m_panelFor, &error);
    if (!m_panel) {
        say(error, true);
        setIdle(true);
        return;
    }
    // Beside this window, without taking the keyboard from it: the next Enter is the station's.
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    if (const QScreen* screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        // The panel fills the free height to the right of this window's frame and is at least 320
        // wide. For example, with a free area 1920 wide and the frame's right edge at 599, it goes
        // to x 600 and is made 1320 wide.
        m_panel->move(frameGeometry().right() + 1, free.top());
        m_panel->resize(std::max(320, free.right() - frameGeometry().right()), free.height());
    }
    m_panel->show();
    say(kTesting.arg(module.found.address).arg(module.found.model, module.serial));
    const records::StoreSettings store = records::StoreSettings::load();
    // Installed before the runner starts, so the plan's first prompt already opens through it.
    m_prompts = std::make_unique<StationPrompts>(this);
    m_runner = std::make_unique<PlanRunner>(
        *m_plan, m_panel, records(),
        runHeader(*m_plan, module, store.bench(), m_operatorBox->text().trimmed()));
    // Connected before start() so that a step which begins at once is still shown.
    connect(m_runner.get(), &PlanRunner::stepStarted, this, &StationWindow::onStepStarted);
    connect(m_runner.get(), &PlanRunner::stepEnded, this, &StationWindow::onStepEnded);
    connect(m_runner.get(), &PlanRunner::judged, this, &StationWindow::onJudged);
    connect(m_runner.get(), &PlanRunner::finished, this, &StationWindow::onFinished);
    m_runner->start();
}

void StationWindow::abortModule() {
    if (m_runner && m_runner->running()) {
        m_runner->abort();
    }
}

void StationWindow::showSteps(const Plan& plan) {
    m_steps->clear();
    m_stepItems.clear();
    // Items are pushed in flat order, so a step's index in this list is the id that onStepStarted
    // and onStepEnded use.
    for (const Step* step : plan.flat()) {
        // A path with a dot, such as 2.1, is indented under a top-level path such as 2.
        const QString indent = step->path.contains(u'.') ? QStringLiteral("    ") : QString();
        auto* item = new QTreeWidgetItem(
            m_steps, {indent + step->path + u' ' + step->title(), kWaiting, QString()});
        m_stepItems.push_back(item);
    }
}

void StationWindow::onStepStarted(int id) {
    QTreeWidgetItem* item = m_stepItems.at(static_cast<std::size_t>(id));
    item->setText(1, kRunningMark);
    item->setText(2, QString());
    for (int column = 0; column < m_steps->columnCount(); ++column) {
        item->setBackground(column, QColor(QStringLiteral("#fff3b0")));
    }
    m_steps->setCurrentItem(item);
    m_steps->scrollToItem(item);
}

void StationWindow::onStepEnded(int id, const StepEnd& end) {
    QTreeWidgetItem* item = m_stepItems.at(static_cast<std::size_t>(id));
    item->setText(1, end.outcome);
    item->setText(2, end.detail);
    item->setToolTip(2, end.detail);
    const QColor colour =
        end.passed ? QColor(QStringLiteral("#c8f0c8")) : QColor(QStringLiteral("#f5c0c0"));
    for (int column = 0; column < m_steps->columnCount(); ++column) {
        item->setBackground(column, colour);
    }
}

void StationWindow::onJudged(const records::CheckRecord& check) {
    const int row = m_readings->rowCount();
    m_readings->insertRow(row);
    // The nominal cell holds the expected number if the check has one, otherwise its point text. A
    // tolerance of 0.5 shows as ±0.5, and a check with no tolerance leaves the cell empty.
    const QStringList cells = {
        check.caption, check.shown, check.expected ? QString::number(*check.expected) : check.point,
        check.tolerance ? QStringLiteral("±%1").arg(*check.tolerance) : QString(),
        verdictText(check.passed)};
    for (int column = 0; column < cells.size(); ++column) {
        auto* cell = new QTableWidgetItem(cells[column]);
        if (column == cells.size() - 1) {
            cell->setBackground(check.passed ? QColor(QStringLiteral("#c8f0c8"))
                                             : QColor(QStringLiteral("#f5c0c0")));
        }
        m_readings->setItem(row, column, cell);
    }
    m_readings->scrollToBottom();
}

void StationWindow::onFinished(RunEnd end) {
    // Released first so the previous prompter is back before anything else runs.
    m_prompts.reset();
    switch (end) {
    case RunEnd::Passed:
        showVerdict(kPass, QStringLiteral("#2e9d3a"));
        break;
    case RunEnd::Failed:
        showVerdict(kFail, QStringLiteral("#c62828"));
        break;
    case RunEnd::Aborted:
        showVerdict(kAborted, QStringLiteral("#c62828"));
        break;
    }
    // The panel stays open until the next start or close. Focus goes to the emptied serial box and
    // the window is activated, so the next label's Enter reaches returnPressed.
    say(kNextHint);
    setIdle(true);
    m_serialBox->clear();
    m_serialBox->setFocus();
    activateWindow();
    emit moduleFinished(end);
}

void StationWindow::showVerdict(const QString& text, const QString& colour) {
    m_verdict->setText(text);
    m_verdict->setStyleSheet(
        QStringLiteral("QLabel { font-size: 48pt; font-weight: bold; color: white; "
                       "background: %1; border-radius: 6px; }")
            .arg(colour));
}

void StationWindow::say(const QString& text, bool bad) {
    m_status->setText(text);
    m_status->setStyleSheet(bad ? QStringLiteral("color: #c62828") : QString());
}

void StationWindow::setIdle(bool idle) {
    m_start->setEnabled(idle);
    // m_plan stays set after a run, so an idle window now shows the next-module text. The serial
    // and operator boxes remain editable while busy.
    m_start->setText(idle && m_plan ? kNext : kStart);
    m_abort->setEnabled(!idle);
    m_plans->setEnabled(idle);
    m_address->setEnabled(idle);
}

void StationWindow::closePanel() {
    // m_panel is a QPointer, so a panel already destroyed elsewhere reads as null and is skipped.
    if (m_panel) {
        m_panel->close();
        m_panel = nullptr;
    }
}

void StationWindow::closeEvent(QCloseEvent* event) {
    // The destructor that follows under WA_DeleteOnClose repeats these releases, which then find
    // nothing left.
    abortModule();
    m_runner.reset();
    m_prompts.reset();
    closePanel();
    event->accept();
}

} // namespace runs
