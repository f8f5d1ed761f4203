/*
 * Lists sixteen channel buttons in channel order: the twelve ComV ones, then the four ComI ones,
 * each using its channel number for both texts.
 */
#include "panels/temperature/channel_buttons.h"

namespace temperature {

std::vector<ChannelButton> sixteenChannelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= 12; ++k) {
        buttons.push_back(
            {QStringLiteral("ComV%1").arg(k), QString::number(k), QString::number(k)});
    }
    for (int k = 1; k <= 4; ++k) {
        buttons.push_back(
            {QStringLiteral("ComI%1").arg(k), QString::number(k + 12), QString::number(k + 12)});
    }
    return buttons;
}

} // namespace temperature
