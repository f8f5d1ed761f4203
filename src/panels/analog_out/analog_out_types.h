#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The output types of the ten-channel analog output modules and the arithmetic of their
// calibration.
namespace analog_out {

struct OutputType {
    QString name;            // item text of the type list
    int defaultValue;        // full-scale output in counts; also picks the calibration formula
    int maximum;             // largest value the all-outputs box takes
    QString overflowMessage; // shown when the all-outputs box exceeds the maximum
    int putBack;             // value the all-outputs box gets back after that message
    std::uint8_t code;       // low byte of the type register
};

inline constexpr int kTypeCount = 4;
inline constexpr std::uint8_t kTypeRegisterHigh = 0x30;
const std::array<OutputType, kTypeCount>& outputTypes();
// The type at `index` of the list (0 to kTypeCount - 1).
const OutputType& outputType(int index);

// The type a model code stands for, by its last character; nullopt for another ending.
std::optional<int> typeIndexForModel(const QString& modelCode);
// The type whose register code is `low`; nullopt for an unknown code.
std::optional<int> typeIndexForCode(std::uint8_t low);

inline constexpr int kChannels = 10;
inline constexpr int kLargestCalibrationValue = 24000;
inline constexpr int kLargestSingleOutput = 20000;

// Calibration value for a channel whose output was measured as `measured` (mV or uA) while it
// should give `defaultValue`; halves round to even.
int calibrationValue(int defaultValue, int measured);

// The lock register as the panel shows it: both bytes in hexadecimal without leading zeros.
QString lockText(std::uint16_t value);

} // namespace analog_out
