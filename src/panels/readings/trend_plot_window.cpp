/*
 * A top-level window that plots chosen measurement readings against time in a Qt chart.
 * addReadings queues each accepted value for every shown trace and draws at most once per
 * kDrawIntervalMs through a clock alarm. draw moves the queued points into each trace's held list,
 * dropping those older than the span or beyond kMaxPoints; while following, it refits both axes
 * and then hands each series a thinned copy of its held points. A time-axis change the window did
 * not make itself, such as a rubber-band zoom, pauses following. m_movingAxis marks the window's
 * own axis moves so they are not taken for zooms.
 */
#include "panels/readings/trend_plot_window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "link/clock.h"
#include "panels/readings/trace_thinning.h"
#include "workbench/file_dialogs.h"
#include "workbench/prompter.h"

namespace {

// The pause button shows one of these two labels, swapped by setPaused.
const QString kPause = QStringLiteral("暂停");
const QString kResume = QStringLiteral("继续");

// A value axis as set on the chart: its two ends and its tick count, with both ends counted as
// ticks.
struct TrendValueRange {
    double low;
    double high;
    int ticks;
};

// 1, 2, 5 or 10 times the power of ten below `x`: the nearest, or the next above with `upwards`.
double roundTrendNumber(double x, bool upwards) {
    // For example, x = 37 gives power 10 and mantissa 3.7; both the nearest and the upward choice
    // give 5, so the result is 50.
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double mantissa = x / power;
    const auto pick = [&](double one, double two, double five) {
        return mantissa <= one ? 1.0 : mantissa <= two ? 2.0 : mantissa <= five ? 5.0 : 10.0;
    };
    return power * (upwards ? pick(1.0, 2.0, 5.0) : pick(1.5, 3.0, 7.0));
}

// The value axis over [low, high] with a margin, its ends and ticks on round numbers, about
// five ticks.
TrendValueRange roundedValueRange(double low, double high) {
    constexpr int kTrendTickIntervals = 4;
    // A flat trace still gets a margin of at least 1, or 5% of its value, so the axis never has
    // zero height.
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.05);
    const double from = low - margin;
    const double to = high + margin;
    // For example, readings 0..100 get a margin of 5, giving -5..105; the width 110 rounds up to
    // 200, a quarter of that is 50, so the axis runs -50..150 with 5 ticks.
    const double step =
        roundTrendNumber(roundTrendNumber(to - from, true) / kTrendTickIntervals, false);
    const double roundFrom = std::floor(from / step) * step;
    const double roundTo = std::ceil(to / step) * step;
    // Non-finite ends, such as those from infinite readings, fall back to the unrounded range with
    // five ticks.
    if (!std::isfinite(roundFrom) || !std::isfinite(roundTo) || !(step > 0)) {
        return {from, to, kTrendTickIntervals + 1};
    }
    return {roundFrom, roundTo, static_cast<int>(std::lround((roundTo - roundFrom) / step)) + 1};
}

} // namespace

// Span choices in seconds, offered in this order by the combo box.
const std::vector<int>& TrendPlotWindow::spans() {
    static const std::vector<int> kSpans = {60, 300, 600, 1800, 3600};
    return kSpans;
}

