/*
 * Checks the simulator bus's fault injection against the link layer's reply check. A fault queued
 * with queueFault spoils only the next reply a module actually gives. The fault plan's rate draws
 * further faults at random from its seed, and faultsInjected counts each spoiled reply. The
 * fixture holds one module at address 5 and an 8-register read aimed at it.
 */
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "sim/bus.h"
#include "sim/profile_kit.h"

using namespace sim;

namespace {

class FaultTest : public ::testing::Test {
protected:
    FaultTest() { bus.add(5, baseProfile("f", "753798", IdBank::Lower, 500, 5)); }

    const QByteArray request = modbus::readRegisters(5, 0x0050, 8);
    Bus bus;
};

TEST_F(FaultTest, EachQueuedFaultSpoilsOneReplyAsTheReplyCheckSeesIt) {
    struct Case {
        FaultKind kind;
        int size;
        Verdict verdict;
        int delayMs;
    };
    // A clean reply to an 8-register read is 3 head bytes, 16 data bytes and 2 CRC bytes, 21 in
    // all. Short drops one byte to make 20, Long adds one to make 22, and an exception reply is 5
    // bytes.
    const Case cases[] = {
        {FaultKind::Silence, 0, Verdict::Timeout, 0},
        {FaultKind::Short, 20, Verdict::WrongLength, 0},
        {FaultKind::Long, 22, Verdict::WrongLength, 0},
        {FaultKind::BadCrc, 21, Verdict::BadCrc, 0},
        {FaultKind::WrongAddress, 21, Verdict::WrongAddress, 0},
        {FaultKind::Exception, 5, Verdict::Exception, 0},
        {FaultKind::Late, 21, Verdict::Accepted, 1500},
    };
    // A rate of 0 keeps random faults out, so only queued faults show. lateMs sets the 1500 ms
    // delay the Late case expects; that reply is otherwise sound, so the check accepts it.
    bus.setFaultPlan({.rate = 0.0, .randomKinds = {}, .lateMs = 1500, .seed = 1});
    int injected = 0;
    for (const Case& c : cases) {
        bus.queueFault(c.kind);
        const Answer answer = bus.handle(request);
        const QString name = faultKindName(c.kind);
        EXPECT_EQ(answer.fault, c.kind) << name.toStdString();
        EXPECT_EQ(answer.bytes.size(), c.size) << name.toStdString();
        EXPECT_EQ(judgeReply(request, answer.bytes, 21, LengthTest::Exactly), c.verdict)
            << name.toStdString();
        EXPECT_EQ(answer.delayMs, c.delayMs) << name.toStdString();
        // The clean follow-up reply below is not counted, so the count rises by exactly one per
        // case.
        EXPECT_EQ(bus.faultsInjected(), ++injected);
        // The fault was for one reply only.
        EXPECT_EQ(bus.handle(request).fault, FaultKind::None);
    }
}

TEST_F(FaultTest, CrcFaultsHitTheDataAsWellAsTheCrc) {
    const QByteArray good = bus.handle(request).bytes;
    int dataHit = 0;
    int crcHit = 0;
    for (int i = 0; i < 40; ++i) {
        bus.queueFault(FaultKind::BadCrc);
        const QByteArray bad = bus.handle(request).bytes;
        ASSERT_EQ(bad.size(), good.size());
        EXPECT_EQ(judgeReply(request, bad, 21, LengthTest::Exactly), Verdict::BadCrc);
        // The first 19 bytes are everything before the two CRC bytes. If they differ, the data was
        // spoiled and the CRC must still match the clean data; otherwise only the CRC changed.
        if (bad.left(19) != good.left(19)) {
            ++dataHit;
            EXPECT_EQ(bad.right(2), good.right(2)) << "the CRC of the data as it was";
        } else {
            ++crcHit;
        }
    }
    EXPECT_GT(dataHit, 5);
    EXPECT_GT(crcHit, 5);
}

TEST_F(FaultTest, QueuedFaultsWaitForAReply) {
    bus.queueFault(FaultKind::Silence);
    // No module answers address 6, so the queued fault keeps waiting and is not counted.
    EXPECT_TRUE(bus.handle(modbus::readRegisters(6, 0x0050, 8)).bytes.isEmpty());
    EXPECT_EQ(bus.faultsInjected(), 0);
    EXPECT_EQ(bus.handle(request).fault, FaultKind::Silence);
}

TEST_F(FaultTest, RandomFaultsFollowTheRateAndTheSeed) {
    const auto run = [this](std::uint32_t seed) {
        Bus own;
        own.add(5, baseProfile("f", "753798"));
        own.setFaultPlan({.rate = 0.25,
                          .randomKinds = {FaultKind::Short, FaultKind::BadCrc},
                          .lateMs = 0,
                          .seed = seed});
        std::vector<FaultKind> seen;
        for (int i = 0; i < 400; ++i) {
            seen.push_back(own.handle(request).fault);
        }
        return std::pair{seen, own.faultsInjected()};
    };
    const auto [first, count] = run(7);
    EXPECT_EQ(run(7).first, first);
    EXPECT_NE(run(8).first, first);
    // A rate of 0.25 over 400 requests gives about 100 faults; the bounds leave room on either
    // side.
    EXPECT_GT(count, 60);
    EXPECT_LT(count, 140);
    for (FaultKind kind : first) {
        EXPECT_TRUE(kind == FaultKind::None || kind == FaultKind::Short ||
                    kind == FaultKind::BadCrc);
    }
}

TEST(FaultNames, RoundTrip) {
    for (FaultKind kind : allFaultKinds()) {
        EXPECT_EQ(faultKindFromName(faultKindName(kind)), kind);
    }
    // Names match regardless of case and surrounding spaces, and "none" names no fault kind.
    EXPECT_EQ(faultKindFromName(" BadCRC "), FaultKind::BadCrc);
    EXPECT_FALSE(faultKindFromName("none").has_value());
    EXPECT_FALSE(faultKindFromName("sometimes").has_value());
}

} // namespace
