// The blocks of a poll tick without a window: their order, selectors and pauses, failure
// policies, the data a failed reply still refreshes, and where held requests are served.
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/poll/poll_tick.h"
#include "sim/fault_plan.h"
#include "support/qt_print.h"
#include "support/read_block.h"
#include "support/sim_bench.h"

namespace {

// Notes every step the tick asks of its window.
struct NotingView : TickView {
    // One string per callback, in call order, so a test checks the whole sequence of a tick with a
    // single comparison.
    QStringList steps;
    void tickStarts() override { steps << QStringLiteral("start"); }
    void blockSkipped(std::size_t index) override { steps << QStringLiteral("skip %1").arg(index); }
    void blockSending(const ReadBlock& block) override {
        steps << QStringLiteral("send %1").arg(block.start);
    }
    // The last figure is the byte count of the data, so a four-register block shows 8. "sticky"
    // marks a show limited to the fields kept after a failed reply.
    void showFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly) override {
        steps << QStringLiteral("show %1 %2 %3")
                     .arg(block.start)
                     .arg(stickyOnly ? QStringLiteral("sticky") : QStringLiteral("all"))
                     .arg(data.size());
    }
    // The index is the block's place in the list, skipped blocks included, so the third block ends
    // as "end 2" after "skip 1".
    void blockEnded(const BlockReply& reply, const ExchangeResult&) override {
        steps << QStringLiteral("end %1 %2")
                     .arg(reply.index)
                     .arg(reply.accepted ? QStringLiteral("ok") : QStringLiteral("failed"));
    }
    void tickEnds() override { steps << QStringLiteral("tick end"); }
};

// One module at address 1, and a held request "pulse" that notes "held" and calls done at once, so
// a tick that serves it goes straight on.
struct PollTickTest : ::testing::Test {
    PollTickTest() {
        bench.addModule(1, QStringLiteral("generic"));
        held.declare(QStringLiteral("pulse"), [this](HeldRequests::Done done) {
            view.steps << QStringLiteral("held");
            done();
        });
    }
    // Runs one tick to its end.
    void tick() {
        bool ended = false;
        // Requests go to address 1, as the frames checked below show. If the end callback has not
        // come within 5000 ms on the bench clock, the test fails here.
        poll.run(1, [&ended] { ended = true; });
        ASSERT_TRUE(bench.runUntil([&ended] { return ended; }, 5000));
    }

    SimBench bench;
    QObject owner;
    HeldRequests held;
    NotingView view;
    std::vector<ReadBlock> blocks;
    // Declared after the members it is given, so they are built first. Tests fill blocks after
    // this point, and the tick runs whatever the vector holds when run is called.
    PollTick poll{blocks, &bench.exchange(), &bench.clock, &held, view, &owner};
};

// Block 1's selector returns false, so it is skipped without a frame. Block 2 waits 50 ms first.
// The held request is served after the last block, so only two frames reach the bus.
TEST_F(PollTickTest, BlocksRunInOrderPastWhatTheirSelectorLeavesOutAndHeldRequestsComeLast) {
    blocks = {testBlock(0x0000, 4), testBlock(0x0010, 1), testBlock(0x0004, 2)};
    blocks[1].when = [] { return false; };
    blocks[2].pauseBeforeMs = 50;
    held.file(QStringLiteral("pulse"));

    tick();
    EXPECT_EQ(view.steps, (QStringList{"start", "send 0", "show 0 all 8", "end 0 ok", "skip 1",
                                       "send 4", "show 4 all 4", "end 2 ok", "held", "tick end"}));
    EXPECT_FALSE(poll.blockFailed());
    EXPECT_EQ(bench.framesReceived(), (QList<QByteArray>{modbus::readRegisters(1, 0x0000, 4),
                                                         modbus::readRegisters(1, 0x0004, 2)}));
}

