// The trend plot draws every reading in a few batches a second, whatever the poll rate, and never
// holds more than its span.
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>

#include "link/clock.h"
#include "panels/readings/trend_plot_window.h"
#include "support/temp_settings.h"

namespace {

// Origin of every tick's time, so a drawn point's x maps back to its tick index as (x minus this
// in ms) divided by the poll interval.
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-12-13T08:00:00"), Qt::ISODate);

// Field f reads 100·f plus index mod 7, so Text3(1) cycles through 100 to 106 and any point's
// expected value can be recomputed from its index; with accepted false both fields of the tick are
// marked failed.
PollReadings tick(int index, int intervalMs, bool accepted = true) {
    PollReadings r;
    r.time = kStart.addMSecs(static_cast<qint64>(index) * intervalMs);
    for (int f = 1; f <= 2; ++f) {
        FieldReading field;
        field.caption = QStringLiteral("%1路").arg(f);
        field.unit = QStringLiteral("V");
        field.control = QStringLiteral("Text3(%1)").arg(f);
        field.text = QString::number(100 * f + index % 7);
        field.accepted = accepted;
        r.fields.push_back(field);
    }
    return r;
}

// Redraws of one series: each appended, removed or replaced batch that leaves points is a whole
// new path (emptied, a series lays out nothing).
struct RedrawCount {
    // A signal that leaves the series empty is not counted, and a whole batch swapped in by one
    // pointsReplaced counts once, so the count stays close to the number of drawn paths.
    explicit RedrawCount(QXYSeries* series) {
        const auto redrawn = [this, series] { count += series->count() > 0; };
        QObject::connect(series, &QXYSeries::pointAdded, redrawn);
        QObject::connect(series, &QXYSeries::pointRemoved, redrawn);
        QObject::connect(series, &QXYSeries::pointsRemoved, redrawn);
        QObject::connect(series, &QXYSeries::pointsReplaced, redrawn);
    }
    int count = 0;
};

// Polls every `intervalMs` for `ticks` ticks, the clock moving as a real poll's would.
void poll(TrendPlotWindow& plot, ManualClock& clock, int from, int ticks, int intervalMs) {
    // Each reading is added before the clock moves, so the newest one has not yet waited a draw
    // interval; callers advance kDrawIntervalMs afterwards to let it reach the series.
    for (int i = from; i < from + ticks; ++i) {
        plot.addReadings(tick(i, intervalMs));
        clock.advance(intervalMs);
    }
}

// Polls from 1 ms to 1 s a tick; e.g. 11 ms for 5 s gives 5000 / 11 = 454 ticks, and 1000 ms gives
// only 5.
TEST(TrendPlotTest, EveryReadingReachesItsSeriesInAFewRedrawsASecond) {
    struct Case {
        int intervalMs;
        int seconds;
    };
    // At 1 ms the minute's span holds more than kMaxPoints: the oldest go.
    for (const Case c : {Case{1, 21}, Case{11, 5}, Case{200, 5}, Case{1000, 5}}) {
        SCOPED_TRACE(c.intervalMs);
        ManualClock clock;
        TrendPlotWindow plot(QStringLiteral("面板"), &clock);
        plot.addReadings(tick(0, c.intervalMs));
        // Text3(2) holds nothing until it is shown with setFieldShown, as the later tests do.
        EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(1)")), 1)
            << "the first field shows at once";
        EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 0);
        QLineSeries* series = plot.seriesOf(QStringLiteral("Text3(1)"));
        ASSERT_NE(series, nullptr);
        // Attached after the first point, so the opening draw is not counted against the limit.
        RedrawCount redraws(series);

        // Tick 0 is already in, so ticks 1 to ticks - 1 follow; at 200 ms over 5 s that is 25
        // readings in all.
        clock.advance(c.intervalMs);
        const int ticks = c.seconds * 1000 / c.intervalMs;
        poll(plot, clock, 1, ticks - 1, c.intervalMs);
        clock.advance(TrendPlotWindow::kDrawIntervalMs);

        const int kept = std::min(ticks, TrendPlotWindow::kMaxPoints);
        ASSERT_EQ(plot.pointCount(QStringLiteral("Text3(1)")), kept)
            << "every reading is held once the poll rests";
        // Drawn: readings only, the oldest and the newest among them, and at the fastest poll
        // fewer than held (a few per pixel column), yet still both extremes of the values.
        ASSERT_GT(series->count(), 1);
        const double startMs = static_cast<double>(kStart.toMSecsSinceEpoch());
        double lowest = 1e9;
        double highest = -1e9;
        for (const QPointF& point : series->points()) {
            // E.g. at 11 ms a point 44 ms after the start is index 4 and must read 100 + 4 % 7 =
            // 104.
            const int index = static_cast<int>((point.x() - startMs) / c.intervalMs);
            ASSERT_EQ(point.x(), tick(index, c.intervalMs).time.toMSecsSinceEpoch());
            ASSERT_EQ(point.y(), 100 + index % 7);
            lowest = std::min(lowest, point.y());
            highest = std::max(highest, point.y());
        }
        // When more ticks came than kMaxPoints, the first ticks - kept readings are gone and the
        // oldest drawn point is the first one kept.
        EXPECT_EQ(series->at(0).x(), tick(ticks - kept, c.intervalMs).time.toMSecsSinceEpoch());
        EXPECT_EQ(series->points().constLast().x(),
                  tick(ticks - 1, c.intervalMs).time.toMSecsSinceEpoch());
        // Values repeat every 7 ticks, so only with 7 or more kept are both 100 and 106 certain to
        // be among them; the 1 s case keeps 5.
        if (kept >= 7) {
            EXPECT_EQ(lowest, 100);
            EXPECT_EQ(highest, 106);
        }
        if (c.intervalMs == 1) {
            EXPECT_LT(series->count(), kept / 2) << "thinned to the chart's width";
        }
        // At most one path per draw interval over the run, plus one for the draw at its end.
        EXPECT_LE(redraws.count, c.seconds * 1000 / TrendPlotWindow::kDrawIntervalMs + 1);
    }
}

