/*
 * Turns the resistance modules' raw register values into the texts the panels show, and range
 * texts back into codes. The 16-channel module reads signed hundredths of an ohm and numbers its
 * ranges by list position. The newer series uses one fixed table of texts and codes. rangeTextsB
 * and rangeCodeB both walk that table, so the list a panel offers and the codes it writes come
 * from the same entries.
 */
#include "panels/resistance/resistance_codes.h"

#include <cstdint>
#include <vector>

#include "panels/framework/decoding/number_format.h"
#include "panels/resistance/resistance_texts.h"

namespace resistance {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
constexpr std::uint32_t kOpenInputB = 0x7FFFFFFF;

QString hundredths(double value) {
    return numfmt::general(value / 100);
}

} // namespace

QString channelText(std::uint32_t raw) {
    if (raw == kAllOnes) {
        return resistance_text::kOverRange;
    }
    // Read as signed, so values above 0x7FFFFFFF come out negative: 12345 shows 123.45, and
    // 0xFFFFFF9C (-100) shows -1.
    return hundredths(static_cast<std::int32_t>(raw));
}

QString channelTextB(std::uint32_t raw) {
    // Dropping bit 31 makes 0xFFFFFFFF an open input as well, and 0x80000064 shows 1.
    const std::uint32_t magnitude = raw & 0x7FFFFFFF;
    if (magnitude == kOpenInputB) {
        return resistance_text::kOpenInput;
    }
    return hundredths(magnitude);
}

const QStringList& rangeNames() {
    static const QStringList names = {
        QStringLiteral("自动量程 "), QStringLiteral("0.02-25Ω"),  QStringLiteral("0.02-1kΩ"),
        QStringLiteral("0.02-5kΩ"),  QStringLiteral("0.02-20kΩ"), QStringLiteral("0.02-100kΩ"),
        QStringLiteral("0.02-1MΩ"),  QStringLiteral("0.02-10MΩ"),
    };
    return names;
}

QStringList speedNames() {
    return {QStringLiteral("1档1.3s/1.4s"), QStringLiteral("2档0.6s/0.9s"),
            QStringLiteral("3档0.35s/0.6s"), QStringLiteral("4档0.2s/0.4s")};
}

const std::vector<RangeEntry>& rangeEntriesB() {
    // 1 MΩ is 206 and 10 MΩ 205, as the firmware numbers them.
    static const std::vector<RangeEntry> entries = {
        {"0.02-25Ω", 200},      {"0.02-1kΩ", 201},
        {"0.02-5kΩ", 202},      {"0.02-20kΩ", 203},
        {"0.02-100kΩ", 204},    {"0.02-1MΩ", 206},
        {"0.02-10MΩ", 205},     {"0.02-40MΩ", 207},
        {"PT100", 9},           {"PT1000", 10},
        {"NTC 10K B=3454", 11}, {"PTC", 12},
        {"电阻", 13},           {"Cu50", 14},
        {"Cu100", 15},          {"NTC 100K B=3950", 16},
        {"NTC 10K B=3950", 17}, {"通道关闭", kChannelOffCode},
    };
    return entries;
}

QStringList rangeTextsB() {
    QStringList texts;
    for (const RangeEntry& e : rangeEntriesB()) {
        texts << QString::fromUtf8(e.text);
    }
    return texts;
}

std::optional<std::uint8_t> rangeCodeB(const QString& text, bool channelOff) {
    for (const RangeEntry& e : rangeEntriesB()) {
        // An exact text match is tried first, so a list entry wins over reading the text as a
        // number.
        if (text == QString::fromUtf8(e.text)) {
            return e.code;
        }
    }
    // A typed number counts only if some entry has that code: "206" gives 206, while "208" falls
    // through to the channel-off check.
    if (const auto typed = numfmt::parseInteger(text.trimmed(), 0, 255)) {
        for (const RangeEntry& e : rangeEntriesB()) {
            if (e.code == *typed) {
                return e.code;
            }
        }
    }
    if (channelOff) {
        return kChannelOffCode;
    }
    return std::nullopt;
}

QStringList speedNamesB() {
    return {QStringLiteral("1档低速"), QStringLiteral("2档中低速"), QStringLiteral("3档中快速"),
            QStringLiteral("4档快速")};
}

} // namespace resistance
