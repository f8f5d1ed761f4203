/*
 * Judges a reply against the request it answers, and says how many more bytes a partial reply
 * still needs. judgeReply checks in a fixed order: empty, exception reply, then the length test.
 * After that, for the five standard functions only, it checks the CRC over the frame the reply's
 * header implies, then address, function and register count. Other replies pass on length alone.
 * impliedReplyLength reads the expected size from the first bytes of a partial reply, and
 * bytesStillAwaited uses it to shorten the wait.
 */
#include "link/reply_check.h"

#include <algorithm>

#include "link/crc16.h"
#include "link/modbus_frame.h"

namespace {

using modbus::byteAt;

// The functions whose replies have a known shape and get CRC, address and function checks here;
// any other function is judged on length only.
bool isStandardFunction(std::uint8_t function) {
    switch (function) {
    case modbus::kReadHolding:
    case modbus::kWriteCoil:
    case modbus::kWriteRegister:
    case modbus::kWriteCoils:
    case modbus::kWriteRegisters:
        return true;
    default:
        return false;
    }
}

// A function whose code has the top bit set (the vendor function 0xCE) cannot be told from its
// own exception reply, so such a reply is never taken for one.
bool hasExceptionForm(std::uint8_t function) {
    return (function & 0x80) == 0;
}

// Needs at least address, function and the two CRC bytes. The CRC is taken over the first length -
// 2 bytes, and bytes past length are ignored.
bool crcMatches(const QByteArray& reply, int length) {
    if (length < 4 || reply.size() < length) {
        return false;
    }
    const auto crc = CRC16(reply.left(length - 2));
    return byteAt(reply, length - 2) == crc[1] && byteAt(reply, length - 1) == crc[0];
}

} // namespace

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted:
        return QStringLiteral("accepted");
    case Verdict::Timeout:
        return QStringLiteral("timeout");
    case Verdict::WrongLength:
        return QStringLiteral("wrong length");
    case Verdict::BadCrc:
        return QStringLiteral("bad CRC");
    case Verdict::WrongAddress:
        return QStringLiteral("wrong address");
    case Verdict::WrongFunction:
        return QStringLiteral("wrong function");
    case Verdict::Exception:
        return QStringLiteral("exception");
    case Verdict::PortFailure:
        return QStringLiteral("port failure");
    case Verdict::NotSent:
        return QStringLiteral("no reply expected");
    }
    return {};
}

bool passesLengthTest(int received, int awaited, LengthTest test) {
    switch (test) {
    case LengthTest::Exactly:
        return received == awaited;
    case LengthTest::AtLeast:
        return received >= awaited;
    case LengthTest::NotEmpty:
        return received > 0;
    }
    return false;
}

// Five bytes: address, function plus 0x80, exception code, CRC. For example, a read to address 1
// answered 01 83 02 with a valid CRC gives code 2. Any mismatch returns false and leaves *code
// unchanged.
bool isExceptionReply(const QByteArray& request, const QByteArray& reply, int* code) {
    if (request.size() < 2 || reply.size() != 5 || !hasExceptionForm(byteAt(request, 1))) {
        return false;
    }
    if (byteAt(reply, 0) != byteAt(request, 0) || byteAt(reply, 1) != (byteAt(request, 1) | 0x80)) {
        return false;
    }
    if (!crcMatches(reply, 5)) {
        return false;
    }
    if (code) {
        *code = byteAt(reply, 2);
    }
    return true;
}

