#pragma once

#include <QWidget>

#include "discovery/identification.h"

class AddressScan;
class QLabel;
struct Workbench;

// The scan window: shows the scan of the range chosen in the search dialog and reports each
// module that answers.
class frmSearching : public QWidget {
    Q_OBJECT
public:
    explicit frmSearching(Workbench& bench, QWidget* parent = nullptr);

    // Opens the line and asks the first address; call once the window is shown.
    void start();

signals:
    void moduleFound(const FoundModule& module);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onModuleFound(const FoundModule& module);
    void finish();
    void stop();

    Workbench& m_bench;
    AddressScan* m_scan;
    QLabel* m_line;
    QLabel* m_address;
    QLabel* m_found;
};
