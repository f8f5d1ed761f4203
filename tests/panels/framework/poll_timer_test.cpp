#include <gtest/gtest.h>
#include <vector>

#include "link/clock.h"
#include "panels/framework/poll_timer.h"

namespace {

// A poll timer whose every tick takes `tickMs` on the hand-driven clock; it notes when each
// tick started.
struct TimedTicks {
    explicit TimedTicks(int tickMs)
        : timer(&clock, [this, tickMs](PollTimer::Done done) {
              starts.push_back(clock.nowMs());
              clock.after(tickMs, nullptr, std::move(done));
          }) {}

    ManualClock clock;
    std::vector<qint64> starts;
    PollTimer timer;
};

TEST(PollTimer, TicksKeepTheirScheduleAndSkipWhatFallsDueMidTick) {
    const struct {
        int intervalMs;
        int tickMs;
        std::vector<qint64> starts;
    } cases[] = {
        {100, 30, {100, 200, 300}},
        {10, 25, {10, 40, 70, 100}}, // 20 and 30 fall due mid-tick, the tick ends at 35
        {40, 50, {40, 120, 200}},
        {40, 40, {40, 120, 200}}, // a tick ending just as the next falls due
    };
    for (const auto& c : cases) {
        TimedTicks ticks(c.tickMs);
        ticks.timer.setInterval(c.intervalMs);
        ticks.timer.setEnabled(true);
        ticks.clock.advance(c.starts.back());
        EXPECT_EQ(ticks.starts, c.starts)
            << c.intervalMs << " ms period, " << c.tickMs << " ms tick";
        // Resting while a tick runs: no alarm is left but the tick's own.
        EXPECT_LE(ticks.clock.pendingAlarms(), 2);
    }
}

TEST(PollTimer, DisabledMidTickStartsNoOtherTick) {
    TimedTicks ticks(25);
    ticks.timer.setInterval(10);
    ticks.timer.setEnabled(true);
    ticks.clock.advance(20);
    ticks.timer.setEnabled(false);
    ticks.clock.advance(200);
    EXPECT_EQ(ticks.starts, std::vector<qint64>{10});
    EXPECT_FALSE(ticks.timer.tickRunning());
}

} // namespace
