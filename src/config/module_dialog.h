#pragma once

#include <QDialog>

struct Workbench;

// A dialog that sends commands to a module. However it ends (its buttons, Escape, the close
// box), the requests it still has waiting are dropped and leaving() runs.
class ModuleDialog : public QDialog {
    Q_OBJECT
public:
    ModuleDialog(Workbench& bench, QWidget* parent);

protected:
    // What the dialog does besides dropping its requests when it ends.
    virtual void leaving() {}

    // Escape ends in done(), the close box in closeEvent().
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

    Workbench& m_bench;

private:
    void leave();
};
