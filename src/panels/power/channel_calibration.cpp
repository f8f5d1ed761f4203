/*
 * Assembles the calibration command lists of the two-group modules from the cal:: builders, with
 * captions, reply lengths and timeouts fixed here.
 */
#include "panels/power/channel_calibration.h"

#include "panels/framework/commands/calibration_catalog.h"

namespace channel_calibration {

namespace {

// All four group commands share these two values, so changing either one changes all four at once.
constexpr int kChannelGroupAwaited = 38;
constexpr int kChannelGroupTimeoutMs = 13000;

} // namespace

std::vector<CalCommand> zeroAndGroups() {
    CalCommand second = cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"),
                                         kChannelGroupAwaited, kChannelGroupTimeoutMs);
    // Only the second rated-value command is switched to the sub-function echo lead; the other
    // three keep the lead their builders give them.
    second.lead = EchoLead::SubFunction;
    // Callers that add one button per command in list order get zero 1, zero 2, group 1, then
    // group 2.
    return {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), kChannelGroupAwaited,
                       kChannelGroupTimeoutMs),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), kChannelGroupAwaited,
                        kChannelGroupTimeoutMs),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"),
                        kChannelGroupAwaited, kChannelGroupTimeoutMs),
        second,
    };
}

CalCommand initialPhase() {
    return cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500);
}

std::vector<CalCommand> withSingleChannel(const CalCommand& initialPhase,
                                          const SingleChannel& single) {
    // The list is built fresh on every call, so each caller gets its own copies to append to.
    std::vector<CalCommand> commands = zeroAndGroups();
    // The caption and reply expectations come from `single`. The loop panels pass {caption, 5,
    // 13000}, so their single-channel step awaits 5 bytes within 13 s.
    commands.push_back(cal::singleChannel(QStringLiteral("Comfzjz"), single.caption, single.awaited,
                                          single.timeoutMs));
    commands.push_back(initialPhase);
    return commands;
}

} // namespace channel_calibration
