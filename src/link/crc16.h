#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// Modbus CRC-16 in its classic two-table form. Returns [high, low]; the frame carries the low
// byte first (see closeFrame).
std::array<std::uint8_t, 2> CRC16(const QByteArray& bytes);

// The CRC as one 16-bit value (high * 256 + low).
std::uint16_t crc16Value(const QByteArray& bytes);