TrendPlotWindow::TrendPlotWindow(const QString& panelTitle, Clock* clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_clock(clock) {
    setObjectName(QStringLiteral("TrendPlotWindow"));
    setWindowTitle(QStringLiteral("趋势图 - %1").arg(panelTitle));
    // Deleted when closed, so any holder of a pointer to the window must not use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    // The axes are children of the chart, and the chart passes to the view once it is given to it.
    m_timeAxis = new QDateTimeAxis(m_chart);
    m_timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    m_timeAxis->setTitleText(QStringLiteral("时间"));
    m_valueAxis = new QValueAxis(m_chart);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("TrendChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    m_view->setMinimumSize(640, 360);
    // Every range change of the time axis, rubber-band zooms included, reaches onTimeRangeChanged,
    // where the window's own moves are filtered out by m_movingAxis.
    connect(m_timeAxis, &QDateTimeAxis::rangeChanged, this, &TrendPlotWindow::onTimeRangeChanged);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("TrendFields"));
    m_fields->setMaximumWidth(200);
    connect(m_fields, &QListWidget::itemChanged, this, &TrendPlotWindow::onFieldToggled);

    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("TrendSpan"));
    for (int seconds : spans()) {
        // For example, 300 shows as 5 minutes; any span of 3600 or more takes the hour label.
        m_span->addItem(seconds < 3600 ? QStringLiteral("%1 分钟").arg(seconds / 60)
                                       : QStringLiteral("1 小时"),
                        seconds);
    }
    connect(m_span, &QComboBox::currentIndexChanged, this,
            [this](int index) { setSpanSeconds(m_span->itemData(index).toInt()); });
    m_pause = new QPushButton(kPause, this);
    m_pause->setObjectName(QStringLiteral("TrendPause"));
    connect(m_pause, &QPushButton::clicked, this, [this] { setPaused(!m_paused); });
    auto* resetZoom = new QPushButton(QStringLiteral("复位缩放"), this);
    resetZoom->setObjectName(QStringLiteral("TrendResetZoom"));
    // Resetting the zoom also resumes following, which redraws over the current span.
    connect(resetZoom, &QPushButton::clicked, this, [this] {
        m_chart->zoomReset();
        setPaused(false);
    });
    auto* save = new QPushButton(QStringLiteral("保存图片"), this);
    save->setObjectName(QStringLiteral("TrendSave"));
    connect(save, &QPushButton::clicked, this, &TrendPlotWindow::saveAsked);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("时间跨度:"), this));
    controls->addWidget(m_span);
    controls->addWidget(m_pause);
    controls->addWidget(resetZoom);
    controls->addWidget(save);
    controls->addStretch();
    controls->addWidget(new QLabel(QStringLiteral("拖动鼠标框选放大"), this));
    auto* body = new QHBoxLayout;
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("显示的读数:"), this));
    side->addWidget(m_fields);
    body->addLayout(side);
    body->addWidget(m_view, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(controls);
    page->addLayout(body, 1);
    // Sets the time axis to the span ending now, before any reading arrives.
    followTime();
}

// Lists only Measurement fields, once, from the first readings. Each is checked if a trace for its
// control already exists, and that trace's series then takes the field's heading as its name.
// Signals are blocked so that setting check states does not toggle traces.
void TrendPlotWindow::offerFields(const PollReadings& readings) {
    QSignalBlocker block(m_fields);
    for (const FieldReading& f : readings.fields) {
        if (f.kind != ReadingKind::Measurement) {
            continue; // a state has no trend, an input is the operator's
        }
        auto* item = new QListWidgetItem(f.heading(), m_fields);
        item->setData(Qt::UserRole, f.control);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const auto trace = m_traces.constFind(f.control);
        item->setCheckState(trace != m_traces.constEnd() ? Qt::Checked : Qt::Unchecked);
        if (trace != m_traces.constEnd()) {
            trace->series->setName(f.heading());
        }
    }
    // With no trace yet, the first listed field is shown; the toggle handler is called directly
    // because the blocker still suppresses itemChanged.
    if (m_traces.isEmpty() && m_fields->count() > 0) {
        m_fields->item(0)->setCheckState(Qt::Checked);
        onFieldToggled(m_fields->item(0));
    }
}

