// A panel polling a module over the line for a while, opened the way a user opens it: how many
// exchanges the line carried per second, and how much processor time the workstation spent.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "link/traffic_log.h"
#include "panels/framework/window/panel_window.h"
#include "panels/readings/readings_bar.h"
#include "panels/readings/trend_plot_window.h"
#include "probe.h"
#include "process_usage.h"
#include "workbench/file_dialogs.h"
#include "workstation.h"

namespace {

// The first second is left out: the first ticks settle.
constexpr int kWarmUpMs = 1000;
constexpr int kDesignPeriodMs = 200;

// Exchanges that ended within the measured window, and where their time went: from sending to
// the verdict (on the wire, plus the gap the exchange keeps after the reply), and from the
// verdict to the next request (the poll timer).
struct Tally {
    int ended = 0;
    int accepted = 0;
    qint64 firstMs = -1;
    qint64 lastMs = -1;
    qint64 sentMs = -1;
    qint64 busyMs = 0;
    qint64 idleMs = 0;

    void add(const TrafficEntry& entry) {
        if (entry.direction == TrafficEntry::Direction::Sent) {
            if (lastMs >= 0) {
                idleMs += entry.timeMs - lastMs;
            }
            sentMs = entry.timeMs;
            return;
        }
        if (sentMs < 0) {
            return; // sent before the window opened
        }
        ++ended;
        accepted += entry.verdict == Verdict::Accepted;
        busyMs += entry.timeMs - sentMs;
        if (firstMs < 0) {
            firstMs = entry.timeMs;
        }
        lastMs = entry.timeMs;
    }
    double meanBusyMs() const { return ended > 0 ? double(busyMs) / ended : 0; }
    double meanIdleMs() const { return ended > 1 ? double(idleMs) / (ended - 1) : 0; }
    // Exchanges per second between the first and the last that ended.
    double rate() const {
        return ended > 1 && lastMs > firstMs ? (ended - 1) * 1000.0 / (lastMs - firstMs) : 0;
    }
};

// Answers the recorder's file dialog with the probe's file.
class ProbeFileDialogs : public FileDialogs {
public:
    explicit ProbeFileDialogs(QString path) : m_path(std::move(path)) {}
    QString saveFileName(const SaveRequest&) override { return m_path; }
    void openExternally(const QString&) override {}

private:
    QString m_path;
};

// The readings tools as the user starts them: 开始记录 with the file chosen, 趋势图 with
// every field ticked once the first readings have come.
void startReadingsTools(PanelWindow* panel, const ProbeOptions& options) {
    if (!options.recordPath.isEmpty()) {
        panel->findChild<QAbstractButton*>(QStringLiteral("ComRecord"))->click();
    }
    if (!options.trend) {
        return;
    }
    panel->findChild<QAbstractButton*>(QStringLiteral("ComTrend"))->click();
    auto* once = new QObject(panel);
    QObject::connect(panel, &PanelWindow::polled, once, [panel, once](const PollReadings& r) {
        for (const FieldReading& field : r.fields) {
            qobject_cast<ReadingsBar*>(panel->bar())
                ->trendPlot()
                ->setFieldShown(field.control, true);
        }
        once->deleteLater();
    });
}

} // namespace

int runPollProbe(const ProbeOptions& options) {
    ProbeFileDialogs files(options.recordPath);
    FileDialogs::install(&files);
    Workstation workstation(options);
    Tally tally;
    bool measuring = false;
    QObject::connect(workstation.link().log(), &TrafficLog::appended, &workstation,
                     [&](const TrafficEntry& entry) {
                         if (measuring) {
                             tally.add(entry);
                         }
                     });
    double cpuAtStart = 0;
    double cpu = 0;
    QElapsedTimer wall;
    double wallSeconds = 0;
    QPointer<QWidget> panel;
    QString panelName;
    workstation.scan(options.address, options.address, [&](int found) {
        panel = found == 1 ? workstation.openPanel(options.address) : nullptr;
        if (!panel) {
            std::fprintf(stderr, "qxprobe: no panel for the module at %d\n", options.address);
            QApplication::exit(1);
            return;
        }
        panelName = panel->property(kPanelProperty).toString();
        if (options.hidden) {
            panel->hide();
        }
        if (options.periodMs != kDesignPeriodMs) {
            setSendPeriod(panel, options.periodMs);
        }
        if (auto* panelWindow = qobject_cast<PanelWindow*>(panel.data())) {
            startReadingsTools(panelWindow, options);
        }
        QTimer::singleShot(kWarmUpMs, &workstation, [&] {
            measuring = true;
            cpuAtStart = usage::cpuSeconds();
            wall.start();
        });
        const int endMs = kWarmUpMs + static_cast<int>(options.seconds * 1000);
        QTimer::singleShot(endMs, &workstation, [&] {
            measuring = false;
            cpu = usage::cpuSeconds() - cpuAtStart;
            wallSeconds = wall.elapsed() / 1000.0;
            QApplication::quit();
        });
    });
    const int status = QApplication::exec();
    FileDialogs::install(nullptr);
    if (status != 0) {
        return 1;
    }
    report({{"panel", panelName},
            {"exchanges", QString::number(tally.ended)},
            {"accepted", QString::number(tally.accepted)},
            {"rate", QString::number(tally.rate(), 'f', 2)},
            {"exchange_ms", QString::number(tally.meanBusyMs(), 'f', 2)},
            {"between_ms", QString::number(tally.meanIdleMs(), 'f', 2)},
            {"cpu_s", QString::number(cpu, 'f', 3)},
            {"wall_s", QString::number(wallSeconds, 'f', 3)},
            {"cpu_share", QString::number(100.0 * cpu / wallSeconds, 'f', 3)},
            {"peak_rss_kb", QString::number(usage::peakResidentKb())}});
    return tally.accepted > 0 ? 0 : 1;
}
