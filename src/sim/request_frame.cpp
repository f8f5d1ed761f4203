// Splitting a byte stream into request frames and checking their CRC.
#include "link/crc16.h"
#include "link/modbus_frame.h"
#include "sim/bus.h"

namespace sim {

namespace {

// Vendor frames have no length field: they are 7, 8 or 10 bytes with the CRC at the end, or 9
// bytes with the CRC of their first four bytes in bytes 5 and 6. The common 8-byte frame is
// tried first: every 7-byte frame followed by a zero byte is a valid 8-byte frame too, so only
// the silence after a frame really tells (see RequestSplitter).
constexpr int kVendorMaxLength = 12;
constexpr int kVendorEarlyCrcHead = 4;
constexpr int kVendorEarlyCrcLength = 9;
constexpr std::uint8_t kWideAddressPrefix = 0xFE;
constexpr int kMaxRtuFrame = 256;
// Reads of coils, inputs and input registers: shaped like a read of holding registers.
constexpr std::uint8_t kReadCoils = 0x01;
constexpr std::uint8_t kReadInputs = 0x02;
constexpr std::uint8_t kReadInputRegisters = 0x04;
constexpr int kWideAddressExtra = 2; // the prefix and the address high byte

using modbus::byteAt;

bool crcAt(const QByteArray& bytes, int covered) {
    if (bytes.size() < covered + 2) {
        return false;
    }
    const auto crc = CRC16(bytes.left(covered));
    return byteAt(bytes, covered) == crc[1] && byteAt(bytes, covered + 1) == crc[0];
}

int vendorFrameLength(const QByteArray& bytes) {
    if (crcAt(bytes, 8 - 2)) {
        return 8;
    }
    if (crcAt(bytes, kVendorEarlyCrcHead)) {
        return kVendorEarlyCrcLength;
    }
    for (int length : {7, 10, 11, 12}) {
        if (crcAt(bytes, length - 2)) {
            return length;
        }
    }
    return bytes.size() < kVendorMaxLength ? 0 : -1;
}

} // namespace

int requestFrameLength(const QByteArray& bytes) {
    if (bytes.size() < 2) {
        return 0;
    }
    if (isWideAddressFrame(bytes)) {
        // From the address low byte on it is shaped like a standard frame.
        const int rest = requestFrameLength(bytes.mid(kWideAddressExtra));
        return rest > 0 ? rest + kWideAddressExtra : rest;
    }
    switch (byteAt(bytes, 1)) {
    case modbus::kReadHolding:
    case modbus::kWriteCoil:
    case modbus::kWriteRegister:
        return 8;
    case modbus::kWriteCoils:
    case modbus::kWriteRegisters:
        return bytes.size() < 7 ? 0 : 9 + byteAt(bytes, 6);
    case kReadCoils:
    case kReadInputs:
    case kReadInputRegisters:
        return 8;
    case modbus::kVendor:
        return vendorFrameLength(bytes);
    default:
        // Another function a master may send (0x2B, ...): the silence after it ends it, and the
        // module answers that it does not serve it. Code 0 and the exception codes are no
        // request at all.
        if (byteAt(bytes, 1) == 0 || byteAt(bytes, 1) >= 0x80) {
            return -1;
        }
        return bytes.size() <= kMaxRtuFrame ? 0 : -1;
    }
}

bool isWideAddressFrame(const QByteArray& frame) {
    return frame.size() >= 2 && byteAt(frame, 0) == kWideAddressPrefix && byteAt(frame, 1) == 0;
}

int requestAddress(const QByteArray& frame) {
    if (!isWideAddressFrame(frame)) {
        return frame.isEmpty() ? -1 : byteAt(frame, 0);
    }
    // The high byte is 0 by the test above, so the address fits a byte when the frame has one.
    return frame.size() > 2 ? byteAt(frame, 2) : -1;
}

bool requestCrcOk(const QByteArray& frame) {
    if (frame.size() < 4) {
        return false;
    }
    if (crcAt(frame, static_cast<int>(frame.size()) - 2)) {
        return true;
    }
    return byteAt(frame, 1) == modbus::kVendor && frame.size() == kVendorEarlyCrcLength &&
           crcAt(frame, kVendorEarlyCrcHead);
}

} // namespace sim