void TrendPlotWindow::onFieldToggled(QListWidgetItem* item) {
    setFieldShown(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
}

// Keeps the list's check marks and the traces in step, whether called from code or from a toggle;
// the mark is set under a signal blocker so it does not call back here.
void TrendPlotWindow::setFieldShown(const QString& control, bool shown) {
    for (int i = 0; i < m_fields->count(); ++i) {
        QListWidgetItem* item = m_fields->item(i);
        if (item->data(Qt::UserRole).toString() == control) {
            QSignalBlocker block(m_fields);
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (!shown) {
        if (auto it = m_traces.find(control); it != m_traces.end()) {
            // Removing the series may move the time axis, and blocking its signals keeps that move
            // from being taken for a zoom.
            const QSignalBlocker hold(m_timeAxis);
            m_chart->removeSeries(it->series);
            delete it->series;
            m_traces.erase(it);
            fitValues();
        }
        return;
    }
    if (m_traces.contains(control)) {
        return;
    }
    // A new trace holds nothing from before this moment and fills only from the next readings.
    Trace trace;
    trace.series = new QLineSeries(this);
    for (int i = 0; i < m_fields->count(); ++i) {
        if (m_fields->item(i)->data(Qt::UserRole).toString() == control) {
            trace.series->setName(m_fields->item(i)->text());
        }
    }
    m_movingAxis = true; // attaching may touch the axes' ranges: no zoom of the user's
    m_chart->addSeries(trace.series);
    trace.series->attachAxis(m_timeAxis);
    trace.series->attachAxis(m_valueAxis);
    m_movingAxis = false;
    m_traces.insert(control, trace);
    // While following, the time axis is set back to the span ending at the last reading in case
    // attaching moved it.
    if (!m_paused) {
        followTime();
    }
}

// Points are only queued here. Drawing happens now if no alarm is pending, or otherwise when the
// alarm fires, so a burst of readings costs one redraw per kDrawIntervalMs.
void TrendPlotWindow::addReadings(const PollReadings& readings) {
    if (m_fields->count() == 0) {
        offerFields(readings);
    }
    // The newest reading's time is the right end of the followed span and the reference for
    // dropping old points.
    m_lastMs = static_cast<double>(readings.time.toMSecsSinceEpoch());
    for (auto it = m_traces.begin(); it != m_traces.end(); ++it) {
        const FieldReading* field = readings.field(it.key());
        const auto value = field && field->accepted ? field->value() : std::nullopt;
        if (value) { // a failed block leaves a gap in the data, not a fall to zero
            it->waiting.append(QPointF(m_lastMs, *value));
        }
    }
    m_readingsWaiting = true;
    if (m_drawAlarm < 0) {
        drawAndWait();
    }
}

// Draws now and arms the alarm. When the alarm fires it draws again only if readings came in
// meanwhile; otherwise m_drawAlarm stays -1 and the next addReadings draws at once.
void TrendPlotWindow::drawAndWait() {
    draw();
    m_drawAlarm = m_clock->after(kDrawIntervalMs, this, [this] {
        m_drawAlarm = -1;
        if (m_readingsWaiting) {
            drawAndWait();
        }
    });
}

void TrendPlotWindow::draw() {
    m_readingsWaiting = false;
    // While paused the axes stay fixed, and each trace whose held points changed is redrawn over
    // the axis' current range.
    if (m_paused) {
        for (Trace& trace : m_traces) {
            if (takeWaiting(trace)) {
                showTrace(trace);
            }
        }
        return;
    }
    // The changed flags are not needed here, since followWithTraces redraws every trace anyway.
    for (Trace& trace : m_traces) {
        takeWaiting(trace);
    }
    followWithTraces();
}

void TrendPlotWindow::followWithTraces() {
    // Each move of an axis lays out every series' path again over the points it holds. Emptied
    // first, the series let the axes move for nothing, and each lays out its path once, with
    // its new points.
    for (Trace& trace : m_traces) {
        trace.series->clear();
    }
    fitValues();
    followTime();
    for (Trace& trace : m_traces) {
        showTrace(trace);
    }
}

// lower_bound needs the held points sorted by time. Of the two limits, the larger drop wins:
// points before the span's start, or the oldest beyond kMaxPoints. For example, with a 60 s span
// and the last reading at 100000 ms, points before 40000 ms go. Returns false when nothing
// changed, so a paused trace is not redrawn.
bool TrendPlotWindow::takeWaiting(Trace& trace) {
    QList<QPointF>& points = trace.held;
    const qsizetype held = points.size();
    points.append(trace.waiting);
    trace.waiting.clear();
    const double oldestMs = m_lastMs - m_spanSeconds * 1000.0;
    const auto firstKept =
        std::lower_bound(points.cbegin(), points.cend(), oldestMs,
                         [](const QPointF& point, double timeMs) { return point.x() < timeMs; });
    const qsizetype drop =
        std::max<qsizetype>(firstKept - points.cbegin(), points.size() - kMaxPoints);
    if (drop == 0 && points.size() == held) {
        return false; // nothing new and nothing old
    }
    points.remove(0, drop);
    // fitValues skips an emptied trace, so its stale low and high are never read.
    trace.empty = points.isEmpty();
    if (!trace.empty) {
        const auto [low, high] =
            std::minmax_element(points.cbegin(), points.cend(),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        trace.low = low->y();
        trace.high = high->y();
    }
    return true;
}

void TrendPlotWindow::showTrace(Trace& trace) {
    // Paused or zoomed, the view is the axis' own range; following, the span up to now.
    const bool following = !m_paused;
    const double fromMs =
        following ? m_lastMs - m_spanSeconds * 1000.0 : m_timeAxis->min().toMSecsSinceEpoch();
    const double toMs = following ? m_lastMs : m_timeAxis->max().toMSecsSinceEpoch();
    // One replace() is one redraw; appending a list redraws once per point.
    trace.series->replace(thinnedForColumns(trace.held, fromMs, toMs, plotColumns()));
}

int TrendPlotWindow::plotColumns() const {
    // Before the chart is first laid out it has no plot area: the widest screen's worth then.
    constexpr int kUnlaidColumns = 3840;
    const int width = static_cast<int>(m_chart->plotArea().width());
    return width > 0 ? width : kUnlaidColumns;
}

// The value axis covers all non-empty traces together; with none, it runs 0..1 with 5 ticks.
void TrendPlotWindow::fitValues() {
    bool any = false;
    double low = 0;
    double high = 0;
    for (const Trace& trace : std::as_const(m_traces)) {
        if (trace.empty) {
            continue;
        }
        low = any ? std::min(low, trace.low) : trace.low;
        high = any ? std::max(high, trace.high) : trace.high;
        any = true;
    }
    const TrendValueRange range = any ? roundedValueRange(low, high) : TrendValueRange{0, 1, 5};
    // Unchanged, the axis is left alone: a new range lays out the axis and every series again.
    if (range.low != m_valueAxis->min() || range.high != m_valueAxis->max()) {
        m_valueAxis->setRange(range.low, range.high);
    }
    if (range.ticks != m_valueAxis->tickCount()) {
        m_valueAxis->setTickCount(range.ticks);
    }
}

void TrendPlotWindow::followTime() {
    // Before any reading the system clock gives "now"; after that, the last reading's time does,
    // so the axis follows the data's timestamps.
    const double now =
        m_lastMs > 0 ? m_lastMs : static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    // Marked as the window's own move, so onTimeRangeChanged does not pause for it.
    m_movingAxis = true;
    m_timeAxis->setRange(
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now) - m_spanSeconds * 1000LL),
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now)));
    m_movingAxis = false;
}

