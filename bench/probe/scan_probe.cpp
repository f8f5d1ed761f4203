// A search over an address range through the search dialog and the scan window: how long from
// OK to the scan window gone, and how many modules it listed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "probe.h"
#include "workstation.h"

namespace {

constexpr int kSettleMs = 200;

} // namespace

int runScanProbe(const ProbeOptions& options) {
    Workstation workstation(options);
    QElapsedTimer wall;
    int listed = 0;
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
    report({{"addresses", QString::number(options.last - options.first + 1)},
            {"found", QString::number(listed)},
            {"wall_s", QString::number(wall.nsecsElapsed() / 1e9, 'f', 3)}});
    return 0;
}
