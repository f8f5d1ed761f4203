#pragma once

#include <vector>

#include "sim/profile.h"

namespace sim {

// Single-phase multi-channel and three-phase power modules: "power7", "power12c", "meter3p",
// "meter3p3w", "power3ch".
std::vector<Profile> powerProfiles();

} // namespace sim
