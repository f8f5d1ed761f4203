#pragma once

#include <QJsonArray>
#include <QPointer>

#include "ctl/ctl_run.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

class PanelWindow;
class QTimer;
struct ExchangeResult;
struct FoundModule;
struct PollReadings;

// qxctl read: identifies the module, opens the panel of its model code as the main window's Test
// does (never shown), and prints what each poll tick shows, field by field.
class ReadRun : public CtlRun {
    Q_OBJECT
public:
    ReadRun(const CtlOptions& options, Link& link, QObject* parent = nullptr);
    ~ReadRun() override;
    void start() override;

private:
    void openPanel(const FoundModule& module);
    void onPolled(const PollReadings& readings);
    void onSilentPanel();
    void end(int status);

    AppState m_state;
    Workbench m_bench;
    QPointer<PanelWindow> m_panel;
    QTimer* m_watchdog;
    QJsonArray m_polls;
    int m_polled = 0;
    int m_incomplete = 0;
};
