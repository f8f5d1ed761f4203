// The power modules' profiles, in the order the simulator lists them (power_model.h).
#include "sim/profiles/power_model.h"

namespace sim {

// Builds eighteen profiles by turning each power model definition into a Profile through
// makeProfile.
std::vector<Profile> powerProfiles() {
    using namespace power;
    // power12a and safety3p each appear twice, and the flag picks a variant with its own name and
    // model code; moving entries changes the order of the returned profiles.
    return {makeProfile(power7()),       makeProfile(power12c()),      makeProfile(power12b()),
            makeProfile(powerMulti12()), makeProfile(power3pLoop()),   makeProfile(power3pLoop4()),
            makeProfile(meter3p()),      makeProfile(meter3p3w()),     makeProfile(power3ch()),
            makeProfile(meter3pAlarm()), makeProfile(power12a(false)), makeProfile(power12a(true)),
            makeProfile(power12d()),     makeProfile(safety3p(false)), makeProfile(safety3p(true)),
            makeProfile(ac6()),          makeProfile(acHarmonic6()),   makeProfile(meter1pAlarm())};
}

} // namespace sim
