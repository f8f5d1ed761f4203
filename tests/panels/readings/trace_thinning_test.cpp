// A thinned trace draws the same line as the whole one: every pixel column keeps its first,
// lowest, highest and last point.
#include <gtest/gtest.h>

#include "panels/readings/trace_thinning.h"

TEST(TraceThinning, KeepsEachColumnsEndsAndExtremesInTimeOrder) {
    // Ten columns of 100 ms over one second, ten points in each, a spike in column 3.
    QList<QPointF> points;
    for (int ms = 0; ms < 1000; ms += 10) {
        points.append(QPointF(ms, ms == 340 ? 50.0 : (ms == 360 ? -50.0 : ms % 7)));
    }
    const QList<QPointF> thinned = thinnedForColumns(points, 0, 1000, 10);
    EXPECT_LE(thinned.size(), 40);
    EXPECT_LT(thinned.size(), points.size());
    EXPECT_TRUE(thinned.contains(QPointF(340, 50.0))) << "the spike is drawn";
    EXPECT_TRUE(thinned.contains(QPointF(360, -50.0)));
    for (int column = 0; column < 10; ++column) {
        EXPECT_TRUE(thinned.contains(points[column * 10])) << "first of column " << column;
        EXPECT_TRUE(thinned.contains(points[column * 10 + 9])) << "last of column " << column;
    }
    for (qsizetype i = 1; i < thinned.size(); ++i) {
        EXPECT_LT(thinned[i - 1].x(), thinned[i].x()) << "in time order, none twice";
    }
}

TEST(TraceThinning, ReturnsWhatTheWidthCanShowWhole) {
    const QList<QPointF> few = {{0, 1}, {10, 2}, {20, 3}};
    EXPECT_EQ(thinnedForColumns(few, 0, 1000, 1), few);
    EXPECT_EQ(thinnedForColumns(few, 0, 1000, 0), few) << "no width known";
    EXPECT_EQ(thinnedForColumns(few, 1000, 1000, 1), few) << "no time range";
    EXPECT_TRUE(thinnedForColumns({}, 0, 1000, 10).isEmpty());
}

TEST(TraceThinning, DrawsARunOfEqualValuesFromItsFirstPointToItsLast) {
    // Steady at 5, a step to 7 held for a while, a single reading of 6, back to 7: sparse (one
    // point a column at most) and dense (a hundred a column).
    QList<QPointF> points;
    for (int ms = 0; ms < 1000; ++ms) {
        points.append(QPointF(ms, ms < 400 ? 5.0 : (ms == 700 ? 6.0 : 7.0)));
    }
    const QList<QPointF> expected = {{0, 5},   {399, 5}, {400, 7}, {699, 7},
                                     {700, 6}, {701, 7}, {999, 7}};
    EXPECT_EQ(thinnedForColumns(points, 0, 1000, 2000), expected) << "sparse";
    EXPECT_EQ(thinnedForColumns(points, 0, 1000, 10), expected) << "dense";
    EXPECT_EQ(thinnedForColumns({{0, 1}, {10, 1}}, 0, 1000, 100), QList<QPointF>({{0, 1}, {10, 1}}))
        << "a run keeps both ends";
}
