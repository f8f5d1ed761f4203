#include "panels/readings/trace_thinning.h"

#include <algorithm>
#include <array>
#include <cmath>

QList<QPointF> thinnedForColumns(const QList<QPointF>& points, double fromMs, double toMs,
                                 int columns) {
    constexpr int kKeptPerColumn = 4;
    if (columns <= 0 || toMs <= fromMs || points.size() <= kKeptPerColumn * columns) {
        return points;
    }
    const double columnMs = (toMs - fromMs) / columns;
    const auto columnOf = [&](const QPointF& p) { return std::floor((p.x() - fromMs) / columnMs); };
    QList<QPointF> kept;
    kept.reserve(kKeptPerColumn * (columns + 2));
    qsizetype first = 0;
    while (first < points.size()) {
        const double column = columnOf(points[first]);
        qsizetype lowest = first;
        qsizetype highest = first;
        qsizetype end = first + 1;
        for (; end < points.size() && columnOf(points[end]) == column; ++end) {
            if (points[end].y() < points[lowest].y()) {
                lowest = end;
            }
            if (points[end].y() > points[highest].y()) {
                highest = end;
            }
        }
        std::array<qsizetype, kKeptPerColumn> chosen = {first, lowest, highest, end - 1};
        std::sort(chosen.begin(), chosen.end());
        const auto last = std::unique(chosen.begin(), chosen.end());
        for (auto it = chosen.begin(); it != last; ++it) {
            kept.append(points[*it]);
        }
        first = end;
    }
    return kept;
}
