#pragma once

#include <QList>
#include <QPointF>

// The points of a trace that a chart `columns` pixels wide over the times [fromMs, toMs] can
// show apart: in each pixel column its first, lowest, highest and last point, in time order, and
// of a run of equal values only its first and last point. The line drawn through them looks the
// same as the line through all of them, and a chart redraws in proportion to its width (a steady
// reading is a single segment) instead of to the poll rate. A trace of no more points than the
// columns can show keeps all but the points inside such runs.
QList<QPointF> thinnedForColumns(const QList<QPointF>& points, double fromMs, double toMs,
                                 int columns);
