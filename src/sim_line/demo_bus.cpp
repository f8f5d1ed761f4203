/*
 * Gives a link a factory for simulator ports that all share one bus; the factory holds the DemoBus
 * by shared pointer, and the bus gets the demo modules only on first use.
 */
#include "sim_line/demo_bus.h"

#include "link/link.h"
#include "sim/bus.h"
#include "sim/profiles.h"
#include "sim_line/sim_port.h"

DemoBus::DemoBus() = default;
DemoBus::~DemoBus() = default;

std::shared_ptr<DemoBus> DemoBus::offerUnder(Link& link) {
    auto demo = std::make_shared<DemoBus>();
    link.offerDemoBus([demo](Clock* clock, const QString& name) -> std::unique_ptr<Port> {
        return std::make_unique<SimPort>(&demo->bus(), clock, name);
    });
    return demo;
}

sim::Bus& DemoBus::bus() {
    if (!m_bus) {
        m_bus = std::make_unique<sim::Bus>();
        for (const sim::DemoModule& module : sim::demoModules()) {
            m_bus->add(module.address, module.profile);
        }
    }
    return *m_bus;
}
