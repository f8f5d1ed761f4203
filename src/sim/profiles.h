#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "sim/profile.h"

namespace sim {

// Every known module profile (one per module kind with a panel). Looking a model code up finds
// the first profile that serves it; the generic profiles come last, so that a module kind's own
// profile wins over them.
const std::vector<Profile>& allProfiles();
// By profile name or, failing that, by model code; nullptr when unknown.
const Profile* findProfile(const QString& nameOrModel);

// The modules of the demo bus: address and profile name (or model code).
struct DemoModule {
    std::uint8_t address;
    QString profile;
};
std::vector<DemoModule> demoModules();

} // namespace sim
