#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>

// Request frames: address, function, data with 16-bit quantities high byte first, then the CRC
// low byte first. Every builder returns a closed frame ready to send.
namespace modbus {

inline constexpr std::uint8_t kReadHolding = 0x03;
inline constexpr std::uint8_t kWriteCoil = 0x05;
inline constexpr std::uint8_t kWriteRegister = 0x06;
inline constexpr std::uint8_t kWriteCoils = 0x0F;
inline constexpr std::uint8_t kWriteRegisters = 0x10;
inline constexpr std::uint8_t kVendor = 0xCE;
inline constexpr std::uint8_t kBroadcastAddress = 0xFA;
// The guard pair the modules' firmware expects at the end of most calibration frames.
inline constexpr std::uint8_t kFirmwareGuardFirst = 0xA5;
inline constexpr std::uint8_t kFirmwareGuardSecond = 0x5A;

// Byte `index` (from 0) of a frame as the unsigned value it carries; the caller checks the length.
inline std::uint8_t byteAt(QByteArrayView bytes, qsizetype index) {
    return static_cast<std::uint8_t>(bytes.at(index));
}
// The 16-bit quantity at bytes `index` and `index` + 1, high byte first.
inline std::uint16_t wordAt(QByteArrayView bytes, qsizetype index) {
    return static_cast<std::uint16_t>(byteAt(bytes, index) << 8 | byteAt(bytes, index + 1));
}

// Appends the CRC of everything the frame holds, low byte first.
void closeFrame(QByteArray& frame);
QByteArray closed(QByteArray data);

QByteArray readRegisters(std::uint8_t address, std::uint16_t start, std::uint16_t count);
QByteArray writeRegister(std::uint8_t address, std::uint16_t reg, std::uint16_t value);
QByteArray writeCoil(std::uint8_t address, std::uint16_t coil, bool on);
// First coil in bit 0 of the first data byte.
QByteArray writeCoils(std::uint8_t address, std::uint16_t start, const QList<bool>& coils);
QByteArray writeRegisters(std::uint8_t address, std::uint16_t start,
                          const QList<std::uint16_t>& values);
// The eight-byte vendor calibration frame: address, 0xCE, sub-function, command, two parameters.
QByteArray vendor(std::uint8_t address, std::uint8_t subFunction, std::uint8_t command,
                  std::uint8_t first, std::uint8_t second);

// Vendor frames of other layouts: address, 0xCE, the given bytes, CRC (the seven-byte frames
// address, 0xCE and three bytes among them).
QByteArray vendorFrame(std::uint8_t address, QByteArrayView body);
// A frame whose CRC, taken over `head`, stands before trailing bytes: head, CRC low, CRC high,
// tail. Some modules expect their coefficient bytes after the CRC.
QByteArray closedWithTail(QByteArray head, QByteArrayView tail);

// Length of a complete reply to `request`, as its function implies: 5 + 2*count for reads,
// 8 for writes, 0 when the function has no fixed reply shape (the vendor function).
int standardReplyLength(const QByteArray& request);

} // namespace modbus
