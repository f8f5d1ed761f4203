// A search over an address range through the search dialog and the scan window: how long from
// OK to the scan window gone, how much of it lies between the first request and the last
// verdict, and how many modules it listed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "link/link.h"
#include "link/traffic_log.h"
#include "probe.h"
#include "workstation.h"

namespace {

constexpr int kSettleMs = 200;

} // namespace

int runScanProbe(const ProbeOptions& options) {
    Workstation workstation(options);
    QElapsedTimer wall;
    int listed = 0;
    qint64 firstSentNs = -1;
    qint64 lastVerdictNs = -1;
    QObject::connect(workstation.link().log(), &TrafficLog::appended, &workstation,
                     [&](const TrafficEntry& entry) {
                         if (!wall.isValid()) {
                             return;
                         }
                         if (entry.direction == TrafficEntry::Direction::Received) {
                             lastVerdictNs = wall.nsecsElapsed();
                         } else if (firstSentNs < 0) {
                             firstSentNs = wall.nsecsElapsed();
                         }
                     });
    // The user clicks OK on a dialog already on the screen: the main window and the search
    // dialog paint first, out of the time taken.
    QTimer::singleShot(kSettleMs, &workstation, [&] {
        wall.start();
        workstation.scan(options.first, options.last, [&](int found) {
            listed = found;
            QApplication::quit();
        });
    });
    QApplication::exec();
    const qint64 endNs = wall.nsecsElapsed();
    report({{"addresses", QString::number(options.last - options.first + 1)},
            {"found", QString::number(listed)},
            {"wall_s", QString::number(endNs / 1e9, 'f', 3)},
            {"line_s", QString::number((lastVerdictNs - firstSentNs) / 1e9, 'f', 4)}});
    return 0;
}