// Silence makes the first block fail. EndTick drops the remaining block but still serves held
// requests. Continue goes on to the next block, whose reply is block index 1.
TEST_F(PollTickTest, AFailedBlockEndsTheTickOrLetsItGoOnAsDeclared) {
    const struct {
        OnFail onFail;
        QStringList steps;
    } cases[] = {
        {OnFail::EndTick, {"start", "send 0", "end 0 failed", "held", "tick end"}},
        {OnFail::Continue,
         {"start", "send 0", "end 0 failed", "send 4", "show 4 all 4", "end 1 ok", "held",
          "tick end"}},
    };
    for (const auto& c : cases) {
        blocks = {testBlock(0x0000, 4), testBlock(0x0004, 2)};
        blocks[0].onFail = c.onFail;
        view.steps.clear();
        // A held request is served once per tick, so each case files it again.
        held.file(QStringLiteral("pulse"));
        bench.bus.queueFault(sim::FaultKind::Silence);
        tick();
        EXPECT_EQ(view.steps, c.steps);
        EXPECT_TRUE(poll.blockFailed()) << "whether the tick went on or not";
    }
}

// The three ticks run in this order and share the block's remembered data. Nothing is filed as
// held, so no "held" step appears.
TEST_F(PollTickTest, AFailedReplyShowsTheStickyFieldsOnlyOfDataASoundReplyRefreshed) {
    blocks = {testBlock(0x0000, 4)};
    blocks[0].onFail = OnFail::Continue;

    // No sound reply yet: nothing to show.
    bench.bus.queueFault(sim::FaultKind::Silence);
    tick();
    EXPECT_EQ(view.steps, (QStringList{"start", "send 0", "end 0 failed", "tick end"}));

    // One byte too many fails the length test, but the complete reply before it is sound.
    view.steps.clear();
    bench.bus.queueFault(sim::FaultKind::Long);
    tick();
    EXPECT_EQ(view.steps,
              (QStringList{"start", "send 0", "show 0 sticky 8", "end 0 failed", "tick end"}));

    // A wrong CRC refreshes nothing: the sticky fields show what the last sound reply brought.
    view.steps.clear();
    bench.bus.queueFault(sim::FaultKind::BadCrc);
    tick();
    EXPECT_EQ(view.steps,
              (QStringList{"start", "send 0", "show 0 sticky 8", "end 0 failed", "tick end"}));
}

TEST_F(PollTickTest, ABlockThatAcceptsAShorterReplyTakesTheCompleteOne) {
    blocks = {testBlock(0x0000, 4)};
    // A complete reply to four registers is 13 bytes: address, function, byte count, 8 data bytes
    // and a 2-byte CRC. acceptFrom lets the tick take those 13 bytes instead of waiting for 15,
    // with no second frame.
    blocks[0].awaited = 15; // two bytes more than the complete reply holds
    blocks[0].acceptFrom = 13;
    tick();
    EXPECT_EQ(view.steps, (QStringList{"start", "send 0", "show 0 all 8", "end 0 ok", "tick end"}));
    ASSERT_EQ(bench.framesReceived().size(), 1);
}

TEST_F(PollTickTest, HeldRequestsGoOutRightAfterTheBlockThatServesThem) {
    blocks = {testBlock(0x0000, 4), testBlock(0x0004, 2)};
    // Serving held requests after block 0 puts "held" between the two blocks instead of at the end
    // of the tick.
    blocks[0].serveHeldAfter = true;
    held.file(QStringLiteral("pulse"));
    tick();
    EXPECT_EQ(view.steps, (QStringList{"start", "send 0", "show 0 all 8", "end 0 ok", "held",
                                       "send 4", "show 4 all 4", "end 1 ok", "tick end"}));
}

TEST_F(PollTickTest, NothingCallsBackOnceTheOwnerDropsItsRequests) {
    blocks = {testBlock(0x0000, 4)};
    bool ended = false;
    poll.run(1, [&ended] { ended = true; });
    // Dropped right after the send: even after 2000 ms no show, end or tick end follows, and the
    // end callback never runs.
    bench.exchange().dropRequestsOf(&owner);
    bench.run(2000);
    EXPECT_FALSE(ended);
    EXPECT_EQ(view.steps, (QStringList{"start", "send 0"}));
}

} // namespace
