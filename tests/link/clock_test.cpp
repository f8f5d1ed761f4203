/*
 * Checks the two clocks the link times itself by. ManualClock's time moves only inside advance(),
 * which runs due alarms in due-time order at their own time, also delivers queued Qt calls so
 * chained work lands in one advance, and skips alarms whose context object is gone. SystemClock
 * fires through the real event loop, never inside after(), never before its due time even at
 * sub-millisecond offsets, and honours cancel().
 */
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "link/clock.h"

namespace {

TEST(ManualClock, RunsDueAlarmsInTimeOrderAtTheirOwnTime) {
    ManualClock clock;
    std::vector<std::pair<int, qint64>> fired;
    // Each callback records its tag together with the clock time at the moment it runs, so both
    // order and timing are checked.
    const auto mark = [&](int tag) { return [&, tag] { fired.emplace_back(tag, clock.nowMs()); }; };
    clock.after(30, nullptr, mark(3));
    clock.after(10, nullptr, mark(1));
    // Same due time as tag 1: the expected {1, 10}, {2, 10} means ties run in the order they were
    // set.
    clock.after(10, nullptr, mark(2));
    const int cancelled = clock.after(20, nullptr, mark(9));
    clock.cancel(cancelled);
    clock.after(50, nullptr, mark(5));
    // Alarms due at 10, 10 and 30 run, the cancelled one at 20 does not, and the one at 50 stays
    // pending, which is why pendingAlarms() is 1.
    clock.advance(40);
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>>{{1, 10}, {2, 10}, {3, 30}}));
    EXPECT_EQ(clock.nowMs(), 40);
    EXPECT_EQ(clock.pendingAlarms(), 1);
}

TEST(ManualClock, ChainedAlarmsAndQueuedWorkCompleteWithinOneAdvance) {
    ManualClock clock;
    QObject receiver;
    std::vector<qint64> steps;
    // An alarm that posts a queued call which sets the next alarm: all of it falls inside 100 ms.
    clock.after(10, nullptr, [&] {
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                steps.push_back(clock.nowMs());
                clock.after(20, nullptr, [&] { steps.push_back(clock.nowMs()); });
            },
            Qt::QueuedConnection);
    });
    // steps {10, 30} needs advance() to deliver the posted call at 10 ms and then run the alarm it
    // sets, due 20 ms later, before returning.
    clock.advance(100);
    EXPECT_EQ(steps, (std::vector<qint64>{10, 30}));
}

TEST(ManualClock, AlarmOfADestroyedContextNeverRuns) {
    ManualClock clock;
    auto context = std::make_unique<QObject>();
    bool ran = false;
    // The context is destroyed before the alarm is due, so advance() must drop the alarm rather
    // than call into a dead object.
    clock.after(10, context.get(), [&] { ran = true; });
    context.reset();
    clock.advance(20);
    EXPECT_FALSE(ran);
}

TEST(SystemClock, IsMonotonicAndFiresThroughTheEventLoop) {
    SystemClock clock;
    const qint64 start = clock.nowMs();
    EXPECT_GE(start, 0);
    bool ran = false;
    const int cancelled = clock.after(0, nullptr, [&] { ADD_FAILURE() << "cancelled alarm ran"; });
    clock.cancel(cancelled);
    clock.after(5, nullptr, [&] {
        ran = true;
        QCoreApplication::exit(0);
    });
    EXPECT_FALSE(ran) << "an alarm ran inside after()";
    // The test's own (top-level) event loop, with a guard in case the alarm never fires.
    QTimer::singleShot(2000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.nowMs(), start + 5);
}

TEST(SystemClock, AlarmsBetweenWholeMillisecondsRunInOrderAndNeverEarly) {
    SystemClock clock;
    const qint64 start = clock.nowUs();
    std::vector<int> order;
    const auto mark = [&](int tag, qint64 dueUs) {
        return [&, tag, dueUs] {
            order.push_back(tag);
            EXPECT_GE(clock.nowUs(), start + dueUs) << "alarm " << tag << " ran early";
            if (order.size() == 3) {
                QCoreApplication::exit(0);
            }
        };
    };
    // Set out of order, with offsets that fall between whole milliseconds; each callback checks
    // nowUs() against its own due time.
    clock.afterUs(1750, nullptr, mark(2, 1750));
    clock.afterUs(750, nullptr, mark(1, 750));
    const int cancelled = clock.afterUs(1200, nullptr, [] { ADD_FAILURE() << "cancelled"; });
    clock.cancel(cancelled);
    clock.afterUs(2500, nullptr, mark(3, 2500));
    QTimer::singleShot(2000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
