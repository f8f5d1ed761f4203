#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the temperature modules put in their registers, and the texts the panels show for it.
namespace temperature {

// Channel registers carry these two codes instead of a temperature. They are recognised on the
// raw register, so they read the same whatever form the panel decodes the channels in.
inline constexpr std::uint16_t kOpenInput = 0x7FFF;
inline constexpr std::uint16_t kChannelFault = 0x8000;

enum class ChannelForm { SignMagnitude, TwosComplement };

// A channel temperature (tenths of a degree): "断线", "故障", or the sign followed by the value,
// plain for sign-magnitude modules ("+25.3") and as "0.0000" for two's-complement ones.
QString channelText(std::uint16_t raw, ChannelForm form);

// Cold junction of the sign-magnitude thermocouple module: plain degrees, with a minus sign when
// it is below zero ("25.3", "-5").
QString coldJunctionText(std::uint16_t raw);
// Cold junction of the two's-complement module: "-20.0000" below zero, "+25.3" otherwise.
QString coldJunctionTextTwosComplement(std::uint16_t raw);

enum class SensorFamily { Thermocouple, Rtd };

// Sensor type codes 0..8 and their names.
inline constexpr int kSensorCodeCount = 9;
// The name shown for a type code read from the module; nullopt for a code outside the table.
std::optional<QString> sensorName(SensorFamily family, int code);
// The code written for a type text (`sensor`); nullopt for a text that names no type. Every
// name that sensorName shows maps back to its own code.
std::optional<int> sensor(SensorFamily family, const QString& text);

// Sampling speed codes 0..3, by index of the speed option.
inline constexpr int kSpeedCount = 4;
QStringList speedNames();

} // namespace temperature
