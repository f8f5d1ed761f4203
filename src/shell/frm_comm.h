#pragma once

#include <QMainWindow>
#include <QPointer>

#include "workbench/workbench.h"

class ChildWindows;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* buildToolbar();
    void buildMenus();
    QMenu* buildPanelMenu();
    void buildList();

    void searchCommand();
    void configureCommand();
    void testCommand();
    void optionsCommand();
    void showSearch();
    void showSerialSettings();
    void showBroadcast();
    void showTrafficLog();
    void showAbout();
    void showUsage();
    void openPanelFromMenu(const QString& panel);
    void openPanel(const QString& panel);
    void startScan();
    void addModule(const FoundModule& module);
    void selectRow(QTreeWidgetItem* item);
    // The next module command needs a fresh row click.
    void forgetSelection();
    void fitColumns();

    Workbench m_bench;
    ChildWindows* m_windows;
    QTreeWidget* m_list = nullptr;
    QPointer<frmSearch> m_search;
    QPointer<QWidget> m_serialSettings;
    QPointer<QWidget> m_trafficLog;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_usage;
    // Set when a module was given a new address: the next search starts there.
    int m_nextScanStart = -1;
};
