// A shift of one panel polling as fast as the line allows, against the in-process simulator on
// the hand-driven clock: the shift's exchanges in minutes instead of hours, with the workstation's
// memory taken every half hour of line time.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "link/clock.h"
#include "link/link.h"
#include "link/traffic_log.h"
#include "panels/panel_catalog.h"
#include "probe.h"
#include "process_usage.h"
#include "shell/model_table.h"
#include "sim/bus.h"
#include "sim/module.h"
#include "sim_line/sim_port.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"
#include "workstation.h"

namespace {

// The simulated module's address; it also goes into AppState.CurrentAddress, so the panel built
// below talks to the module the bus holds.
constexpr std::uint8_t kAddress = 7;
constexpr qint64 kStepMs = 1000;
// Thirty minutes of line time is 1,800,000 ms, a whole multiple of kStepMs, so the modulo test in
// the loop hits it exactly.
constexpr qint64 kReportEveryMs = 30 * 60 * 1000;
// A line in use fails now and then; the failure paths (counters, reason, echo) get their share.
constexpr double kFaultRate = 0.01;

} // namespace

int runShiftProbe(const ProbeOptions& options) {
    SilentPrompter prompter;
    Prompter::install(&prompter);
    ManualClock clock;
    sim::Bus bus;
    // bus.add gives null for a profile it does not know, and the probe then stops with 1 before
    // any line is built.
    sim::Module* module = bus.add(kAddress, options.profile);
    if (!module) {
        std::fprintf(stderr, "qxprobe: no simulator profile %s\n", qPrintable(options.profile));
        return 1;
    }
    bus.setFaultPlan({.rate = kFaultRate, .randomKinds = sim::allFaultKinds(), .seed = 1});

    Link link{&clock};
    auto port = std::make_unique<SimPort>(&bus, &clock, QStringLiteral("SIM"));
    port->setPacing(SimPort::Pacing::LineSpeed);
    link.usePort(std::move(port));
    SerialSettings settings = link.settings();
    settings.portName = QStringLiteral("SIM");
    settings.baudRate = options.baud;
    QString error;
    // Either failure ends the probe: the settings rejected, or the simulated port not opened.
    if (!link.setSettings(settings, &error) || !link.ensureOpen()) {
        std::fprintf(stderr, "qxprobe: the simulated line: %s\n", qPrintable(error));
        return 1;
    }
    AppState state;
    state.CurrentAddress = QString::number(kAddress);
    state.CurrentModel = module->profile().modelCode;
    state.VoltageRange = module->profile().voltageRange;
    state.CurrentRange = module->profile().currentRange;
    state.SelectedRow = 1;
    Workbench bench{&link, &state};

    const PanelEntry* entry = findPanel(panelForModel(state.CurrentModel));
    if (!entry) {
        std::fprintf(stderr, "qxprobe: no panel for model %s\n", qPrintable(state.CurrentModel));
        return 1;
    }
    QWidget* panel = entry->make(bench);
    if (!options.hidden) {
        panel->show();
    }
    // The period from the options is typed into the panel the way a user would type it.
    setSendPeriod(panel, options.periodMs);

    long exchanges = 0;
    long accepted = 0;
    // Each received entry counts as one exchange; the bool comparison adds 1 only for an Accepted
    // verdict.
    QObject::connect(link.log(), &TrafficLog::appended, link.log(), [&](const TrafficEntry& e) {
        if (e.direction == TrafficEntry::Direction::Received) {
            ++exchanges;
            accepted += e.verdict == Verdict::Accepted;
        }
    });
    // For 8 hours this is 28,800,000 ms: 28,800 steps of one second and 16 reports, one at each
    // half hour with the last at 8.00. For 0.75 hours the reports fall at 1,800,000 and 2,700,000
    // ms. A shift shorter than one step runs no step and reports nothing.
    const qint64 shiftMs = static_cast<qint64>(options.hours * 3600 * 1000);
    for (qint64 ms = kStepMs; ms <= shiftMs; ms += kStepMs) {
        // No event loop runs here, so all of the shift's line traffic has to come out of these
        // advances of the manual clock.
        clock.advance(kStepMs);
        if (ms % kReportEveryMs == 0 || ms == shiftMs) {
            report({{"panel", entry->name},
                    {"line_h", QString::number(ms / 3.6e6, 'f', 2)},
                    {"exchanges", QString::number(exchanges)},
                    {"accepted", QString::number(accepted)},
                    {"cpu_s", QString::number(usage::cpuSeconds(), 'f', 1)},
                    {"rss_kb", QString::number(usage::residentKb())},
                    {"peak_rss_kb", QString::number(usage::peakResidentKb())}});
        }
    }
    // The panel is deleted here, while bench and link, declared before it, still exist.
    delete panel;
    Prompter::install(nullptr);
    // A shift that received nothing counts as failed.
    return exchanges > 0 ? 0 : 1;
}
