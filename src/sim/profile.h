#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace sim {

class Module;

// Where a module keeps its identification block (eight registers: the model code in
// registers 5..7) and configuration registers.
enum class IdBank : std::uint16_t { Lower = 0x0050, Upper = 0x00F0, Extended = 0x0203 };

// What one module kind looks like on the wire. Each module kind adds its profile in
// src/sim/profiles/ together with its panel.
struct Profile {
    QString name;      // e.g. "ac24"
    QString modelCode; // up to six ASCII characters
    std::int16_t voltageRange = 0;
    std::int16_t currentRange = 0;
    // Fills the register image at creation.
    std::function<void(Module&)> init;
    // Moves live values; called with the simulated time in milliseconds.
    std::function<void(Module&, qint64 nowMs)> animate;
    // Reply length of each vendor (0xCE) command, keyed by (sub-function, command byte);
    // commands not listed get `defaultVendorReplyLength`.
    std::map<std::pair<std::uint8_t, std::uint8_t>, int> vendorReplyLengths;
    int defaultVendorReplyLength = 8;
    // Frames the profile answers itself (odd frames, vendor replies with content). Returns
    // nullopt to leave the frame to the standard handling; an empty array means silence.
    std::function<std::optional<QByteArray>(Module&, const QByteArray& frame)> custom;
    // Reacts to a register written by function 6 or 16 (e.g. a clear command).
    std::function<void(Module&, std::uint16_t reg, std::uint16_t value)> onWrite;
};

} // namespace sim
