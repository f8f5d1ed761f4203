#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

class Module;

// Where a module keeps its identification block (eight registers: address, baud code, parity,
// the two ranges and the model code in registers 5..7) and, for the lower and upper banks, its
// configuration registers around it. Battery instruments are identified at the extended block.
enum class IdBank : std::uint16_t { Lower = 0x0050, Upper = 0x00F0, Extended = 0x0203 };

// A run of holding registers a module answers for.
struct RegisterBlock {
    std::uint16_t start = 0;
    std::uint16_t count = 0;
};

// Reply length of each vendor (0xCE) command, keyed by (sub-function, command byte).
using VendorReplyLengths = std::map<std::pair<std::uint8_t, std::uint8_t>, int>;

// What one module kind looks like on the wire. Each module kind adds its profile in
// src/sim/profiles/ together with its panel; baseProfile() (profile_kit.h) fills the defaults.
struct Profile {
    QString name;      // e.g. "ac24"
    QString modelCode; // up to six ASCII characters
    // Further model codes served by the same profile; a module added by one of them shows it.
    QStringList otherCodes;
    IdBank idBank = IdBank::Lower;
    std::int16_t voltageRange = 0;
    std::int16_t currentRange = 0;
    std::uint16_t softwareVersion = 0x0205; // high byte major, low byte minor
    // Wireless modules keep their upload interval and count at 0x0058 and 0x0059.
    bool uploadParameters = false;
    // Registers the module answers for besides its identification and configuration registers.
    std::vector<RegisterBlock> blocks;
    // Fills the register image at creation (after the blocks are defined).
    std::function<void(Module&)> init;
    // Moves live values; called with the simulated time in milliseconds.
    std::function<void(Module&, qint64 nowMs)> animate;
    // Commands not listed get `defaultVendorReplyLength`.
    VendorReplyLengths vendorReplyLengths;
    int defaultVendorReplyLength = 8;
    // Frames the profile answers itself (odd frames, vendor replies with content). Returns
    // nullopt to leave the frame to the standard handling; an empty array means silence.
    std::function<std::optional<QByteArray>(Module&, const QByteArray& frame)> custom;
    // Reacts to a register written by function 6 or 16 (e.g. a clear command).
    std::function<void(Module&, std::uint16_t reg, std::uint16_t value)> onWrite;
    // Reacts to a coil written by function 5 or 15 (e.g. relay bits that follow).
    std::function<void(Module&, std::uint16_t coil, bool on)> onCoilWrite;

    bool serves(const QString& code) const {
        return code == modelCode || otherCodes.contains(code);
    }
};

} // namespace sim
