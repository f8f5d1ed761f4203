/*
 * Turns one request frame into a module's reply bytes and returns an empty array wherever the
 * module stays silent. answerRequest first offers the frame to the profile's custom hook. It then
 * dispatches on the function byte to handlers for register reads, single and multiple register
 * writes, coil writes and vendor calibration frames; other functions get an IllegalFunction
 * exception. Handlers answer a frame of the wrong size with silence, and a bad count, address or
 * value with an exception reply. Register writes go through one checker that validates every
 * register before writing any.
 */
#include "sim/responder.h"

#include <QList>

#include "link/modbus_frame.h"
#include "sim/bus.h"
#include "sim/calibration_frames.h"
#include "sim/module.h"

namespace sim {

namespace {

// These limits keep a reply or request within one RTU frame: 125 registers read make 250 data
// bytes, 123 written make 246, and 1968 coils pack into 246 bytes.
constexpr int kMaxReadCount = 125;
constexpr int kMaxWriteCount = 123;
constexpr int kMaxCoilCount = 1968;

using modbus::byteAt;
using modbus::wordAt;

// High byte first: 0x1234 appends 0x12 then 0x34.
void appendWord(QByteArray& bytes, std::uint16_t value) {
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
}

// The first six bytes of a write request (address, function, start, count or value), closed.
QByteArray writeAcknowledge(const QByteArray& request) {
    return modbus::closed(request.left(6));
}

QByteArray readRegisters(Module& module, const QByteArray& frame) {
    if (frame.size() != 8) {
        return {};
    }
    const std::uint16_t start = wordAt(frame, 2);
    const std::uint16_t count = wordAt(frame, 4);
    if (count < 1 || count > kMaxReadCount) {
        return exceptionReply(frame, ExceptionCode::IllegalValue);
    }
    if (!module.hasRegisters(start, count)) {
        return exceptionReply(frame, ExceptionCode::IllegalAddress);
    }
    // The reply is address, function, byte count and the words, so a read of one register gives 5
    // bytes before the CRC.
    QByteArray reply = frame.left(2);
    reply.append(static_cast<char>(2 * count));
    for (int i = 0; i < count; ++i) {
        appendWord(reply, module.reg(static_cast<std::uint16_t>(start + i)));
    }
    return modbus::closed(reply);
}

// Checks every value before any sticks, so that a refused write changes nothing.
QByteArray writeRegisters(Module& module, const QByteArray& frame, std::uint16_t start,
                          const QList<std::uint16_t>& values) {
    for (int i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<std::uint16_t>(start + i);
        // The sum is taken in int before the cast, so start 0xFFFF with two values refuses the
        // second register instead of wrapping to 0.
        if (start + i > 0xFFFF || !module.hasRegister(reg)) {
            return exceptionReply(frame, ExceptionCode::IllegalAddress);
        }
        if (!module.acceptsWrite(reg, values[i])) {
            return exceptionReply(frame, ExceptionCode::IllegalValue);
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        module.write(static_cast<std::uint16_t>(start + i), values[i]);
    }
    return writeAcknowledge(frame);
}

QByteArray writeSingleRegister(Module& module, const QByteArray& frame) {
    if (frame.size() != 8) {
        return {};
    }
    return writeRegisters(module, frame, wordAt(frame, 2), {wordAt(frame, 4)});
}

QByteArray writeMultipleRegisters(Module& module, const QByteArray& frame) {
    if (frame.size() < 9 || frame.size() != 9 + byteAt(frame, 6)) {
        return {};
    }
    const std::uint16_t count = wordAt(frame, 4);
    // A frame whose size disagrees with its byte count already got silence above. Here the byte
    // count must be exactly twice the register count: 2 registers need 4 bytes and a 13-byte
    // frame.
    if (count < 1 || count > kMaxWriteCount || byteAt(frame, 6) != 2 * count) {
        return exceptionReply(frame, ExceptionCode::IllegalValue);
    }
    QList<std::uint16_t> values;
    for (int i = 0; i < count; ++i) {
        values.append(wordAt(frame, 7 + 2 * i));
    }
    return writeRegisters(module, frame, wordAt(frame, 2), values);
}

QByteArray writeSingleCoil(Module& module, const QByteArray& frame) {
    if (frame.size() != 8) {
        return {};
    }
    const std::uint16_t value = wordAt(frame, 4);
    if (value != 0xFF00 && value != 0x0000) {
        return exceptionReply(frame, ExceptionCode::IllegalValue);
    }
    module.writeCoil(wordAt(frame, 2), value == 0xFF00);
    return writeAcknowledge(frame);
}

QByteArray writeMultipleCoils(Module& module, const QByteArray& frame) {
    if (frame.size() < 9 || frame.size() != 9 + byteAt(frame, 6)) {
        return {};
    }
    const std::uint16_t start = wordAt(frame, 2);
    const std::uint16_t count = wordAt(frame, 4);
    // The byte count is the coil count rounded up to whole bytes, so 10 coils need 2.
    if (count < 1 || count > kMaxCoilCount || byteAt(frame, 6) != (count + 7) / 8 ||
        start + count > 0x10000) {
        return exceptionReply(frame, ExceptionCode::IllegalValue);
    }
    for (int i = 0; i < count; ++i) {
        // Coils pack low bit first from byte 7, so coil 9 is bit 1 of byte 8.
        const bool on = (byteAt(frame, 7 + i / 8) >> (i % 8)) & 1;
        module.writeCoil(static_cast<std::uint16_t>(start + i), on);
    }
    return writeAcknowledge(frame);
}

// Address, 0xCE, sub-function, command, then what the module reports after the command (its
// measured registers from the first block on, high byte first) up to the profile's length,
// closed with a CRC when there is room for one. A frame the firmware does not take gets silence.
QByteArray vendorReply(Module& module, const QByteArray& frame) {
    if (frame.size() < 4 || !takesCalibrationFrame(frame)) {
        return {};
    }
    const Profile& profile = module.profile();
    const auto it = profile.vendorReplyLengths.find({byteAt(frame, 2), byteAt(frame, 3)});
    const int length =
        it == profile.vendorReplyLengths.end() ? profile.defaultVendorReplyLength : it->second;
    if (length <= 0) {
        return {};
    }
    QByteArray reply = frame.left(4);
    // A short reply is the four header bytes plus as much of the CRC as fits: length 5 keeps the
    // first CRC byte.
    if (length < 6) {
        reply = modbus::closed(reply);
        return reply.left(length);
    }
    const std::uint16_t first = profile.blocks.empty() ? 0 : profile.blocks.front().start;
    // Data bytes fill up to length - 2, which leaves room for the CRC, and registers missing from
    // the module read as 0. With length 10 that is two registers; an odd length ends on a high
    // byte.
    for (int i = 0; reply.size() < length - 2; ++i) {
        const auto reg = static_cast<std::uint16_t>(first + i / 2);
        const std::uint16_t value = module.hasRegister(reg) ? module.reg(reg) : 0;
        reply.append(static_cast<char>(i % 2 == 0 ? value >> 8 : value & 0xFF));
    }
    return modbus::closed(reply);
}

} // namespace

QByteArray exceptionReply(const QByteArray& request, ExceptionCode code) {
    QByteArray reply;
    reply.append(request.at(0));
    // Setting the top bit marks the exception, so function 0x03 answers as 0x83.
    reply.append(static_cast<char>(byteAt(request, 1) | 0x80));
    reply.append(static_cast<char>(code));
    return modbus::closed(reply);
}

QByteArray answerRequest(Module& module, const QByteArray& frame) {
    if (frame.size() < 4) {
        return {};
    }
    if (module.profile().custom) {
        if (auto own = module.profile().custom(module, frame)) {
            return *own;
        }
    }
    if (isWideAddressFrame(frame)) {
        return {}; // only a profile that knows such a frame answers it
    }
    switch (byteAt(frame, 1)) {
    case modbus::kReadHolding:
        return readRegisters(module, frame);
    case modbus::kWriteCoil:
        return writeSingleCoil(module, frame);
    case modbus::kWriteRegister:
        return writeSingleRegister(module, frame);
    case modbus::kWriteCoils:
        return writeMultipleCoils(module, frame);
    case modbus::kWriteRegisters:
        return writeMultipleRegisters(module, frame);
    case modbus::kVendor:
        return vendorReply(module, frame);
    default:
        return exceptionReply(frame, ExceptionCode::IllegalFunction);
    }
}

} // namespace sim
