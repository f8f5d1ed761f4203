/*
 * Drives the workstation's windows the way a user does, by finding widgets by object name and
 * clicking them. The constructor installs the silent prompter, puts the options' port and speed on
 * its own link, and builds and starts frmComm on that link and its state. scan runs its clicks
 * from the event loop and passes the listed row count to its callback once the scanning window is
 * destroyed. openPanel then clicks the module's row through selectRow and returns the visible
 * window that carries the panel property, so it needs a scan that listed the address.
 */
#include "workstation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "discovery/identification.h"
#include "panels/readings/readings_bar.h"
#include "probe.h"

// Answers by button set: OK, Yes, Ignore or Cancel; a value outside the switch falls through to
// OK.
Prompter::Answer SilentPrompter::ask(const Prompt& prompt) {
    std::fprintf(stderr, "qxprobe: message \"%s\": %s\n", qPrintable(prompt.title),
                 qPrintable(prompt.text));
    switch (prompt.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::AbortRetryIgnore:
        return Answer::Ignore;
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Ok;
}

// Takes the prompt's default input and reports it as entered.
bool SilentPrompter::input(const Prompt& prompt, QString* text) {
    ask(prompt);
    *text = prompt.defaultInput;
    return true;
}

// Neither lookup is checked, so the panel must have a Text6 line edit and a Check1 button.
void setSendPeriod(QWidget* panel, int ms) {
    panel->findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(QString::number(ms));
    panel->findChild<QAbstractButton*>(QStringLiteral("Check1"))->click();
}

// The prompter is installed before the main window is built, so messages during start are
// answered; a rejected port setting is only logged, and the window still starts.
Workstation::Workstation(const ProbeOptions& options) : m_upperBank(options.upperBank) {
    Prompter::install(&m_prompter);
    ReadingsBar::addToEveryPanel();
    SerialSettings settings = m_link.settings();
    settings.portName = options.port;
    settings.baudRate = options.baud;
    QString error;
    if (!m_link.setSettings(settings, &error)) {
        std::fprintf(stderr, "qxprobe: %s: %s\n", qPrintable(options.port), qPrintable(error));
    }
    m_main = std::make_unique<frmComm>(Workbench{&m_link, &m_state});
    m_main->start();
}

// The main window goes first, while the prompter is still installed for anything it asks on
// closing.
Workstation::~Workstation() {
    m_main.reset();
    Prompter::install(nullptr);
}

namespace {

// Only visible windows count, so a closed dialog that still exists is taken as absent.
QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// With several panels open, this returns the first one that topLevelWidgets gives.
QWidget* openedPanel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property(kPanelProperty).isValid() && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

void Workstation::scan(int first, int last, std::function<void(int found)> done) {
    // Played from inside the event loop, as a user's clicks are: windows closed outside of it
    // would be deleted only when the loop ends.
    QTimer::singleShot(0, this, [this, first, last, done = std::move(done)] {
        QWidget* search = topLevel(QStringLiteral("frmSearch"));
        if (!search) {
            m_main->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
            search = topLevel(QStringLiteral("frmSearch"));
        }
        // The battery option puts its own first address in: ticked before the range is typed.
        search->findChild<QAbstractButton*>(QStringLiteral("CheckUP"))->setChecked(m_upperBank);
        search->findChild<QAbstractButton*>(QStringLiteral("dianchi"))->setChecked(m_battery);
        search->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString::number(first));
        search->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(last));
        search->findChild<QAbstractButton*>(QStringLiteral("OK"))->click();
        auto* list = m_main->findChild<QTreeWidget*>(QStringLiteral("LV"));
        // If no scanning window is visible right after OK, the count is taken at once.
        QWidget* scanning = topLevel(QStringLiteral("frmSearching"));
        if (!scanning) {
            done(list->topLevelItemCount());
            return;
        }
        // The main window comes back to life only once the scan window is fully gone.
        connect(scanning, &QObject::destroyed, this, [this, list, done] {
            // Counting one loop turn later lets the destruction finish first.
            QTimer::singleShot(0, this, [list, done] { done(list->topLevelItemCount()); });
        });
    });
}

bool Workstation::selectRow(int address) {
    auto* list = m_main->findChild<QTreeWidget*>(QStringLiteral("LV"));
    const QString row = moduleAddressText(address);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(0) == row) {
            // Emitting the signal runs its handlers as a click would, without changing the view's
            // selection.
            emit list->itemClicked(item, 0);
            return true;
        }
    }
    return false;
}

QWidget* Workstation::openPanel(int address) {
    if (!selectRow(address)) {
        return nullptr;
    }
    m_main->findChild<QAbstractButton*>(QStringLiteral("Command4"))->click();
    return openedPanel();
}

QWidget* Workstation::openPanel(int address, const QString& panel) {
    // The menu action is looked up first, so an unknown panel leaves the list row unclicked.
    auto* entry = m_main->findChild<QAction*>(QStringLiteral("mnuPanel_") + panel);
    if (!entry || !selectRow(address)) {
        return nullptr;
    }
    entry->trigger();
    return openedPanel();
}
