#pragma once

#include <QMainWindow>
#include <QPointer>

#include "workbench/workbench.h"

class BenchRecords;
class ChildWindows;
class QLabel;
class QMenu;
class QToolBar;
class ModuleList;
class ModuleNotices;
class frmSearch;
struct FoundModule;

// Every test panel the main window opens carries its panel name in this property.
inline constexpr char kPanelProperty[] = "panel";

// The main window: the module list, the commands that open every other window, and the owner
// of the windows it opens.
class frmComm : public QMainWindow {
    Q_OBJECT
public:
    explicit frmComm(Workbench bench, QWidget* parent = nullptr);

    // Start-up: the main window, with the search dialog in front of it.
    void start();

signals:
    // The user ended the program.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* buildToolbar();
    void buildMenus();
    QMenu* buildPanelMenu();
    void buildList();
    void buildStatusBar();
    void showLineState();
    // The status bar says why a command did nothing, or how a scan ended.
    void tell(const QString& reason);

    void searchCommand();
    void configureCommand();
    void testCommand();
    void optionsCommand();
    void showSearch();
    void showSerialSettings();
    void addressCommand();
    void showTrafficLog();
    void showAbout();
    void showUsage();
    void showHistory();
    void showStoreSettings();
    void openPanelFromMenu(const QString& panel);
    void openPanel(const QString& panel);
    // A module that gave no model code opens a panel only when the user says so.
    bool confirmUnidentified(const QString& panel);
    void startScan();
    void selectModule(int row, const FoundModule& module);
    // The next module command needs a fresh row click.
    void forgetSelection();

    Workbench m_bench;
    ChildWindows* m_windows;
    BenchRecords* m_records;
    ModuleList* m_list = nullptr;
    QLabel* m_lineStatus = nullptr;
    QPointer<frmSearch> m_search;
    QPointer<QWidget> m_serialSettings;
    QPointer<QWidget> m_trafficLog;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_usage;
    QPointer<QWidget> m_history;
    // Set when a module was given a new address: the next search starts there.
    int m_nextScanStart = -1;
    // Of the module last selected in the list.
    bool m_selectedIdentified = true;
    QString m_selectedRemark;
};
