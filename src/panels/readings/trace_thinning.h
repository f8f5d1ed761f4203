#pragma once

#include <QList>
#include <QPointF>

// The points of a trace that a chart `columns` pixels wide over the times [fromMs, toMs] can
// show apart: in each pixel column its first, lowest, highest and last point, in time order. The
// line drawn through them looks the same as the line through all of them, and a chart redraws
// in proportion to its width instead of to the poll rate. A trace of no more points than that
// comes back whole.
QList<QPointF> thinnedForColumns(const QList<QPointF>& points, double fromMs, double toMs,
                                 int columns);
