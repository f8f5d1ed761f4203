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

TEST(PollTimer, TicksAtTheirPeriodOrBackToBackWhenTheLineIsSlower) {
    const struct {
        int intervalMs;
        int tickMs;
        std::vector<qint64> starts;
    } cases[] = {
        {100, 30, {100, 200, 300}}, // the period rules
        {10, 25, {10, 35, 60, 85}}, // each tick starts when the last one ends
        {40, 50, {40, 90, 140}},    // one tick fell due meanwhile: it starts at once, once
    };
    for (const auto& c : cases) {
        TimedTicks ticks(c.tickMs);
        ticks.timer.setInterval(c.intervalMs);
        ticks.timer.setEnabled(true);
        ticks.clock.advance(c.starts.back());
        EXPECT_EQ(ticks.starts, c.starts)
            << c.intervalMs << " ms period, " << c.tickMs << " ms tick";
    }
}

TEST(PollTimer, DisabledMidTickStartsNoOtherTick) {
    TimedTicks ticks(25);
    ticks.timer.setInterval(10);
    ticks.timer.setEnabled(true);
    ticks.clock.advance(20); // the tick of 10 runs, the one of 20 falls due behind it
    ticks.timer.setEnabled(false);
    ticks.clock.advance(200);
    EXPECT_EQ(ticks.starts, std::vector<qint64>{10});
    EXPECT_FALSE(ticks.timer.tickRunning());
}

} // namespace
