#include "panels/power/channel_calibration.h"

#include "panels/framework/commands/calibration_catalog.h"

namespace channel_calibration {

namespace {

constexpr int kAwaited = 38;
constexpr int kTimeoutMs = 13000;

} // namespace

std::vector<CalCommand> zeroAndGroups() {
    CalCommand second = cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"),
                                         kAwaited, kTimeoutMs);
    second.lead = EchoLead::SubFunction;
    return {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), kAwaited, kTimeoutMs),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), kAwaited, kTimeoutMs),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"), kAwaited,
                        kTimeoutMs),
        second,
    };
}

std::vector<CalCommand> withSingleChannel(const CalCommand& initialPhase) {
    std::vector<CalCommand> commands = zeroAndGroups();
    commands.push_back(
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 8, 500));
    commands.push_back(initialPhase);
    return commands;
}

} // namespace channel_calibration
