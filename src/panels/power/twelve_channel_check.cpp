/*
 * Builds the quantity-check layout of a twelve-channel module from its box indices: one unnamed
 * voltage, twelve currents, per-channel power, factor and optional reactive boxes, and the
 * frequency.
 */
#include "panels/power/twelve_channel_check.h"

#include "panels/power/power_fields.h"

namespace twelve_channel_check {

namespace {

constexpr int kTwelveChannelCheckChannels = 12;

} // namespace

QuantityCheckLayout layout(const Boxes& b) {
    using power_fields::box;
    QuantityCheckLayout l;
    // One voltage: the summary says "电压超标" without naming a phase.
    l.voltages = {{box(b.voltage), QString(), QStringLiteral("U")}};
    QStringList currents;
    for (int k = 0; k < kTwelveChannelCheckChannels; ++k) {
        currents << box(b.firstCurrent + k);
        // Channel k uses boxes first+k. With firstReactive at -1 the reactive box is left empty,
        // and captions run " 1路" to " 12路".
        l.channelPowers.push_back({box(b.firstPower + k), box(b.firstFactor + k),
                                   b.firstReactive < 0 ? QString() : box(b.firstReactive + k),
                                   QStringLiteral(" %1路").arg(k + 1)});
    }
    l.currents = checklayout::channels(currents);
    l.frequency = box(b.frequency);
    return l;
}

} // namespace twelve_channel_check