// A range change from outside the window is taken as a zoom: following stops and each trace is
// thinned again for the new range, so zooming in shows points that were merged before.
void TrendPlotWindow::onTimeRangeChanged() {
    if (m_movingAxis) {
        return;
    }
    if (!m_paused) {
        setPaused(true); // a zoom: hold the view the user chose
    }
    for (Trace& trace : m_traces) {
        showTrace(trace); // the zoomed range shows its own detail
    }
}

// The combo box is moved to the matching entry under a blocker so it does not call back, and a
// span not in the list leaves it as it is. draw() then drops held points older than the new span;
// a longer span does not bring them back.
void TrendPlotWindow::setSpanSeconds(int seconds) {
    m_spanSeconds = seconds;
    for (int i = 0; i < m_span->count(); ++i) {
        if (m_span->itemData(i).toInt() == seconds && m_span->currentIndex() != i) {
            QSignalBlocker block(m_span);
            m_span->setCurrentIndex(i);
        }
    }
    draw();
}

// Resuming draws at once, which moves the axes back to the span ending at the last reading;
// pausing changes only the label.
void TrendPlotWindow::setPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(paused ? kResume : kPause);
    if (!paused) {
        draw();
    }
}

// Counts held points before thinning; a control that is not shown gives 0.
int TrendPlotWindow::pointCount(const QString& control) const {
    const auto it = m_traces.constFind(control);
    return it == m_traces.constEnd() ? 0 : static_cast<int>(it->held.size());
}

QLineSeries* TrendPlotWindow::seriesOf(const QString& control) const {
    const auto it = m_traces.constFind(control);
    return it == m_traces.constEnd() ? nullptr : it->series;
}

// Grabs the view as it is on screen, at its current size.
bool TrendPlotWindow::savePng(const QString& path) const {
    return m_view->grab().save(path, "PNG");
}

void TrendPlotWindow::saveAsked() {
    // The proposed name sits in the last used folder and carries the current local time.
    const QString proposed =
        QStringLiteral("%1/趋势图_%2.png")
            .arg(FileDialogs::lastFolder(),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = FileDialogs::instance().saveFileName(
        {QStringLiteral("保存趋势图"), proposed, QStringLiteral("PNG 图片 (*.png)")});
    if (path.isEmpty()) {
        return;
    }
    // A name typed without a suffix gains .png; a name with any other suffix is kept as typed but
    // still written as PNG.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".png");
    }
    // The folder is remembered even when the save then does not succeed.
    FileDialogs::rememberFolderOf(path);
    if (!savePng(path)) {
        Prompter::instance().inform(QStringLiteral("图片保存失败: %1").arg(path),
                                    QStringLiteral("失败!"), Prompter::Icon::Warning);
    }
}
