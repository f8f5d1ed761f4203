#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace sim {

class Module;

// The identification and configuration registers every module shares. The identification block
// holds, from its base: address, baud code, parity code, voltage range, current range and the
// model code in three registers. The lower and upper banks add the zero mask (base - 2), the
// response-time code (base - 1) and the software version (base + 8). Four-character codes are
// also kept at 0x0021 with their ranges at 0x0024.
namespace identity {

inline constexpr int kBlockSize = 8;
inline constexpr std::uint16_t kAddress = 0;
inline constexpr std::uint16_t kBaudCode = 1;
inline constexpr std::uint16_t kParity = 2;
inline constexpr std::uint16_t kVoltageRange = 3;
inline constexpr std::uint16_t kCurrentRange = 4;
inline constexpr std::uint16_t kModelCode = 5;
inline constexpr std::uint16_t kVersion = 8;
inline constexpr std::uint16_t kZeroMaskBelow = 2;
inline constexpr std::uint16_t kResponseTimeBelow = 1;

inline constexpr std::uint16_t kBroadcastRegister = 0x0020; // high byte address, low byte baud
inline constexpr std::uint16_t kShortModelCode = 0x0021;
inline constexpr std::uint16_t kShortRanges = 0x0024;
inline constexpr std::uint16_t kUploadInterval = 0x0058; // tenths of a second
inline constexpr std::uint16_t kUploadCount = 0x0059;

inline constexpr std::uint16_t kDefaultBaudCode = 1; // 9600
inline constexpr std::uint16_t kDefaultZeroMask = 20;
inline constexpr std::uint16_t kDefaultUploadInterval = 200;
inline constexpr std::uint16_t kDefaultUploadCount = 31;
inline constexpr int kMaxModelCodeLength = 6;

// Defines and fills the registers above for the module's bank and model code.
void setUp(Module& module, const QString& modelCode);
// The model code as register values: two characters a register, zero-padded.
std::uint16_t codeRegister(const QString& code, int index);
QString codeFromRegisters(std::uint16_t first, std::uint16_t second, std::uint16_t third);

// Whether the module can hold `value` in `reg` (an address must be 0..254 and not the
// broadcast address).
bool acceptsValue(const Module& module, std::uint16_t reg, std::uint16_t value);
// Side effects of a written register: a new address, the mirrored short model code.
void afterWrite(Module& module, std::uint16_t reg, std::uint16_t value);
// The broadcast address command: every module takes the new address and baud code.
void takeBroadcast(Module& module, std::uint16_t value);

bool isValidAddress(int address);

} // namespace identity
} // namespace sim
