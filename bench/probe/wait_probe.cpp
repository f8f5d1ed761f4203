// One exchange waiting out its whole time limit for a module that never answers, with the main
// window open: what the workstation spends while nothing happens on the line.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "probe.h"
#include "process_usage.h"
#include "workstation.h"

namespace {

constexpr int kSettleMs = 1000;

} // namespace

int runWaitProbe(const ProbeOptions& options) {
    Workstation workstation(options);
    if (!workstation.link().ensureOpen()) {
        return 1;
    }
    ExchangeRequest request;
    request.frame = modbus::readRegisters(static_cast<std::uint8_t>(options.address), 0, 24);
    request.awaited = 53;
    request.timeoutMs = options.timeoutMs;

    ExchangeResult result;
    double cpuAtStart = 0;
    QElapsedTimer wall;
    // The wait starts once the windows have been drawn.
    QTimer::singleShot(kSettleMs, &workstation, [&] {
        cpuAtStart = usage::cpuSeconds();
        wall.start();
        workstation.link().exchange()->submit(request, nullptr, [&](const ExchangeResult& done) {
            result = done;
            QApplication::quit();
        });
    });
    QApplication::exec();
    const double cpu = usage::cpuSeconds() - cpuAtStart;
    const double wallSeconds = wall.elapsed() / 1000.0;
    report({{"verdict", verdictText(result.verdict).replace(u' ', u'_')},
            {"waited_ms", QString::number(result.elapsedMs)},
            {"cpu_s", QString::number(cpu, 'f', 4)},
            {"wall_s", QString::number(wallSeconds, 'f', 3)},
            {"cpu_share", QString::number(100.0 * cpu / wallSeconds, 'f', 4)}});
    return result.verdict == Verdict::Timeout ? 0 : 1;
}
