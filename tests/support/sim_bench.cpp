/*
 * Wires a SimPort over the bench's bus and clock into the link, which takes ownership, while
 * m_port keeps a raw pointer for port(). Time passes only when the manual clock is advanced.
 */
#include "support/sim_bench.h"

#include <gtest/gtest.h>

#include "link/exchange.h"
#include "link/traffic_log.h"
#include "sim_line/sim_port.h"

SimBench::SimBench(bool openPort) {
    auto port = std::make_unique<SimPort>(&bus, &clock, QStringLiteral("SIM"));
    m_port = port.get();
    link.usePort(std::move(port));
    if (openPort) {
        EXPECT_TRUE(link.ensureOpen());
    }
}

SimBench::~SimBench() = default;

sim::Module* SimBench::addModule(std::uint8_t address, const QString& profileOrModel) {
    sim::Module* module = bus.add(address, profileOrModel);
    EXPECT_NE(module, nullptr) << "no simulator profile " << profileOrModel.toStdString();
    return module;
}

void SimBench::selectModule(std::uint8_t address) {
    sim::Module* module = bus.module(address);
    ASSERT_NE(module, nullptr) << "no module at " << int(address);
    state.CurrentAddress = QString::number(address);
    state.CurrentModel = module->profile().modelCode;
    state.VoltageRange = module->profile().voltageRange;
    state.CurrentRange = module->profile().currentRange;
    state.SelectedRow = 1;
}

void SimBench::run(qint64 ms) {
    clock.advance(ms);
}

// done() is checked before each step, so a condition already true returns true without advancing.
// With limit 3 and step 1, there are three advances and a final check before false is returned.
bool SimBench::runUntil(const std::function<bool()>& done, qint64 limitMs, qint64 stepMs) {
    for (qint64 spent = 0; !done(); spent += stepMs) {
        if (spent >= limitMs) {
            return false;
        }
        clock.advance(stepMs);
    }
    return true;
}

QByteArray SimBench::lastFrame() const {
    return bus.received().isEmpty() ? QByteArray() : bus.received().back();
}

Exchange& SimBench::exchange() const {
    return *link.exchange();
}

TrafficLog& SimBench::log() const {
    return *link.log();
}
