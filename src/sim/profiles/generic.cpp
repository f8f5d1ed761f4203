// Profiles of a few module kinds that stand for their families until a family brings its own
// profile with its panel: a plain lower-bank module, a wireless module with upload parameters and
// a battery-inspection instrument.
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

Profile lowerBank() {
    Profile p =
        baseProfile(QStringLiteral("generic"), QStringLiteral("753798"), IdBank::Lower, 500, 5);
    p.blocks = {{0x0000, 32}};
    p.animate = wander(0x0000, 32, 8000, 25);
    p.vendorReplyLengths = {{{0x0A, 0x30}, 38},
                            {{0x0A, 0x31}, 38},
                            {{0x1A, 0x32}, 38},
                            {{0x1A, 0x33}, 38},
                            {{0x1A, 0x37}, 8}};
    return p;
}

// Wireless modules keep their upload interval and count where the version would be.
Profile wireless() {
    Profile p = baseProfile(QStringLiteral("generic-wireless"), QStringLiteral("755198"),
                            IdBank::Lower, 250, 5);
    p.uploadParameters = true;
    p.blocks = {{0x0000, 26}};
    p.animate = wander(0x0000, 26, 7000, 20, 35000);
    return p;
}

// Battery strings: 24-cell layout at 0x01FF (temperature 2, total voltage, current,
// temperature 1, then the cells), the 54-cell block reaching to 0x0239, and the range and baud
// registers of both models. Scans with the battery option read 0x0203, inside the cells.
constexpr std::uint16_t kBatteryBlock = 0x01FF;
constexpr int kBatteryBlockSize = 59;
constexpr std::uint16_t kFirstCell = 0x0203;
constexpr int kCells = 55;
constexpr int kCellMillivolts = 3300;

Profile battery() {
    Profile p =
        baseProfile(QStringLiteral("battery"), QStringLiteral("793798"), IdBank::Extended, 1, 1);
    p.blocks = {
        {kBatteryBlock, kBatteryBlockSize}, {0x5006, 1}, {0x17F9, 1}, {0x1016, 1}, {0x14F9, 1}};
    p.init = [](Module& m) {
        m.setReg(0x5006, 20);
        m.setReg(0x17F9, 20);
        m.setReg(0x1016, 3);
        m.setReg(0x14F9, 3);
    };
    p.animate = together({
        wander(kBatteryBlock, 1, 2550, 30, 60000),   // temperature 2, 1/100 degree
        wander(kBatteryBlock + 2, 1, 125, 8, 40000), // current, 1/10 A
        wander(kBatteryBlock + 3, 1, 2480, 30, 70000),
        wander(kFirstCell, kCells, kCellMillivolts, 12, 45000),
        [](Module& m, qint64) {
            int total = 0;
            for (int i = 0; i < 24; ++i) {
                total += m.reg(static_cast<std::uint16_t>(kFirstCell + i));
            }
            m.setReg(kBatteryBlock + 1, static_cast<std::uint16_t>(total / 10)); // 1/100 V
        },
    });
    return p;
}

} // namespace

std::vector<Profile> genericProfiles() {
    return {lowerBank(), wireless(), battery()};
}

} // namespace sim
