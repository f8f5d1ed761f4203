#pragma once

#include <memory>

class Link;
namespace sim {
class Bus;
}

// The demo bus: the in-process simulator with the demo modules, behind the link's demo entry.
// The program that offers it (qxbench, qxctl) puts it under the line, so the line itself never
// knows the simulator.
class DemoBus {
public:
    // Offers a demo bus under `link`'s demo entry; the link keeps it while it may make a port on
    // it, the caller may keep it to look at its modules.
    static std::shared_ptr<DemoBus> offerUnder(Link& link);

    // The bus, made with the demo modules on first use.
    sim::Bus& bus();

    DemoBus();
    ~DemoBus();

private:
    std::unique_ptr<sim::Bus> m_bus;
};
