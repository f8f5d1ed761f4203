// The trend plot appends a point per tick and field and never holds more than its span.
#include <QLineSeries>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "panels/readings/trend_plot_window.h"
#include "support/temp_settings.h"

namespace {

const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-12-13T08:00:00"), Qt::ISODate);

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

TEST(TrendPlotTest, AppendsPointsAndStaysWithinItsSpan) {
    TrendPlotWindow plot(QStringLiteral("面板"));
    constexpr int kIntervalMs = 200;
    plot.addReadings(tick(0, kIntervalMs));
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(1)")), 1) << "the first field shows at once";
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 0);

    QLineSeries* series = plot.seriesOf(QStringLiteral("Text3(1)"));
    ASSERT_NE(series, nullptr);
    int added = 0;
    int replaced = 0;
    QObject::connect(series, &QXYSeries::pointAdded, [&] { ++added; });
    QObject::connect(series, &QXYSeries::pointsReplaced, [&] { ++replaced; });

    plot.setSpanSeconds(60);
    const int perSpan = 60 * 1000 / kIntervalMs;
    for (int i = 1; i < 3 * perSpan; ++i) {
        plot.addReadings(tick(i, kIntervalMs));
        ASSERT_LE(plot.pointCount(QStringLiteral("Text3(1)")), perSpan * 11 / 10 + 1)
            << "tick " << i;
    }
    EXPECT_GE(plot.pointCount(QStringLiteral("Text3(1)")), perSpan);
    EXPECT_EQ(added, 3 * perSpan - 1) << "one point appended per tick";
    EXPECT_EQ(replaced, 0) << "the series is never redrawn whole";
    EXPECT_EQ(series->at(series->count() - 1).x(),
              static_cast<double>(tick(3 * perSpan - 1, kIntervalMs).time.toMSecsSinceEpoch()));
}

TEST(TrendPlotTest, FailedReadingsLeaveGapsAndPauseHoldsTheView) {
    TrendPlotWindow plot(QStringLiteral("面板"));
    plot.setFieldShown(QStringLiteral("Text3(2)"), true);
    plot.addReadings(tick(0, 200));
    plot.addReadings(tick(1, 200, false));
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 1) << "no point for a failed block";
    plot.setPaused(true);
    plot.addReadings(tick(2, 200));
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 2) << "paused, the data keeps coming";
    plot.setFieldShown(QStringLiteral("Text3(2)"), false);
    EXPECT_EQ(plot.pointCount(QStringLiteral("Text3(2)")), 0);
}

TEST(TrendPlotTest, SavesAsPng) {
    TempSettings settings;
    QTemporaryDir dir;
    TrendPlotWindow plot(QStringLiteral("面板"));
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
