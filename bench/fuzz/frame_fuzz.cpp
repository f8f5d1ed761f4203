// Feeds arbitrary byte streams to the simulator's frame parser and to a bus holding a module of
// any profile, and checks that what the bus answers to a read is a well-formed reply.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "sim/bus.h"
#include "sim/profiles.h"
#include "sim/request_splitter.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::uint8_t at(const QByteArray& bytes, int index) {
    return static_cast<std::uint8_t>(bytes.at(index));
}

// A fresh module per input, so that a finding replays the same way: writes stick and may move
// a module to another address. One module keeps each run short; the input picks its profile.
constexpr std::uint8_t kModuleAddress = 1;

void fillBus(sim::Bus& bus, std::uint8_t pick) {
    const auto& profiles = sim::allProfiles();
    bus.add(kModuleAddress, profiles[pick % profiles.size()]);
}

void answer(sim::Bus& bus, const QByteArray& frame) {
    const sim::Answer reply = bus.handle(frame);
    if (reply.bytes.isEmpty() || frame.size() != 8 || at(frame, 1) != modbus::kReadHolding ||
        sim::isWideAddressFrame(frame)) {
        return;
    }
    // A read is answered with the registers asked for or with an exception, nothing else.
    const int length = modbus::standardReplyLength(frame);
    const Verdict verdict = judgeReply(frame, reply.bytes, length, LengthTest::Exactly);
    require(verdict == Verdict::Accepted || verdict == Verdict::Exception);
}

// The stream as qxsim hears it: chunks as reads deliver them, some after a silence, cut into
// frames by the request splitter. Every byte heard ends up in a frame or is dropped, none twice.
void splitStream(sim::Bus& bus, const QByteArray& input) {
    constexpr int kGapMs = 5;
    sim::RequestSplitter splitter(kGapMs);
    qint64 nowMs = 0;
    qsizetype heard = 0;
    qsizetype accounted = 0;
    const auto take = [&](const sim::RequestSplitter::Result& result) {
        accounted += result.discarded.size();
        for (const QByteArray& frame : result.frames) {
            accounted += frame.size();
            require(sim::requestFrameLength(frame) >= -1);
            answer(bus, frame);
        }
    };
    for (qsizetype pos = 0; pos < input.size();) {
        const std::uint8_t head = at(input, static_cast<int>(pos));
        const QByteArray chunk = input.mid(pos + 1, head % 32 + 1);
        pos += 1 + chunk.size();
        if (head & 0x80) {
            nowMs += kGapMs;
        }
        heard += chunk.size();
        take(splitter.feed(chunk, nowMs));
    }
    take(splitter.flush(nowMs + kGapMs));
    require(!splitter.pending() && accounted == heard);
}

// Frames of chosen lengths closed with a good CRC, so that the responders are reached.
void closedFrames(sim::Bus& bus, const QByteArray& input) {
    for (qsizetype pos = 0; pos < input.size();) {
        const int length = at(input, static_cast<int>(pos)) % 16 + 2;
        QByteArray frame = input.mid(pos + 1, length);
        pos += 1 + length;
        modbus::closeFrame(frame);
        require(sim::requestCrcOk(frame) == (frame.size() >= 4));
        const int parsed = sim::requestFrameLength(frame);
        require(parsed >= -1);
        answer(bus, frame);
    }
}

} // namespace

// Input: a flags byte (bit 0: closed frames instead of a stream of chunks), the profile of the
// module at address 1, then the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    constexpr std::size_t kHeader = 2;
    if (size < kHeader) {
        return 0;
    }
    sim::Bus bus;
    fillBus(bus, input[1]);
    const QByteArray bytes(reinterpret_cast<const char*>(input + kHeader),
                           static_cast<qsizetype>(size - kHeader));
    if (input[0] & 1) {
        closedFrames(bus, bytes);
    } else {
        splitStream(bus, bytes);
    }
    return 0;
}
