/*
 * Builds the main window around a Workbench it holds by value: a toolbar, menus, the module list
 * and a status bar, with every command routed to a child window opened through ChildWindows.
 * Selecting a list row copies the module's address, model and ranges into the shared AppState.
 * SelectedRow there doubles as the selection flag: 0 means none, and the configure, test, options
 * and panel-menu commands refuse to run on 0. Search, configure, options and panel opening clear
 * the selection afterwards, so the next module command needs a fresh click. Single-instance
 * windows are held in QPointers, which turn null once the window is deleted, so the next request
 * builds a new one.
 */
#include "shell/frm_comm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "config/frm_config.h"
#include "config/frm_options.h"
#include "discovery/frm_search.h"
#include "discovery/frm_searching.h"
#include "discovery/identification.h"
#include "link/link.h"
#include "link_windows/frm_proper.h"
#include "link_windows/traffic_log_window.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "runs/station_window.h"
#include "shell/bench_records.h"
#include "shell/child_windows.h"
#include "shell/info_windows.h"
#include "shell/line_status.h"
#include "shell/model_table.h"
#include "shell/module_list.h"
#include "shell/panel_placeholder.h"
#include "shell/window_places.h"
#include "workbench/app_info.h"
#include "workbench/app_state.h"
#include "workbench/module_notices.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"

using namespace shared_text;

namespace {

const QString kCommCaption =
    QStringLiteral("QX系列采集器通用测试软件(V%1)-Korvel").arg(QLatin1String(kAppVersion));
const QString kSelectToTest = QStringLiteral("请确认已搜索到模块并已选中需要测试的模块地址！");
const QString kSelectToSet = QStringLiteral("请先选中需要设定的传感器！");
const QString kNoRowSelected = QStringLiteral("未选中模块：请先在列表中单击或用方向键选中一个模块");
constexpr int kReasonShownMs = 10'000;
const QString kOtherModelsPanel =
    QStringLiteral("所选模块的型号是 %1，不在此面板的型号之中：\n%2\n仍要打开吗？");
const QString kUnidentifiedPanel =
    QStringLiteral("地址 %1 的模块没有给出型号（%2）。\n按型号才能选对面板；打开“%3”，"
                   "读数和命令都可能与模块不符。\n仍要打开吗？");

} // namespace

// m_records is created in the initializer because buildToolbar and buildStatusBar below take its
// bar and label.
frmComm::frmComm(Workbench bench, QWidget* parent)
    : QMainWindow(parent), m_bench(bench), m_windows(new ChildWindows(this)),
      m_records(new BenchRecords(this)) {
    setObjectName(QStringLiteral("frmComm"));
    // A missing notices object is created here, owned by this window, before buildList connects to
    // its signals.
    if (!m_bench.notices) {
        m_bench.notices = new ModuleNotices(this);
    }
    setWindowTitle(kCommCaption);
    addToolBar(buildToolbar());
    addToolBarBreak();
    addToolBar(m_records->contextBar());
    buildMenus();
    buildList();
    buildStatusBar();
    resize(900, 560);
    connect(this, &frmComm::exitRequested, this, [this] { window_places::save(this); });
    // Every line failure reported by the link becomes a warning popup.
    connect(m_bench.link, &Link::failure, this, [](const QString& message) {
        Prompter::instance().inform(message, kNotice, Prompter::Icon::Warning);
    });
}

void frmComm::start() {
    // Centres the window on its screen only when no saved place could be restored. With no screen
    // at all, the window stays where Qt put it.
    if (QScreen* screen = this->screen(); screen && !window_places::restore(this)) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // The search dialog is opened blocking right after show, so it starts in front of a disabled
    // main window.
    showSearch();
}

QToolBar* frmComm::buildToolbar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    // Each row pairs a tool button's object name, label and icon with the member function it
    // triggers.
    struct Button {
        const char* name;
        QString label;
        QStyle::StandardPixmap icon;
        void (frmComm::*command)();
    };
    const Button buttons[] = {
        {"Command1", QStringLiteral("搜索"), QStyle::SP_FileDialogContentsView,
         &frmComm::searchCommand},
        {"Command2", QStringLiteral("通讯参数"), QStyle::SP_FileDialogInfoView,
         &frmComm::showSerialSettings},
        {"Command3", QStringLiteral("配置通讯"), QStyle::SP_DialogApplyButton,
         &frmComm::configureCommand},
        {"Command4", QStringLiteral("测试"), QStyle::SP_MediaPlay, &frmComm::testCommand},
        {"Command5", QStringLiteral("参数设置"), QStyle::SP_FileDialogDetailedView,
         &frmComm::optionsCommand},
    };
    for (const Button& b : buttons) {
        QAction* action = bar->addAction(style()->standardIcon(b.icon), b.label, this, b.command);
        // The object name goes on the tool button that widgetForAction returns, not on the action.
        bar->widgetForAction(action)->setObjectName(QString::fromLatin1(b.name));
    }
    bar->addSeparator();
    // Exit emits exitRequested directly, the same signal closeEvent emits.
    QAction* exit = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                   QStringLiteral("退出"), this, &frmComm::exitRequested);
    bar->widgetForAction(exit)->setObjectName(QStringLiteral("CommandExit"));
    return bar;
}

