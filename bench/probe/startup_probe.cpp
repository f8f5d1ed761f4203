// Start-up as qxbench does it, ending as soon as the main window is shown and the event loop has
// turned once; bench/run times whole runs of it from the outside.
#include <QApplication>
#include <QTimer>

#include "probe.h"
#include "process_usage.h"
#include "workstation.h"

int runStartupProbe(const ProbeOptions& options) {
    Workstation workstation(options);
    const bool shown = workstation.mainWindow().isVisible();
    QTimer::singleShot(0, &workstation, [] { QApplication::quit(); });
    QApplication::exec();
    report({{"shown", shown ? QStringLiteral("yes") : QStringLiteral("no")},
            {"peak_rss_kb", QString::number(usage::peakResidentKb())}});
    return shown ? 0 : 1;
}
