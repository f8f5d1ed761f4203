#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "link/clock.h"
#include "link/link.h"
#include "shell/frm_comm.h"
#include "sim_line/demo_bus.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"

struct ProbeOptions;
class QWidget;

// Sets a panel's send period as the user does: the period typed, then the check box ticked.
void setSendPeriod(QWidget* panel, int ms);

// Answers every message box with its default at once and tells it on standard error: a probe
// runs unattended.
class SilentPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;
};

// The workstation as qxbench builds it (main window on the chosen line), played by the probe the
// way a user plays it: search, pick a row, Test.
class Workstation : public QObject {
    Q_OBJECT
public:
    // Builds the main window on the options' port and speed and shows it with the search dialog.
    explicit Workstation(const ProbeOptions& options);
    ~Workstation() override;

    Link& link() { return m_link; }
    // The demo bus the workstation offers under its line.
    DemoBus& demoBus() { return *m_demoBus; }
    frmComm& mainWindow() { return *m_main; }

    // Types the range into the search dialog and clicks OK; `done` runs once the scan window
    // has gone, with the number of modules listed.
    void scan(int first, int last, std::function<void(int found)> done);
    // Where the next scan looks for identification: the upper bank, the battery block.
    void setIdentification(bool upperBank, bool battery) {
        m_upperBank = upperBank;
        m_battery = battery;
    }
    // Clicks the list row of `address` and then Test; the panel that opened, or nullptr.
    QWidget* openPanel(int address);
    // Clicks the list row of `address` and picks `panel` from the panel menu.
    QWidget* openPanel(int address, const QString& panel);

private:
    bool selectRow(int address);

    bool m_upperBank = false; // the search's upper-bank option ticked
    bool m_battery = false;   // the search's battery option ticked
    SilentPrompter m_prompter;
    SystemClock m_clock;
    Link m_link{&m_clock};
    std::shared_ptr<DemoBus> m_demoBus = DemoBus::offerUnder(m_link);
    AppState m_state;
    std::unique_ptr<frmComm> m_main;
};
