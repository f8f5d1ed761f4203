/*
 * Gathers the profiles of every module family into one list, built once on first use, looks a
 * profile up by name or by model code, and lists the modules of the demo bus. The families run in
 * the order of kFamilies, and each family's profiles keep their own order, so a code lookup finds
 * the first serving profile in that order.
 */
#include "sim/profiles.h"

#include <array>

namespace sim {

// One function per module family, each in src/sim/profiles/<family>.cpp. Add yours to both
// lists; keep the generic family last.
std::vector<Profile> acProfiles();
std::vector<Profile> powerProfiles();
std::vector<Profile> temperatureProfiles();
std::vector<Profile> resistanceProfiles();
std::vector<Profile> analogOutProfiles();
std::vector<Profile> dcProfiles();
std::vector<Profile> alarmProfiles();
std::vector<Profile> highFreqProfiles();
std::vector<Profile> genericProfiles();

namespace {

using Family = std::vector<Profile> (*)();
// The size 9 must grow with each family added; the generic family stays last so its profiles serve
// a model code only when no specific family's profile does.
constexpr std::array<Family, 9> kFamilies = {
    &acProfiles, &powerProfiles, &temperatureProfiles, &resistanceProfiles, &analogOutProfiles,
    &dcProfiles, &alarmProfiles, &highFreqProfiles,    &genericProfiles,
};

} // namespace

std::vector<DemoModule> demoModules() {
    return {
        {1, QStringLiteral("generic")},       {2, QStringLiteral("dcmeter-short")},
        {3, QStringLiteral("dc32-upper")},    {4, QStringLiteral("battery")},
        {5, QStringLiteral("ac24")},          {6, QStringLiteral("ac16")},
        {7, QStringLiteral("power7")},        {8, QStringLiteral("meter3p-alarm")},
        {9, QStringLiteral("power3p-loop")},  {16, QStringLiteral("dc16")},
        {17, QStringLiteral("dcmeter")},      {18, QStringLiteral("dciso24")},
        {20, QStringLiteral("alarm24")},      {21, QStringLiteral("highfreq")},
        {22, QStringLiteral("alarm6")},       {36, QStringLiteral("thermocouple")},
        {37, QStringLiteral("resistance-b")},
    };
}

const std::vector<Profile>& allProfiles() {
    // A function-local static is built once, on the first call, and lives for the rest of the
    // program, so findProfile can hand out pointers into it.
    static const std::vector<Profile> profiles = [] {
        std::vector<Profile> all;
        for (Family family : kFamilies) {
            // The vector that family() returns lives until the loop ends, so its profiles can be
            // moved out one by one.
            for (Profile& profile : family()) {
                all.push_back(std::move(profile));
            }
        }
        return all;
    }();
    return profiles;
}

// An exact name across all profiles is tried before any model code, so a string that is both one
// profile's name and another's code finds the named profile.
const Profile* findProfile(const QString& nameOrModel) {
    for (const Profile& profile : allProfiles()) {
        if (profile.name == nameOrModel) {
            return &profile;
        }
    }
    for (const Profile& profile : allProfiles()) {
        if (profile.serves(nameOrModel)) {
            return &profile;
        }
    }
    return nullptr;
}

} // namespace sim
