// When a panel polls, without a window: the gates of the poll timer, suspensions that nest,
// the tick by hand, and a failure on show that keeps a late tick back.
#include <gtest/gtest.h>

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "panels/framework/poll/held_requests.h"
#include "panels/framework/poll/poll_schedule.h"
#include "sim/fault_plan.h"
#include "support/read_block.h"
#include "support/sim_bench.h"

namespace {

constexpr std::uint8_t kScheduleAddress = 3;

// Notes when each tick started and ended on the bench's clock; a test may act in the middle of
// a tick.
struct TimedView : TickView {
    explicit TimedView(ManualClock& c) : clock(c) {}
    void tickStarts() override { starts.push_back(clock.nowMs()); }
    void blockSkipped(std::size_t) override {}
    void blockSending(const ReadBlock&) override {
        if (whileSending) {
            whileSending();
        }
    }
    void showFields(const ReadBlock&, const QByteArray&, bool) override {}
    void blockEnded(const BlockReply&, const ExchangeResult&) override {}
    void tickEnds() override { ends.push_back(clock.nowMs()); }

    ManualClock& clock;
    std::vector<qint64> starts;
    std::vector<qint64> ends;
    std::function<void()> whileSending;
};

struct PollScheduleTest : ::testing::Test {
    PollScheduleTest() {
        bench.addModule(kScheduleAddress, QStringLiteral("generic"));
        schedule.setInterval(200);
    }
    int reads() const {
        return static_cast<int>(
            bench.framesReceived().count(modbus::readRegisters(kScheduleAddress, 0, 2)));
    }

    SimBench bench;
    QObject owner;
    HeldRequests held;
    TimedView view{bench.clock};
    std::vector<ReadBlock> blocks{testBlock(0x0000, 2)};
    PollSchedule schedule{blocks,       &bench.exchange(),
                          &bench.clock, &held,
                          view,         [] { return kScheduleAddress; },
                          false,        &owner};
};

TEST_F(PollScheduleTest, TheTimerPollsOnlyWhileEveryGateIsOpenAndSuspensionsNest) {
    bench.run(1000);
    EXPECT_EQ(reads(), 0) << "not reading yet";
    schedule.setReading(true);
    bench.run(1000);
    EXPECT_EQ(reads(), 5);

    const struct {
        const char* gate;
        std::function<void(PollSchedule&)> close;
        std::function<void(PollSchedule&)> open;
    } gates[] = {
        {"reading", [](PollSchedule& s) { s.setReading(false); },
         [](PollSchedule& s) { s.setReading(true); }},
        {"line", [](PollSchedule& s) { s.setLineLost(true); },
         [](PollSchedule& s) { s.setLineLost(false); }},
        {"suspended twice, resumed once",
         [](PollSchedule& s) {
             s.suspend();
             s.suspend();
             s.resume();
         },
         [](PollSchedule& s) { s.resume(); }},
    };
    for (const auto& g : gates) {
        SCOPED_TRACE(g.gate);
        g.close(schedule);
        EXPECT_FALSE(schedule.isPolling());
        bench.clearFrames();
        bench.run(1000);
        EXPECT_EQ(reads(), 0);
        g.open(schedule);
        bench.run(1000);
        EXPECT_EQ(reads(), 5);
    }

    // Resuming in a mode that does not read starts nothing; a resume too many is no harm.
    schedule.setReading(false);
    schedule.suspend();
    schedule.resume();
    schedule.resume();
    EXPECT_FALSE(schedule.isPolling());
    schedule.setReading(true);
    EXPECT_TRUE(schedule.isPolling());

    schedule.stop();
    schedule.setReading(true);
    schedule.setLineLost(false);
    EXPECT_FALSE(schedule.isPolling()) << "stopped for good";
    EXPECT_FALSE(schedule.runByHand([] {}));
}

TEST_F(PollScheduleTest, ATickByHandRunsAloneAndKeepsTheTimersTicksOutUntilItEnds) {
    // Not reading: the tick by hand is the only one.
    int ended = 0;
    EXPECT_TRUE(schedule.runByHand([&ended] { ++ended; }));
    EXPECT_TRUE(schedule.tickRunning());
    EXPECT_FALSE(schedule.runByHand([&ended] { ++ended; })) << "one tick at a time";
    ASSERT_TRUE(bench.runUntil([&ended] { return ended == 1; }, 1000));
    EXPECT_FALSE(schedule.tickRunning());
    EXPECT_EQ(reads(), 1);

    // Reading, with a module that stays silent: the tick by hand waits out its time limit, and
    // no tick of the timer starts beside it; the timer's period starts again after it.
    schedule.setReading(true);
    bench.run(100);
    bench.clearFrames();
    bench.bus.queueFault(sim::FaultKind::Silence);
    ASSERT_TRUE(schedule.runByHand([&ended] { ++ended; }));
    const qint64 started = bench.clock.nowMs();
    ASSERT_TRUE(bench.runUntil([&ended] { return ended == 2; }, 2000));
    EXPECT_GE(bench.clock.nowMs() - started, 300);
    EXPECT_EQ(reads(), 1);
    bench.run(199);
    EXPECT_EQ(reads(), 1);
    bench.run(1);
    EXPECT_EQ(reads(), 2);
}

TEST_F(PollScheduleTest, ALateTickWaitsForTheRegularTimeOnlyAfterAFailureOnShow) {
    // Every tick outlasts the period: its block waits 250 ms before it reads.
    blocks[0].pauseBeforeMs = 250;
    const struct {
        const char* failure;
        std::function<void(PollScheduleTest&)> during;
        bool late;
    } cases[] = {
        {"none", [](PollScheduleTest&) {}, false},
        {"a failed block",
         [](PollScheduleTest& t) { t.bench.bus.queueFault(sim::FaultKind::Silence); }, true},
        {"a failed command the tick served",
         [](PollScheduleTest& t) { t.schedule.noteFailedCommand(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        view.starts.clear();
        view.ends.clear();
        bool first = true;
        view.whileSending = [this, &c, &first] {
            if (std::exchange(first, false)) {
                c.during(*this);
            }
        };
        schedule.setReading(true);
        ASSERT_TRUE(bench.runUntil([this] { return view.starts.size() == 2; }, 3000));
        if (c.late) {
            EXPECT_GT(view.starts[1], view.ends[0]);
            EXPECT_EQ((view.starts[1] - view.starts[0]) % 200, 0);
        } else {
            EXPECT_EQ(view.starts[1], view.ends[0]) << "back to back";
        }
        schedule.setReading(false);
        bench.run(2000);
    }
}

} // namespace
