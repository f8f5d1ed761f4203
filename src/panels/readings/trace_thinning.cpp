/*
 * Reduces a time-ordered trace to the points a chart of a given pixel width can tell apart.
 * Consecutive points are grouped by the pixel column their time falls in, and at most four are
 * kept from each group. Every kept point passes through keepTracePoint, which collapses runs of
 * equal values. Small inputs skip the grouping but still have their runs collapsed.
 */
#include "panels/readings/trace_thinning.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Appends `point` to a thinned trace. A point between two of the same value adds nothing to the
// line, so a run of equal readings keeps only its first and its last point.
void keepTracePoint(QList<QPointF>& kept, const QPointF& point) {
    const qsizetype count = kept.size();
    // For example, values 5,5,5,5 at times 1 to 4: the third point replaces the second and the
    // fourth replaces the third, leaving (1,5) and (4,5).
    if (count >= 2 && kept[count - 1].y() == point.y() && kept[count - 2].y() == point.y()) {
        kept.last() = point;
        return;
    }
    kept.append(point);
}

} // namespace

QList<QPointF> thinnedForColumns(const QList<QPointF>& points, double fromMs, double toMs,
                                 int columns) {
    constexpr int kKeptPerColumn = 4;
    QList<QPointF> kept;
    // No grouping is done when there are no columns, when the time range is empty or reversed, or
    // when there are no more points than four per column.
    if (columns <= 0 || toMs <= fromMs || points.size() <= kKeptPerColumn * columns) {
        kept.reserve(points.size());
        for (const QPointF& point : points) {
            keepTracePoint(kept, point);
        }
        return kept;
    }
    const double columnMs = (toMs - fromMs) / columns;
    // Columns are counted from fromMs; points outside the range get negative or past-the-end
    // column numbers and form groups of their own, which the two extra columns in the reserve
    // allow for.
    const auto columnOf = [&](const QPointF& p) { return std::floor((p.x() - fromMs) / columnMs); };
    kept.reserve(kKeptPerColumn * (columns + 2));
    qsizetype first = 0;
    while (first < points.size()) {
        const double column = columnOf(points[first]);
        qsizetype lowest = first;
        qsizetype highest = first;
        qsizetype end = first + 1;
        // A column's points must be consecutive, which holds for a trace sorted by time; out of
        // order, one column would form several groups.
        for (; end < points.size() && columnOf(points[end]) == column; ++end) {
            if (points[end].y() < points[lowest].y()) {
                lowest = end;
            }
            if (points[end].y() > points[highest].y()) {
                highest = end;
            }
        }
        // Sorting the indices restores time order and unique drops repeats: a one-point column
        // keeps that point once, and a column whose first point is also its lowest keeps three.
        std::array<qsizetype, kKeptPerColumn> chosen = {first, lowest, highest, end - 1};
        std::sort(chosen.begin(), chosen.end());
        const auto last = std::unique(chosen.begin(), chosen.end());
        for (auto it = chosen.begin(); it != last; ++it) {
            keepTracePoint(kept, points[*it]);
        }
        first = end;
    }
    return kept;
}
