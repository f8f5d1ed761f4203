/*
 * Drives Exchange, the one-request-at-a-time Modbus transaction layer, over FakePort and
 * ManualClock so every byte arrival and timeout is placed exactly. Each test submits requests,
 * schedules replies with feedAt(), advances the clock, and reads the verdict, reply and arrival
 * time its callback stored. The checks cover length tests, the inter-frame gap that decides when a
 * reply is complete, the byte-count hints passed to the port, queueing, owners destroyed mid-wait,
 * port loss and switching, broadcasts, stale input, and the traffic log. The final tests check how
 * the gap follows the serial settings and how TrafficLog bounds its memory.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "fake_port.h"
#include "link/clock.h"
#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "link/traffic_log.h"
#include "support/byte_lists.h"

namespace {

// A good reply to a read of `count` registers, register k holding k.
QByteArray readReply(int address, int count) {
    // Header bytes: address, function 3 and the byte count, two per register; for eight registers
    // that makes 3 + 16 + 2 CRC = 21 bytes.
    QByteArray data = bytes({address, modbus::kReadHolding, 2 * count});
    for (int k = 0; k < count; ++k) {
        data += bytes({0, k});
    }
    return modbus::closed(data);
}

// Eight registers at 0x50 from address 1; the default of 21 awaited bytes is exactly the size
// readReply(1, 8) produces.
ExchangeRequest idRead(int awaited = 21, LengthTest test = LengthTest::Exactly,
                       int timeoutMs = 300) {
    return {modbus::readRegisters(1, 0x50, 8), awaited, timeoutMs, test};
}

class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() {
        // Opening FakePort only fails after vanish(), so the error text is not checked here.
        QString error;
        port.open(&error);
    }

    // Submits and keeps the result (and the clock time it came at) for the test to inspect.
    struct Outcome {
        std::optional<ExchangeResult> result;
        qint64 atUs = -1;
        int calls = 0;
    };
    // The result lives in a shared Outcome so it outlives this call; calls counts how often the
    // callback ran, and atUs stays -1 if it never did.
    std::shared_ptr<Outcome> submit(const ExchangeRequest& request, QObject* owner = nullptr) {
        auto outcome = std::make_shared<Outcome>();
        exchange.submit(request, owner, [this, outcome](const ExchangeResult& r) {
            outcome->result = r;
            outcome->atUs = clock.nowUs();
            ++outcome->calls;
        });
        return outcome;
    }
    // The inter-frame gap in whole milliseconds, rounded up: enough to advance past it.
    int gapMs() const { return static_cast<int>((exchange.gapUs() + 999) / 1000); }
    void feedAt(int ms, const QByteArray& data) {
        // after() counts from the clock's current time, so inside loops the delay is measured from
        // wherever earlier cases left the clock.
        clock.after(ms, nullptr, [this, data] { port.feed(data); });
    }

    ManualClock clock;
    FakePort port;
    TrafficLog log;
    Exchange exchange{&port, &clock, &log};
};

struct LengthCase {
    LengthTest test;
    int awaited;
    int received;
    Verdict expected;
};

TEST_F(ExchangeTest, LengthTestsOnVendorReplies) {
    const LengthCase cases[] = {
        {LengthTest::Exactly, 8, 8, Verdict::Accepted},
        {LengthTest::Exactly, 8, 7, Verdict::WrongLength},
        {LengthTest::Exactly, 8, 9, Verdict::WrongLength},
        {LengthTest::AtLeast, 8, 8, Verdict::Accepted},
        {LengthTest::AtLeast, 8, 12, Verdict::Accepted},
        {LengthTest::AtLeast, 8, 7, Verdict::WrongLength},
        {LengthTest::NotEmpty, 1, 3, Verdict::Accepted},
        {LengthTest::NotEmpty, 1, 0, Verdict::Timeout},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "awaited " << c.awaited << " received " << c.received);
        const ExchangeRequest request{modbus::vendor(1, 0x0A, 0x01, 0, 0), c.awaited, 500, c.test};
        auto outcome = submit(request);
        // The vendor reply's content is the module's business; only its length is judged.
        feedAt(10, QByteArray(c.received, '\x5A'));
        // One second passes both the 10 ms feed and the 500 ms limit, so every case ends within
        // this step.
        clock.advance(1000);
        ASSERT_TRUE(outcome->result);
        EXPECT_EQ(outcome->result->verdict, c.expected);
        EXPECT_EQ(outcome->result->reply.size(), c.received);
    }
}

TEST_F(ExchangeTest, VendorReplyArrivingInPiecesWaitsForAllItsBytes) {
    // The second byte of a vendor reply is 0xCE, which is also 0xCE | 0x80: the reply's head
    // must not pass for a five-byte exception frame.
    QByteArray reply = modbus::vendor(1, 0x0A, 0x30, 0, 0).left(4);
    reply.append(QByteArray(32, '\x11'));
    reply = modbus::closed(reply);
    // Four head bytes, 32 payload bytes and two CRC bytes.
    ASSERT_EQ(reply.size(), 38);
    auto outcome =
        submit({modbus::vendor(1, 0x0A, 0x30, 0x55, 0xAA), 38, 13000, LengthTest::NotEmpty});
    // The first piece is five bytes, the size of an exception frame, yet the wait must go on.
    feedAt(10, reply.left(5));
    feedAt(40, reply.mid(5, 16));
    feedAt(70, reply.mid(21));
    clock.advance(13000);
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Accepted);
    EXPECT_EQ(outcome->result->reply, reply);
    // The result comes one gap after the last piece at 70 ms, long before the 13000 ms limit.
    EXPECT_EQ(outcome->atUs, 70000 + exchange.gapUs());
}

TEST_F(ExchangeTest, TwentyTwoBytesFailExactlyTwentyOneAndPassAtLeast) {
    // The extra byte straggles in after the 21st: the inter-frame gap still catches it, so the
    // verdict does not depend on how the bytes happened to be split.
    const QByteArray longReply = readReply(1, 8) + bytes({0x00});
    for (auto [test, expected] : {std::pair{LengthTest::Exactly, Verdict::WrongLength},
                                  std::pair{LengthTest::AtLeast, Verdict::Accepted}}) {
        auto outcome = submit(idRead(21, test));
        // The 22nd byte comes 1 ms after the 21st, less than the smallest gap of 1750 us, so it
        // still counts as part of the same reply.
        feedAt(20, longReply.left(21));
        feedAt(21, longReply.mid(21));
        clock.advance(1000);
        ASSERT_TRUE(outcome->result);
        EXPECT_EQ(outcome->result->verdict, expected);
        EXPECT_EQ(outcome->result->reply, longReply);
    }
}

TEST_F(ExchangeTest, WaitEndsAtTheAwaitedCountNotAtTheLimit) {
    auto outcome = submit(idRead(21, LengthTest::Exactly, 5000));
    feedAt(20, readReply(1, 8));
    // The wait ends one gap after the 21st byte at 20 ms, not at the 5000 ms limit.
    clock.advance(20 + gapMs());
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Accepted);
    EXPECT_EQ(outcome->atUs, 20000 + exchange.gapUs());
}

TEST_F(ExchangeTest, CompleteStandardReplyEndsAnOverlongWait) {
    // A 58-byte wait on an eight-register read: the header says 21 bytes make the whole reply.
    auto outcome = submit(idRead(58, LengthTest::AtLeast, 5000));
    feedAt(30, readReply(1, 8));
    clock.advance(100);
    ASSERT_TRUE(outcome->result);
    // The reply is complete at 21 bytes by its header, so the wait ends about one gap after 30 ms
    // and is judged short of 58.
    EXPECT_EQ(outcome->result->verdict, Verdict::WrongLength);
    EXPECT_LT(outcome->atUs, 100000);
}

TEST_F(ExchangeTest, PortIsToldHowManyBytesTheNextLookNeeds) {
    // 24 registers, 53 bytes: first the five that hold an exception or the byte count, then
    // the rest of the frame the header announces, whatever pieces the bytes come in.
    const QByteArray reply = readReply(1, 24);
    auto outcome = submit({modbus::readRegisters(1, 0, 24), 53, 1000, LengthTest::Exactly});
    EXPECT_EQ(port.hints, QList<int>{5});
    port.feed(reply.left(5));
    port.feed(reply.mid(5, 40));
    port.feed(reply.mid(45));
    clock.advance(gapMs());
    // Hints follow the frame: 5 at submit, then 53 - 5 = 48 once the byte count 48 is seen, then
    // 53 - 45 = 8; a complete frame asks for nothing more.
    EXPECT_EQ(port.hints, (QList<int>{5, 48, 8}));
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Accepted);

    // An exception reply is whole at the first look.
    port.hints.clear();
    outcome = submit({modbus::readRegisters(1, 0, 24), 53, 1000, LengthTest::Exactly});
    port.feed(modbus::closed(bytes({1, 0x83, 0x02})));
    clock.advance(gapMs());
    EXPECT_EQ(port.hints, QList<int>{5});
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Exception);
}

TEST_F(ExchangeTest, ReplySplitAcrossManyReads) {
    auto outcome = submit(idRead());
    const QByteArray reply = readReply(1, 8);
    for (int i = 0; i < reply.size(); ++i) {
        // One byte per millisecond, each closer than one gap, so all 21 make a single reply and a
        // single callback.
        feedAt(5 + i, reply.mid(i, 1));
    }
    clock.advance(1000);
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->result->verdict, Verdict::Accepted);
    EXPECT_EQ(outcome->result->reply, reply);
    // Each feed triggers a separate takeAll(), so there are at least as many reads as bytes.
    EXPECT_GE(port.reads, reply.size());
}

TEST_F(ExchangeTest, StandardRepliesAreCheckedBeyondTheirLength) {
    QByteArray badCrc = readReply(1, 8);
    // Index 20 is the last CRC byte of the 21-byte reply.
    badCrc[20] = static_cast<char>(badCrc[20] ^ 0xFF);
    const struct {
        QByteArray reply;
        Verdict expected;
    } cases[] = {
        {readReply(1, 8), Verdict::Accepted},
        {badCrc, Verdict::BadCrc},
        {readReply(2, 8), Verdict::WrongAddress},
        {modbus::closed(bytes({1, 4, 16}) + QByteArray(16, '\0')), Verdict::WrongFunction},
    };
    for (const auto& c : cases) {
        auto outcome = submit(idRead());
        feedAt(10, c.reply);
        clock.advance(1000);
        ASSERT_TRUE(outcome->result);
        EXPECT_EQ(outcome->result->verdict, c.expected) << c.reply.toHex(' ').constData();
    }
}

TEST_F(ExchangeTest, ExceptionReplyFailsFastWithItsCode) {
    auto outcome = submit(idRead(21, LengthTest::Exactly, 5000));
    feedAt(15, modbus::closed(bytes({1, 0x83, 0x02})));
    clock.advance(15 + gapMs());
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Exception);
    // The code is the third byte of the frame {1, 0x83, 0x02}.
    EXPECT_EQ(outcome->result->exceptionCode, 2);
    EXPECT_EQ(trafficVerdictText(log.entries().back()), "exception 02");
}

TEST_F(ExchangeTest, SilenceTimesOutAfterTheLimitOnly) {
    auto outcome = submit(idRead(21, LengthTest::Exactly, 300));
    // One millisecond short of the 300 ms limit there is still no result.
    clock.advance(299);
    EXPECT_FALSE(outcome->result);
    // The timeout is judged by 300 ms plus one gap.
    clock.advance(1 + gapMs());
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::Timeout);
    EXPECT_TRUE(outcome->result->reply.isEmpty());
    // One sent entry and one received entry with the timeout verdict, even though no bytes came.
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries().back().verdict, Verdict::Timeout);
}

TEST_F(ExchangeTest, QueuedRequestsWaitTheirTurnInOrder) {
    std::vector<char> order;
    const auto track = [&](char name) {
        return [&order, name](const ExchangeResult&) { order.push_back(name); };
    };
    exchange.submit(idRead(), nullptr, track('A'));
    exchange.submit({modbus::readRegisters(1, 0, 2), 9, 300, LengthTest::Exactly}, nullptr,
                    track('B'));
    exchange.submit({modbus::writeRegister(1, 0x20, 5), 8, 300, LengthTest::Exactly}, nullptr,
                    track('C'));
    // Only A goes out at once; B and C wait in the queue.
    EXPECT_EQ(port.sent.size(), 1);
    EXPECT_EQ(exchange.queued(), 2);

    // A's limit is 300 ms, so 100 ms later A is still waiting and B must not go out.
    clock.advance(100);
    EXPECT_EQ(port.sent.size(), 1) << "B went out while A was waiting";
    port.feed(readReply(1, 8));
    clock.advance(gapMs());
    ASSERT_EQ(port.sent.size(), 2);
    EXPECT_EQ(port.sent[1], modbus::readRegisters(1, 0, 2));
    port.feed(readReply(1, 2));
    clock.advance(gapMs());
    ASSERT_EQ(port.sent.size(), 3);
    // A single-register write reply echoes the request, so the request frame itself serves as the
    // reply.
    port.feed(modbus::writeRegister(1, 0x20, 5));
    clock.advance(gapMs());
    EXPECT_EQ(order, (std::vector<char>{'A', 'B', 'C'}));
    EXPECT_FALSE(exchange.busy());
}

TEST_F(ExchangeTest, OwnerDestroyedMidWaitGetsNoCallback) {
    auto panel = std::make_unique<QObject>();
    auto gone = submit(idRead(21, LengthTest::Exactly, 300), panel.get());
    auto laterOfGone = submit(idRead(), panel.get());
    auto other = submit({modbus::readRegisters(2, 0, 1), 7, 300, LengthTest::Exactly});
    clock.advance(50);
    // At 50 ms the owner of the first two requests is destroyed while its first request is
    // waiting.
    panel.reset();
    clock.advance(100);
    // The abandoned wait still owns the line: the next request does not go out under it.
    EXPECT_EQ(port.sent.size(), 1);
    // By 450 ms the abandoned wait has passed its 300 ms limit; laterOfGone is dropped unsent, and
    // other goes out next.
    clock.advance(300);
    EXPECT_EQ(gone->calls, 0);
    EXPECT_EQ(laterOfGone->calls, 0);
    ASSERT_EQ(port.sent.size(), 2) << "a request of the destroyed owner was sent";
    EXPECT_EQ(port.sent[1], modbus::readRegisters(2, 0, 1));
    port.feed(readReply(2, 1));
    clock.advance(gapMs());
    ASSERT_TRUE(other->result);
    EXPECT_EQ(other->result->verdict, Verdict::Accepted);
}

TEST_F(ExchangeTest, PortVanishingMidWaitFailsOnceAndRecovers) {
    QSignalSpy failed(&exchange, &Exchange::portFailed);
    auto waiting = submit(idRead(21, LengthTest::Exactly, 5000));
    auto queued = submit(idRead());
    clock.advance(10);
    // lost() fails the waiting request at once, at 10 ms, while the queued one fails only on the
    // next clock turn.
    port.vanish();
    ASSERT_TRUE(waiting->result);
    EXPECT_EQ(waiting->result->verdict, Verdict::PortFailure);
    EXPECT_EQ(waiting->atUs, 10000);
    clock.advance(0);
    ASSERT_TRUE(queued->result);
    EXPECT_EQ(queued->result->verdict, Verdict::PortFailure);
    // Both failures come from one loss, so portFailed is emitted only once.
    EXPECT_EQ(failed.count(), 1);

    port.plugIn();
    QString error;
    ASSERT_TRUE(port.open(&error));
    auto again = submit(idRead());
    feedAt(5, readReply(1, 8));
    clock.advance(100);
    ASSERT_TRUE(again->result);
    EXPECT_EQ(again->result->verdict, Verdict::Accepted);

    port.vanish();
    // After a good exchange a new loss emits portFailed again, taking the count to 2.
    EXPECT_EQ(failed.count(), 2) << "a new failure after a good exchange is told again";
}

TEST_F(ExchangeTest, SwitchingThePortEndsTheWaitQuietlyAndMovesTheQueue) {
    QSignalSpy failed(&exchange, &Exchange::portFailed);
    auto waiting = submit(idRead());
    auto queued = submit({modbus::readRegisters(1, 0, 1), 7, 300, LengthTest::Exactly});
    FakePort other;
    QString error;
    other.open(&error);
    // Switching ends the wait with PortFailure but emits no portFailed, and the queued request
    // goes out on the new port straight away.
    exchange.setPort(&other);
    ASSERT_TRUE(waiting->result);
    EXPECT_EQ(waiting->result->verdict, Verdict::PortFailure);
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(other.sent.size(), 1);
    EXPECT_EQ(other.sent[0], modbus::readRegisters(1, 0, 1));
    port.feed(readReply(1, 1)); // the old line is no longer listened to
    other.feed(readReply(1, 1));
    clock.advance(gapMs());
    ASSERT_TRUE(queued->result);
    EXPECT_EQ(queued->result->verdict, Verdict::Accepted);
    // Switches back before the local `other` is destroyed, so the fixture's exchange does not keep
    // a pointer to it.
    exchange.setPort(&port);
}

TEST_F(ExchangeTest, ClosedPortFailsOnTheNextTurnNotInsideSubmit) {
    port.close();
    auto outcome = submit(idRead());
    // A closed port is not reported inside submit(); the failure arrives on the next clock turn.
    EXPECT_FALSE(outcome->result);
    clock.advance(0);
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::PortFailure);
    EXPECT_TRUE(port.sent.isEmpty());
}

TEST_F(ExchangeTest, BroadcastPausesWithoutReading) {
    ExchangeRequest broadcast{modbus::writeRegister(modbus::kBroadcastAddress, 0x20, 1), 0, 100};
    // With no reply expected, the request's 100 ms becomes a pause on the line.
    broadcast.expectReply = false;
    auto outcome = submit(broadcast);
    feedAt(10, bytes({1, 2, 3}));
    clock.advance(99);
    EXPECT_FALSE(outcome->result);
    clock.advance(1);
    ASSERT_TRUE(outcome->result);
    EXPECT_EQ(outcome->result->verdict, Verdict::NotSent);
    EXPECT_TRUE(outcome->result->ok());
    // The three bytes fed during the pause were never read and remain waiting on the port.
    EXPECT_EQ(port.bytesWaiting(), 3);
}

TEST_F(ExchangeTest, DiscardFirstDropsStaleBytesUnlessToldNotTo) {
    const QByteArray reply = readReply(1, 8);
    // Ten stale bytes sit on the line before the request goes out; by default they are discarded
    // first.
    port.feed(reply.left(10));
    auto discarded = submit(idRead());
    feedAt(5, reply);
    clock.advance(500);
    EXPECT_EQ(discarded->result->verdict, Verdict::Accepted);

    port.feed(reply.left(10));
    ExchangeRequest keep = idRead();
    keep.discardFirst = false;
    auto kept = submit(keep);
    // With discardFirst off, the ten old bytes plus this rest make the whole reply.
    feedAt(5, reply.mid(10));
    clock.advance(500);
    EXPECT_EQ(kept->result->verdict, Verdict::Accepted);
    EXPECT_EQ(kept->result->reply, reply);
}

TEST_F(ExchangeTest, TrafficLogHoldsEveryFrameWithItsVerdict) {
    submit(idRead());
    // The reply comes from address 3 while the request went to address 1.
    feedAt(10, readReply(3, 8));
    clock.advance(500);
    ASSERT_EQ(log.entries().size(), 2u);
    const TrafficEntry& sent = log.entries().front();
    const TrafficEntry& received = log.entries().back();
    EXPECT_EQ(sent.direction, TrafficEntry::Direction::Sent);
    EXPECT_EQ(sent.bytes, modbus::readRegisters(1, 0x50, 8));
    EXPECT_EQ(received.direction, TrafficEntry::Direction::Received);
    EXPECT_EQ(received.verdict, Verdict::WrongAddress);
    // The log time is the arrival time, 10 ms plus one gap, in whole milliseconds.
    EXPECT_EQ(received.timeMs, (10000 + exchange.gapUs()) / 1000);
    EXPECT_EQ(trafficVerdictCaption(received), QStringLiteral("地址不符"));
}

TEST(ExchangeGap, ThreePointFiveOfThePortsOwnCharactersOrOnePointSevenFiveMilliseconds) {
    ManualClock clock;
    FakePort port;
    Exchange exchange(&port, &clock);
    const struct {
        const char* settings;
        qint64 gapUs;
    } cases[] = {
        {"1200,n,8,1", 29167}, {"9600,n,8,1", 3646},  {"9600,e,8,1", 4011},  {"9600,n,8,2", 4011},
        {"9600,o,7,1", 3646},  {"19200,n,8,1", 1823}, {"38400,n,8,1", 1750}, {"115200,e,8,1", 1750},
    };
    for (const auto& c : cases) {
        SerialSettings settings;
        ASSERT_TRUE(settings.parseSettingsText(QString::fromLatin1(c.settings)));
        port.applySettings(settings, nullptr);
        EXPECT_EQ(exchange.gapUs(), c.gapUs) << c.settings;
    }
}

TEST(TrafficLogBound, KeepsEachFrameAtItsOwnSize) {
    // A port hands over what it read in a buffer far larger than the frame; ten thousand such
    // replies in the log would hold hundreds of megabytes.
    TrafficLog log;
    QByteArray reply;
    reply.reserve(32768);
    reply.append("\x01\x03\x02\x00\x07", 5);
    log.record({0, TrafficEntry::Direction::Received, reply, Verdict::Accepted, 0});
    EXPECT_EQ(log.entries().back().bytes, reply);
    // The stored bytes must not keep the 32768-byte reserve of the buffer passed in.
    EXPECT_LT(log.entries().back().bytes.capacity(), 64);
}

TEST(TrafficLogBound, KeepsTheNewestEntries) {
    // The second argument limits the log to three entries.
    TrafficLog log(nullptr, 3);
    for (int i = 0; i < 5; ++i) {
        log.record(
            {i, TrafficEntry::Direction::Sent, QByteArray(1, char(i)), Verdict::Accepted, 0});
    }
    ASSERT_EQ(log.entries().size(), 3u);
    // The five records keep only timeMs 2 to 4; the oldest are dropped.
    EXPECT_EQ(log.entries().front().timeMs, 2);
    EXPECT_EQ(log.entries().back().timeMs, 4);
}

} // namespace
