#pragma once

#include <QWidget>

#include "discovery/identification.h"

class AddressScan;
class QLabel;
class QProgressBar;
struct Workbench;

// The scan window: shows the scan of the range chosen in the search dialog, its progress, and
// reports each module that answers.
class frmSearching : public QWidget {
    Q_OBJECT
public:
    explicit frmSearching(Workbench& bench, QWidget* parent = nullptr);

    // Opens the line and asks the first address; false when there is nothing to scan (a range
    // that cannot be scanned, or a line that would not open and has told why). Called before
    // the window shows, so that the first request crosses the line while the window opens.
    bool start();

signals:
    void moduleFound(const FoundModule& module);
    // The scan is over (range done or stopped): what it found, in a sentence.
    void summary(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onModuleFound(const FoundModule& module);
    void finish();
    void stop();
    void showProgress();
    // What an address that does not answer costs: the request on the line and the whole wait.
    double silentAddressMs() const;
    // Why a scan may have found nothing: the options that hide modules.
    QString optionsNote() const;

    Workbench& m_bench;
    AddressScan* m_scan;
    QLabel* m_line;
    QLabel* m_address;
    QLabel* m_found;
    QProgressBar* m_progress;
    QLabel* m_progressText;
    int m_first = 0;
    int m_last = 0;
    int m_done = 0;
    int m_foundCount = 0;
    qint64 m_startedMs = 0;
};
