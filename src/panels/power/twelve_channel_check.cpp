#include "panels/power/twelve_channel_check.h"

#include "panels/power/power_fields.h"

namespace twelve_channel_check {

namespace {

constexpr int kChannels = 12;

} // namespace

QuantityCheckLayout layout(int voltageBox, int frequencyBox, int firstCurrentBox,
                           int firstPowerBox) {
    QuantityCheckLayout l;
    l.voltages = {{power_fields::box(voltageBox), QStringLiteral("电压"), QStringLiteral("U")}};
    QStringList currents;
    for (int k = 0; k < kChannels; ++k) {
        currents << power_fields::box(firstCurrentBox + k);
        l.phaseActive.push_back({power_fields::box(firstPowerBox + k),
                                 QStringLiteral(" %1路有功功率超标").arg(k + 1), QString()});
    }
    l.currents = checklayout::channels(currents);
    l.frequency = power_fields::box(frequencyBox);
    l.totalScale = 1;
    return l;
}

} // namespace twelve_channel_check