void frmComm::buildMenus() {
    // slot is generic, so an entry accepts either a member-function pointer or a lambda.
    const auto entry = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* action = menu->addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    entry(file, "mnuExit", QStringLiteral("退出(&x)"), &frmComm::exitRequested);

    QMenu* config = menuBar()->addMenu(QStringLiteral("配置操作(&C)"));
    entry(config, "mnuSerial", QStringLiteral("串口通讯设置(&C)"), &frmComm::showSerialSettings);
    entry(config, "mnuAddress", QStringLiteral("地址设置(&A)"), &frmComm::addressCommand);
    entry(config, "mnuSearch", QStringLiteral("搜索(&S)"), &frmComm::showSearch);
    // Unlike the toolbar's test button, the menu entry only writes the reason to the status bar
    // when no row is selected, with no popup.
    entry(config, "mnuTest", QStringLiteral("测试(&D)"), [this] {
        if (m_bench.state->SelectedRow != 0) {
            testCommand();
        } else {
            tell(kNoRowSelected);
        }
    });
    config->addSeparator();
    config->addMenu(buildPanelMenu());
    entry(config, "mnuStation", QStringLiteral("生产测试(&R)"), [this] {
        // The station window receives panelForModel so it can pick panels by model code itself.
        m_windows->open(new runs::StationWindow(m_bench, &panelForModel),
                        ChildWindows::Blocking::Yes);
    });
    entry(config, "mnuTraffic", QStringLiteral("通讯记录(&L)"), &frmComm::showTrafficLog);
    config->addSeparator();
    entry(config, "mnuHistory", QStringLiteral("测试记录(&R)"), &frmComm::showHistory);
    entry(config, "mnuStore", QStringLiteral("记录库设置(&B)"), &frmComm::showStoreSettings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    entry(help, "mnuUsage", QStringLiteral("使用说明(C)"), &frmComm::showUsage);
    entry(help, "mnuAbout", QStringLiteral("联系我们(&A)"), &frmComm::showAbout);
}

QMenu* frmComm::buildPanelMenu() {
    auto* menu = new QMenu(QStringLiteral("打开测试面板(&P)"), this);
    menu->setObjectName(QStringLiteral("mnuPanels"));
    // Submenus follow the order of panelFamilies. A panel whose name matches no family prefix gets
    // an empty family and therefore never appears in this menu.
    for (const QString& family : panelFamilies()) {
        QMenu* group = menu->addMenu(family);
        for (const PanelTitle& panel : panelTitles()) {
            if (panelFamily(panel.panel) != family) {
                continue;
            }
            QAction* action =
                group->addAction(panelMenuText(panel), this,
                                 [this, name = panel.panel] { openPanelFromMenu(name); });
            action->setObjectName(QStringLiteral("mnuPanel_") + panel.panel);
        }
    }
    return menu;
}

void frmComm::buildStatusBar() {
    m_lineStatus = new QLabel(this);
    m_lineStatus->setObjectName(QStringLiteral("LabLine"));
    statusBar()->addPermanentWidget(m_records->statusLabel());
    statusBar()->addPermanentWidget(m_lineStatus);
    connect(m_bench.link, &Link::stateChanged, this, &frmComm::showLineState);
    // Sets the text once at start-up; stateChanged keeps it current afterwards.
    showLineState();
}

void frmComm::showLineState() {
    const Link& link = *m_bench.link;
    m_lineStatus->setText(lineStatusText(
        link.settings(), {.open = link.isOpen(), .lost = link.isLost(), .demo = link.isDemoBus()}));
    // The demo bus must never pass for a real line.
    m_lineStatus->setStyleSheet(link.isDemoBus() || link.isLost()
                                    ? QStringLiteral("color: darkred; font-weight: bold")
                                    : QString());
}

void frmComm::tell(const QString& reason) {
    // A new reason replaces any message still showing and clears after kReasonShownMs (10 s).
    statusBar()->showMessage(reason, kReasonShownMs);
}

void frmComm::buildList() {
    m_list = new ModuleList(this);
    connect(m_list, &ModuleList::moduleSelected, this, &frmComm::selectModule);
    // Activating a row, for example by double-click or Enter, runs the same path as the test
    // button.
    connect(m_list, &ModuleList::moduleActivated, this, &frmComm::testCommand);
    connect(m_bench.notices, &ModuleNotices::addressChanged, m_list, &ModuleList::changeAddress);
    connect(m_bench.notices, &ModuleNotices::modelChanged, m_list, &ModuleList::changeModel);
    connect(m_bench.notices, &ModuleNotices::rangesChanged, m_list, &ModuleList::changeRanges);
    setCentralWidget(m_list);
}

void frmComm::closeEvent(QCloseEvent* event) {
    window_places::save(this);
    event->accept();
    emit exitRequested();
}

void frmComm::forgetSelection() {
    // Only the row flag is cleared; address, model and ranges stay in AppState, which is what the
    // panel opened right after reads.
    m_bench.state->SelectedRow = 0;
    m_list->forgetSelection();
}

void frmComm::selectModule(int row, const FoundModule& module) {
    AppState& state = *m_bench.state;
    state.SelectedRow = row;
    // The address is stored as decimal text, for example address 12 becomes "12".
    state.CurrentAddress = QString::number(module.address);
    state.CurrentModel = module.model;
    // A panel scales by the ranges of the module it talks to, not of the last one scanned.
    state.VoltageRange = module.voltageRange;
    state.CurrentRange = module.currentRange;
    m_selectedIdentified = module.identified();
    m_selectedRemark = moduleRemark(module);
}

void frmComm::searchCommand() {
    showSearch();
    // Selection is cleared after the search opens, since a new scan rebuilds the list.
    forgetSelection();
}

void frmComm::configureCommand() {
    if (m_bench.state->SelectedRow == 0) {
        tell(kNoRowSelected);
        return;
    }
    auto* dialog = new frmConfig(m_bench, frmConfig::Mode::Module);
    connect(dialog, &frmConfig::addressAssigned, this,
            [this](int address) { m_nextScanStart = address; });
    m_windows->open(dialog, ChildWindows::Blocking::Yes);
    forgetSelection();
}

void frmComm::testCommand() {
    if (m_bench.state->SelectedRow == 0) {
        tell(kNoRowSelected);
        Prompter::instance().inform(kSelectToTest, kNotice);
        return;
    }
    // A model code found in no table row yields the fallback panel.
    const QString panel = panelForModel(m_bench.state->CurrentModel);
    if (!confirmUnidentified(panel)) {
        return;
    }
    openPanel(panel);
}

bool frmComm::confirmUnidentified(const QString& panel) {
    if (m_selectedIdentified) {
        return true;
    }
    const QString title = panelTitle(panel);
    // Cancel is the default answer, and only an explicit Ok lets the panel open.
    return Prompter::instance().question(
               kUnidentifiedPanel.arg(m_bench.state->CurrentAddress, m_selectedRemark,
                                      title.isEmpty() ? panel : title),
               kNotice, Prompter::Buttons::OkCancel, Prompter::Icon::Warning,
               Prompter::Answer::Cancel) == Prompter::Answer::Ok;
}

void frmComm::optionsCommand() {
    if (m_bench.state->SelectedRow == 0) {
        tell(kNoRowSelected);
        Prompter::instance().inform(kSelectToSet, kNotice);
        return;
    }
    m_windows->open(new frmOptions(m_bench), ChildWindows::Blocking::No);
    forgetSelection();
}

void frmComm::openPanelFromMenu(const QString& panel) {
    if (m_bench.state->SelectedRow == 0) {
        Prompter::instance().inform(kSelectToTest, kNotice);
        return;
    }
    // A panel of another model reads registers the module may not have: ask first.
    const QString model = m_bench.state->CurrentModel;
    // An identified module opening its own model's panel skips both questions. A panel for another
    // model asks first.
    if (!m_selectedIdentified) {
        if (!confirmUnidentified(panel)) {
            return;
        }
    } else if (panelForModel(model) != panel &&
               Prompter::instance().question(
                   kOtherModelsPanel.arg(model, panelMenuText({panel, panelTitle(panel)})), kNotice,
                   Prompter::Buttons::OkCancel, Prompter::Icon::Question) != Prompter::Answer::Ok) {
        return;
    }
    openPanel(panel);
}

void frmComm::openPanel(const QString& panel) {
    // Cleared before the window is built, so the selection is gone even if the panel is closed at
    // once.
    forgetSelection();
    const PanelEntry* entry = findPanel(panel);
    // A panel name with no catalogue entry still opens, as a placeholder showing the name and
    // title.
    QWidget* window = entry ? entry->make(m_bench) : new PanelPlaceholder(panel, panelTitle(panel));
    window->setProperty(kPanelProperty, panel);
    // Only real test panels get the traffic-log hook and are attached to the bench records.
    if (auto* testPanel = qobject_cast<PanelWindow*>(window)) {
        connect(testPanel, &PanelWindow::trafficLogRequested, this, &frmComm::showTrafficLog);
        m_records->attach(testPanel);
    }
    m_windows->open(window, ChildWindows::Blocking::Yes);
}

void frmComm::showHistory() {
    // m_history turns null once the window is deleted on close, so a closed history is built anew
    // next time.
    if (m_history) {
        m_history->raise();
        m_history->activateWindow();
        return;
    }
    m_history = m_records->makeHistory();
    m_windows->open(m_history, ChildWindows::Blocking::No);
}

void frmComm::showStoreSettings() {
    m_windows->open(m_records->makeSettings(), ChildWindows::Blocking::Yes);
}

void frmComm::showSearch() {
    if (m_search) {
        // An already open search dialog is switched back to its port settings and brought forward
        // instead of being opened twice.
        m_search->showPortSettings();
        m_search->raise();
        m_search->activateWindow();
        return;
    }
    m_search = new frmSearch(m_bench);
    // The remembered start address is used once and reset to -1. For example, after a module is
    // given address 12, the next new search starts at 12 and the one after that uses its default.
    if (m_nextScanStart >= 0) {
        m_search->setFirstAddress(m_nextScanStart);
        m_nextScanStart = -1;
    }
    connect(m_search, &frmSearch::settingsRequested, this, &frmComm::showSerialSettings);
    connect(m_search, &frmSearch::scanRequested, this, &frmComm::startScan);
    m_windows->open(m_search, ChildWindows::Blocking::Yes);
}

void frmComm::startScan() {
    // The list is emptied before the scan so only modules found by this scan are shown.
    m_list->clearModules();
    auto* scan = new frmSearching(m_bench);
    connect(scan, &frmSearching::moduleFound, m_list, &ModuleList::addModule);
    connect(scan, &frmSearching::summary, this, &frmComm::tell);
    // The first request goes out before the window opens, and crosses the line meanwhile.
    if (!scan->start()) {
        // A scan that fails to start is deleted before it ever opens, so it never disables the
        // main window.
        delete scan;
        return;
    }
    m_windows->open(scan, ChildWindows::Blocking::Yes);
}

void frmComm::addressCommand() {
    // With a module chosen the menu means that module; the broadcast, which moves every module
    // on the line, is only offered when none is.
    if (m_bench.state->SelectedRow != 0) {
        configureCommand();
        return;
    }
    m_windows->open(new frmConfig(m_bench, frmConfig::Mode::Broadcast),
                    ChildWindows::Blocking::Yes);
}

void frmComm::showSerialSettings() {
    if (m_serialSettings) {
        m_serialSettings->raise();
        m_serialSettings->activateWindow();
        return;
    }
    auto* dialog = new frmProper(m_bench);
    // Confirmed settings bring the search dialog to the front with the new port and speed.
    connect(dialog, &frmProper::settingsApplied, this, &frmComm::showSearch);
    m_serialSettings = dialog;
    m_windows->open(dialog, ChildWindows::Blocking::No);
}

void frmComm::showTrafficLog() {
    if (!m_trafficLog) {
        m_trafficLog = new TrafficLogWindow(m_bench.link->log());
        m_windows->open(m_trafficLog, ChildWindows::Blocking::No);
    }
    // Raised and activated both when just created and when already open.
    m_trafficLog->raise();
    m_trafficLog->activateWindow();
}

void frmComm::showAbout() {
    if (!m_about) {
        m_about = new frmabout;
        m_windows->open(m_about, ChildWindows::Blocking::No);
    }
    // The about and usage windows are only raised, not activated, unlike the traffic log.
    m_about->raise();
}

void frmComm::showUsage() {
    if (!m_usage) {
        m_usage = new UsageWindow;
        m_windows->open(m_usage, ChildWindows::Blocking::No);
    }
    m_usage->raise();
}
