#pragma once

#include <QDialog>

#include "link/exchange.h"

class StatusLine;
struct Workbench;

// A dialog that sends commands to a module. However it ends (its buttons, Escape, the close
// box), the requests it still has waiting are dropped and leaving() runs.
class ModuleDialog : public QDialog {
    Q_OBJECT
public:
    ModuleDialog(Workbench& bench, QWidget* parent);

    // The line that tells how the last command ended; the dialog places it in its layout.
    StatusLine* statusLine() const { return m_status; }

protected:
    // What the dialog does besides dropping its requests when it ends.
    virtual void leaving() {}

    // Sends a command of this dialog; its outcome goes to the status line under `caption`.
    void submit(const QString& caption, const ExchangeRequest& request, Exchange::Callback done);

    // Escape ends in done(), the close box in closeEvent().
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

    Workbench& m_bench;

private:
    void leave();

    StatusLine* m_status;
};