// Needs the first two reply bytes, and for a read also the third, the byte count: a read reply
// starting 01 03 04 implies 5 + 4 = 9 bytes. An exception function byte implies 5. A non-standard
// function, or a reply function that differs from the request's, implies 0.
int impliedReplyLength(const QByteArray& request, const QByteArray& replySoFar) {
    if (request.size() < 2 || replySoFar.size() < 2) {
        return 0;
    }
    const std::uint8_t function = byteAt(request, 1);
    if (hasExceptionForm(function) && byteAt(replySoFar, 1) == (function | 0x80)) {
        return 5;
    }
    if (!isStandardFunction(function) || byteAt(replySoFar, 1) != function) {
        return 0;
    }
    if (function == modbus::kReadHolding) {
        return replySoFar.size() >= 3 ? 5 + byteAt(replySoFar, 2) : 0;
    }
    return 8;
}

// The target is awaited unless a standard function's header says less. For a read awaiting 9 with
// nothing received, the target is 5, the length of an exception reply. Once 01 03 04 has arrived,
// the target becomes min(9, 9) = 9, leaving 6. The result is at least 1 even when the target is
// already reached.
int bytesStillAwaited(const QByteArray& request, const QByteArray& replySoFar, int awaited) {
    constexpr int kHeaderBytes = 5;
    const int have = static_cast<int>(replySoFar.size());
    int target = std::max(awaited, 0);
    if (request.size() >= 2 && isStandardFunction(byteAt(request, 1))) {
        const int implied = impliedReplyLength(request, replySoFar);
        const int next = implied > 0 ? implied : (have < kHeaderBytes ? kHeaderBytes : 0);
        if (next > 0) {
            target = target > 0 ? std::min(target, next) : next;
        }
    }
    return std::max(1, target - have);
}

Verdict judgeReply(const QByteArray& request, const QByteArray& reply, int awaited, LengthTest test,
                   int* exceptionCode) {
    if (reply.isEmpty()) {
        return Verdict::Timeout;
    }
    // Checked before the length test, so a five-byte exception is reported as such even when 25
    // bytes were awaited exactly.
    if (isExceptionReply(request, reply, exceptionCode)) {
        return Verdict::Exception;
    }
    if (!passesLengthTest(static_cast<int>(reply.size()), awaited, test)) {
        return Verdict::WrongLength;
    }
    // Vendor and other non-standard replies stop here: a passing length counts as acceptance, with
    // no CRC or address check.
    if (request.size() < 2 || !isStandardFunction(byteAt(request, 1))) {
        return Verdict::Accepted;
    }
    if (reply.size() < 4) {
        return Verdict::WrongLength;
    }
    // The CRC is taken over the frame the reply's own header implies, so that an over-long reply
    // accepted by an at-least test is judged on its leading frame. A reply that stops short of
    // that frame is incomplete, whatever CRC its last two bytes happen to form.
    int implied = impliedReplyLength(request, reply);
    // For example, a read reply starting 01 03 04 that is seven bytes long passes an at-least test
    // of 7, but it implies 9 and so ends here as WrongLength.
    if (implied > reply.size()) {
        return Verdict::WrongLength;
    }
    // A header that implies nothing, such as one with a wrong function byte, falls back to the
    // whole reply for the CRC.
    if (implied == 0) {
        implied = static_cast<int>(reply.size());
    }
    if (!crcMatches(reply, implied)) {
        return Verdict::BadCrc;
    }
    if (byteAt(reply, 0) != byteAt(request, 0)) {
        return Verdict::WrongAddress;
    }
    if (byteAt(reply, 1) != byteAt(request, 1)) {
        return Verdict::WrongFunction;
    }
    // A read answered with another number of registers than asked for would be decoded from
    // the wrong positions.
    if (byteAt(request, 1) == modbus::kReadHolding &&
        5 + byteAt(reply, 2) != modbus::standardReplyLength(request)) {
        return Verdict::WrongLength;
    }
    return Verdict::Accepted;
}

// Runs the same checks as judgeReply with an at-least length test; an exception reply, like any
// other verdict but Accepted, gives false.
bool soundAtLeast(const QByteArray& request, const QByteArray& reply, int awaited) {
    return judgeReply(request, reply, awaited, LengthTest::AtLeast) == Verdict::Accepted;
}
