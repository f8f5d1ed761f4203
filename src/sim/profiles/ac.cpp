// The AC channel modules: the 12/24-channel modules and the 14-channel module with its
// frequencies and signed values, with the reply lengths of their calibration commands.
#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

constexpr std::uint8_t kZero = 0x0A;
constexpr std::uint8_t kRated = 0x1A;
constexpr int kChannelReply = 5;

// The single-channel command names its channel in the command byte.
void singleChannelReplies(Profile& p, int channels) {
    for (int n = 1; n <= channels; ++n) {
        p.vendorReplyLengths[{kRated, static_cast<std::uint8_t>(n)}] = kChannelReply;
    }
}

Profile ac24() {
    Profile p =
        baseProfile(QStringLiteral("ac24"), QStringLiteral("753798"), IdBank::Lower, 250, 5);
    p.otherCodes = {QStringLiteral("753793"), QStringLiteral("758138"), QStringLiteral("75833A"),
                    QStringLiteral("758338"), QStringLiteral("733788")};
    p.blocks = {{0x0000, 24}};
    p.animate =
        together({wander(0x0000, 12, 8800, 30, 20000), wander(0x000C, 12, 4000, 20, 27000)});
    p.vendorReplyLengths = {{{kZero, 0x30}, 38},
                            {{kZero, 0x31}, 38},
                            {{kRated, 0x32}, 38},
                            {{kRated, 0x33}, 38},
                            {{kRated, 0x37}, 8}};
    singleChannelReplies(p, 24);
    return p;
}

Profile ac14() {
    Profile p =
        baseProfile(QStringLiteral("ac14"), QStringLiteral("758798"), IdBank::Lower, 250, 5);
    p.blocks = {{0x0000, 21}, {0x0024, 13}};
    p.animate = together({
        wander(0x0000, 14, 8800, 30, 20000),
        wander(0x000E, 7, 5000, 3, 15000), // hundredths of a hertz
        wander(0x0024, 13, 0, 400, 30000), // signed values around zero, two's complement
    });
    p.vendorReplyLengths = {{{kZero, 0x30}, 42},
                            {{kZero, 0x31}, 38},
                            {{kRated, 0x32}, 21},
                            {{kRated, 0x33}, 21},
                            {{kRated, 0x37}, 8}};
    singleChannelReplies(p, 24);
    return p;
}

} // namespace

std::vector<Profile> acProfiles() {
    return {ac24(), ac14()};
}

} // namespace sim
