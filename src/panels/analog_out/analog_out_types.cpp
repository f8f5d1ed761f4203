/*
 * Keeps the fixed table of the four output types and the arithmetic around it. A model code's last
 * character or the type register's low byte selects a table index, and that entry's defaultValue
 * picks the calibration formula. The table is a function-local static, built on first use and
 * shared by every caller.
 */
#include "panels/analog_out/analog_out_types.h"

#include <cmath>

#include "panels/framework/decoding/number_format.h"

namespace analog_out {

const std::array<OutputType, kTypeCount>& outputTypes() {
    // Row order is the index that typeIndexForModel returns and outputType takes, so reordering
    // rows changes which type a model means.
    static const std::array<OutputType, kTypeCount> types = {{
        {"0-5V", 5000, 6000, "0-5V输出，数据最大6000", 6000, 0x33},
        {"0-20mA", 20000, 24000, "0-20mA输出，数据最大24000", 20000, 0x32},
        {"0-10V", 10000, 12000, "0-10V输出，数据最大12000", 5000, 0x31},
        {"4-20mA", 20000, 24000, "4-20mA输出，数据最大24000", 20000, 0x34},
    }};
    return types;
}

const OutputType& outputType(int index) {
    return outputTypes()[static_cast<std::size_t>(index)];
}

std::optional<int> typeIndexForModel(const QString& modelCode) {
    if (modelCode.isEmpty()) {
        return std::nullopt;
    }
    // A code ending in '8' gives index 2, the 0-10V row; an empty code or any other ending gives
    // nullopt.
    switch (modelCode.back().unicode()) {
    case u'9':
        return 0;
    case u'3':
        return 1;
    case u'8':
        return 2;
    case u'7':
        return 3;
    default:
        return std::nullopt;
    }
}

std::optional<int> typeIndexForCode(std::uint8_t low) {
    for (int index = 0; index < kTypeCount; ++index) {
        if (outputType(index).code == low) {
            return index;
        }
    }
    return std::nullopt;
}

int calibrationValue(int defaultValue, int measured) {
    double value = measured;
    // Current types invert and halve: measured 19800 gives 200 / 2 + 10000 = 10100. For 0-10V,
    // measured 10100 gives 50 + 5000 = 5050. Any other defaultValue keeps the measured value.
    if (defaultValue == 20000) {
        value = (20000.0 - measured) / 2 + 10000;
    } else if (defaultValue == 10000) {
        value = (measured - 10000.0) / 2 + 5000;
    }
    // nearbyint follows the current rounding mode, nearest-even by default, so 10000.5 becomes
    // 10000.
    return static_cast<int>(std::nearbyint(value));
}

QString lockText(std::uint16_t value) {
    // Each byte is formatted on its own, and the two texts are joined high byte first with nothing
    // between them.
    return numfmt::hexCell(static_cast<std::uint8_t>(value >> 8)) +
           numfmt::hexCell(static_cast<std::uint8_t>(value & 0xFF));
}

} // namespace analog_out
