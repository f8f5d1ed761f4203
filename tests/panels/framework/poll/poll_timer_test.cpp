#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "link/clock.h"
#include "panels/framework/poll/poll_timer.h"

namespace {

// A poll timer whose ticks take `tickMs` on the hand-driven clock, one length after the other
// (the last repeats), the ticks numbered in `failing` ending with a failure on show; it notes
// when each tick started.
struct TimedTicks {
    explicit TimedTicks(std::vector<int> tickMs, std::set<std::size_t> failingTicks = {})
        : lengths(std::move(tickMs)), failing(std::move(failingTicks)),
          timer(&clock, [this](PollTimer::Done done) {
              const std::size_t index = starts.size();
              starts.push_back(clock.nowMs());
              clock.after(lengths[std::min(index, lengths.size() - 1)], nullptr,
                          [this, index, done = std::move(done)] { done(failing.contains(index)); });
          }) {}
    explicit TimedTicks(int tickMs) : TimedTicks(std::vector<int>{tickMs}) {}

    ManualClock clock;
    std::vector<int> lengths;
    std::set<std::size_t> failing;
    std::vector<qint64> starts;
    PollTimer timer;
};

TEST(PollTimer, ALateTickStartsWhenThePreviousEndsAndTheScheduleResumes) {
    const struct {
        int intervalMs;
        std::vector<int> tickMs;
        std::vector<qint64> starts;
        std::set<std::size_t> failing = {};
    } cases[] = {
        {100, {30}, {100, 200, 300}},
        // Ticks longer than the period run back to back, one at a time: 20 and 30 fall due
        // during the first tick and make one late tick at 35, not two.
        {10, {25}, {10, 35, 60, 85}},
        {40, {50}, {40, 90, 140, 190}},
        {40, {40}, {40, 80, 120, 160}}, // a tick ending just as the next falls due
        // After a late tick the regular times come back: 40 and 50, not 38 + 10.
        {10, {25, 3}, {10, 35, 40, 50}},
        // A tick that ends showing a failure leaves it readable until the next regular time;
        // the late tick after a clean one still starts at once.
        {10, {25}, {10, 40, 70, 100}, {0, 1, 2, 3}},
        {10, {25}, {10, 40, 65, 90}, {0}},
    };
    for (const auto& c : cases) {
        TimedTicks ticks(c.tickMs, c.failing);
        ticks.timer.setInterval(c.intervalMs);
        ticks.timer.setEnabled(true);
        ticks.clock.advance(c.starts.back());
        EXPECT_EQ(ticks.starts, c.starts)
            << c.intervalMs << " ms period, first tick " << c.tickMs.front() << " ms";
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
