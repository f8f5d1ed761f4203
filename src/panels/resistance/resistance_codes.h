#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What the resistance modules put in their registers, and the texts the panels show for it.
namespace resistance {

// A channel of the 16-channel module: signed 32-bit hundredths of an ohm; all ones (-0.01)
// means over range or an open input.
QString channelText(std::uint32_t raw);
// A channel of the newer series: bit 31 is ignored, 7FFFFFFF means an open input.
QString channelTextB(std::uint32_t raw);

// The range options OptR0..OptR7 of the 16-channel module, by code.
const QStringList& rangeNames();
QStringList speedNames();

// The newer series: the entries of the range / sensor list and their codes, in list order.
struct RangeEntry {
    const char* text;
    std::uint8_t code;
};
const std::vector<RangeEntry>& rangeEntriesB();
QStringList rangeTextsB();
inline constexpr std::uint8_t kChannelOffCode = 255;
// The code a range text writes: a list entry, or the decimal code of one typed as such; the
// channel-off code for any other text when `channelOff` is chosen; nullopt otherwise.
std::optional<std::uint8_t> rangeCodeB(const QString& text, bool channelOff);
QStringList speedNamesB();

} // namespace resistance
