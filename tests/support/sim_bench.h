#pragma once

#include <QList>
#include <functional>

#include "link/clock.h"
#include "link/link.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"
#include "sim/bus.h"
#include "support/scripted_prompter.h"

class Exchange;
class SimPort;
class TrafficLog;

// A workstation wired to an in-process simulated bus on a hand-driven clock: what a dialog or
// panel test needs. Time moves only through run(); nothing waits in real time.
class SimBench {
public:
    // The line starts open unless told otherwise (a test of the closed-port paths).
    explicit SimBench(bool openPort = true);
    ~SimBench();

    // Adds a module by profile name or model code; fails the test when the bus knows neither.
    sim::Module* addModule(std::uint8_t address, const QString& profileOrModel);
    // Selects a module as a click on its search-list row does: address, model code, ranges.
    void selectModule(std::uint8_t address);

    // Moves time forward, running everything that falls due.
    void run(qint64 ms);
    // Moves time forward in small steps until `done` holds or `limitMs` has passed.
    bool runUntil(const std::function<bool()>& done, qint64 limitMs, qint64 stepMs = 1);

    // Every request frame that reached the bus, oldest first.
    const QList<QByteArray>& framesReceived() const { return bus.received(); }
    QByteArray lastFrame() const;
    void clearFrames() { bus.clearReceived(); }

    Exchange& exchange() const;
    TrafficLog& log() const;
    SimPort& port() const { return *m_port; }

    // Declared in the order they must be built; the clock outlives everything that uses it.
    ManualClock clock;
    sim::Bus bus;
    Link link{&clock};
    AppState state;
    Workbench bench{&link, &state};
    ScriptedPrompter prompter;

private:
    SimPort* m_port = nullptr;
};