// With a 60 s span at 1 s a tick, perSpan is 60: at most 61 points are held at any tick, and after
// 180 ticks at least 60 minus the readings one draw interval may still be holding back.
TEST(TrendPlotTest, NeverHoldsMoreThanItsSpan) {
    ManualClock clock;
    TrendPlotWindow plot(QStringLiteral("面板"), &clock);
    plot.setSpanSeconds(60);
    constexpr int kIntervalMs = 1000;
    const int perSpan = 60 * 1000 / kIntervalMs;
    const QString field = QStringLiteral("Text3(1)");
    for (int i = 0; i < 3 * perSpan; ++i) {
        plot.addReadings(tick(i, kIntervalMs));
        clock.advance(kIntervalMs);
        ASSERT_LE(plot.pointCount(field), perSpan + 1) << "tick " << i;
    }
    EXPECT_GE(plot.pointCount(field), perSpan - TrendPlotWindow::kDrawIntervalMs / kIntervalMs);

    // Widening to 300 s keeps what is held, so 120 more readings take the count to at least 120;
    // narrowing again trims at once, without waiting for a poll.
    plot.setSpanSeconds(300);
    poll(plot, clock, 3 * perSpan, 2 * perSpan, kIntervalMs);
    EXPECT_GE(plot.pointCount(field), 2 * perSpan) << "a longer span fills up";
    plot.setSpanSeconds(60);
    EXPECT_LE(plot.pointCount(field), perSpan + 1) << "a shorter one drops at once";
}

TEST(TrendPlotTest, FailedReadingsLeaveGapsAndPauseHoldsTheView) {
    ManualClock clock;
    TrendPlotWindow plot(QStringLiteral("面板"), &clock);
    plot.setFieldShown(QStringLiteral("Text3(2)"), true);
    plot.addReadings(tick(0, 200));
    clock.advance(200);
    // Tick 1 is rejected, so Text3(2) keeps only tick 0's point.
    plot.addReadings(tick(1, 200, false));
    clock.advance(TrendPlotWindow::kDrawIntervalMs);
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 1) << "no point for a failed block";

    plot.setPaused(true);
    auto* timeAxis = qobject_cast<QDateTimeAxis*>(
        plot.seriesOf(QStringLiteral("Text3(2)"))->attachedAxes().value(0));
    ASSERT_NE(timeAxis, nullptr);
    const QDateTime heldEnd = timeAxis->max();
    // Ticks 2 to 11 arrive while paused: 1 + 10 = 11 points held, while the time axis keeps its
    // end.
    poll(plot, clock, 2, 10, 200);
    clock.advance(TrendPlotWindow::kDrawIntervalMs);
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 11) << "paused, the data keeps coming";
    EXPECT_EQ(timeAxis->max(), heldEnd);
    plot.setPaused(false);
    // Unpausing moves the axis end to the newest reading, tick 11.
    EXPECT_EQ(timeAxis->max(), tick(11, 200).time);

    plot.setFieldShown(QStringLiteral("Text3(2)"), false);
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 0);
}

TEST(TrendPlotTest, ValueAxisHoldsTheReadingsBetweenRoundTicks) {
    ManualClock clock;
    TrendPlotWindow plot(QStringLiteral("面板"), &clock);
    plot.addReadings(tick(0, 200));
    auto* valueAxis = qobject_cast<QValueAxis*>(
        plot.seriesOf(QStringLiteral("Text3(1)"))->attachedAxes().value(1));
    ASSERT_NE(valueAxis, nullptr);
    clock.advance(200);
    // 21 readings cover the whole 100 to 106 cycle, and the axis must reach past both ends.
    poll(plot, clock, 1, 20, 200); // 100 to 106
    EXPECT_LT(valueAxis->min(), 100);
    EXPECT_GT(valueAxis->max(), 106);
    ASSERT_GE(valueAxis->tickCount(), 3);
    // E.g. an axis from 98 to 108 with 6 ticks gives (108 - 98) / 5 = 2.
    const double step = (valueAxis->max() - valueAxis->min()) / (valueAxis->tickCount() - 1);
    EXPECT_EQ(step, 2) << "ticks one, two or five times a power of ten apart";
    EXPECT_EQ(std::fmod(valueAxis->min(), step), 0) << "and on multiples of it";

    // The second field shares the value axis, so five more ticks with values from 200 to 206 must
    // widen it to cover both fields.
    plot.setFieldShown(QStringLiteral("Text3(2)"), true); // 200 to 206 as well
    poll(plot, clock, 21, 5, 200);
    EXPECT_LT(valueAxis->min(), 100);
    EXPECT_GT(valueAxis->max(), 206);
}

TEST(TrendPlotTest, SavesAsPng) {
    TempSettings settings;
    QTemporaryDir dir;
    ManualClock clock;
    TrendPlotWindow plot(QStringLiteral("面板"), &clock);
    // The window needs a size to render an image of.
    plot.resize(800, 500);
    for (int i = 0; i < 50; ++i) {
        plot.addReadings(tick(i, 200));
    }
    const QString path = dir.filePath(QStringLiteral("trend.png"));
    ASSERT_TRUE(plot.savePng(path));
    QImage image(path);
    EXPECT_FALSE(image.isNull());
}

} // namespace
