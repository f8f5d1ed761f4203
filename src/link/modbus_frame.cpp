/*
 * Builds Modbus RTU request frames. Each builder starts from the address and function byte,
 * appends its data with 16-bit words high byte first, and closes the frame with the CRC.
 * standardReplyLength predicts, from a built request, the length of a complete reply to it.
 */
#include "link/modbus_frame.h"

#include "link/crc16.h"

namespace modbus {

namespace {

// High byte first: 0x1234 appends 0x12, then 0x34.
void appendWord(QByteArray& frame, std::uint16_t value) {
    frame.append(static_cast<char>(value >> 8));
    frame.append(static_cast<char>(value & 0xFF));
}

QByteArray header(std::uint8_t address, std::uint8_t function) {
    QByteArray frame;
    frame.append(static_cast<char>(address));
    frame.append(static_cast<char>(function));
    return frame;
}

} // namespace

// The CRC bytes go out as crc[1], then crc[0]; crcMatches in reply_check compares them in the same
// order.
void closeFrame(QByteArray& frame) {
    const auto crc = CRC16(frame);
    frame.append(static_cast<char>(crc[1]));
    frame.append(static_cast<char>(crc[0]));
}

// The parameter is taken by value, so the caller's array is not changed.
QByteArray closed(QByteArray data) {
    closeFrame(data);
    return data;
}

// Eight bytes: address, 0x03, start, count, CRC. For example, readRegisters(1, 0, 2) gives 01 03
// 00 00 00 02 followed by the CRC.
QByteArray readRegisters(std::uint8_t address, std::uint16_t start, std::uint16_t count) {
    QByteArray frame = header(address, kReadHolding);
    appendWord(frame, start);
    appendWord(frame, count);
    return closed(frame);
}

QByteArray writeRegister(std::uint8_t address, std::uint16_t reg, std::uint16_t value) {
    QByteArray frame = header(address, kWriteRegister);
    appendWord(frame, reg);
    appendWord(frame, value);
    return closed(frame);
}

// On is sent as 0xFF00 and off as 0x0000.
QByteArray writeCoil(std::uint8_t address, std::uint16_t coil, bool on) {
    QByteArray frame = header(address, kWriteCoil);
    appendWord(frame, coil);
    appendWord(frame, on ? 0xFF00 : 0x0000);
    return closed(frame);
}

// Coils pack eight to a byte, rounding up, so ten coils take two bytes. Coil i sets bit i % 8 of
// byte i / 8: {true, false, true} gives the data byte 0x05.
QByteArray writeCoils(std::uint8_t address, std::uint16_t start, const QList<bool>& coils) {
    QByteArray frame = header(address, kWriteCoils);
    appendWord(frame, start);
    appendWord(frame, static_cast<std::uint16_t>(coils.size()));
    QByteArray bits((coils.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < coils.size(); ++i) {
        if (coils[i]) {
            bits[i / 8] = static_cast<char>(byteAt(bits, static_cast<int>(i / 8)) | (1 << (i % 8)));
        }
    }
    frame.append(static_cast<char>(bits.size()));
    frame.append(bits);
    return closed(frame);
}

// The byte count is twice the register count: three values give 0x06 followed by six data bytes.
QByteArray writeRegisters(std::uint8_t address, std::uint16_t start,
                          const QList<std::uint16_t>& values) {
    QByteArray frame = header(address, kWriteRegisters);
    appendWord(frame, start);
    appendWord(frame, static_cast<std::uint16_t>(values.size()));
    frame.append(static_cast<char>(values.size() * 2));
    for (std::uint16_t v : values) {
        appendWord(frame, v);
    }
    return closed(frame);
}

QByteArray vendor(std::uint8_t address, std::uint8_t subFunction, std::uint8_t command,
                  std::uint8_t first, std::uint8_t second) {
    QByteArray frame = header(address, kVendor);
    frame.append(static_cast<char>(subFunction));
    frame.append(static_cast<char>(command));
    frame.append(static_cast<char>(first));
    frame.append(static_cast<char>(second));
    return closed(frame);
}

QByteArray vendorFrame(std::uint8_t address, QByteArrayView body) {
    QByteArray frame = header(address, kVendor);
    frame.append(body);
    return closed(frame);
}

// The CRC covers head only; the tail bytes follow it outside the CRC.
QByteArray closedWithTail(QByteArray head, QByteArrayView tail) {
    closeFrame(head);
    head.append(tail);
    return head;
}

// A request shorter than six bytes yields 0. For a read, the register count sits in bytes 4 and 5.
// Ten registers give 5 + 20 = 25 bytes: address, function, byte count, 20 data bytes and CRC. Each
// write function is answered by an eight-byte echo.
int standardReplyLength(const QByteArray& request) {
    if (request.size() < 6) {
        return 0;
    }
    switch (byteAt(request, 1)) {
    case kReadHolding:
        return 5 + 2 * (byteAt(request, 4) << 8 | byteAt(request, 5));
    case kWriteCoil:
    case kWriteRegister:
    case kWriteCoils:
    case kWriteRegisters:
        return 8;
    default:
        return 0;
    }
}

} // namespace modbus
