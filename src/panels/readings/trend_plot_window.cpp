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

#include "workbench/file_dialogs.h"
#include "workbench/prompter.h"

namespace {

const QString kPause = QStringLiteral("暂停");
const QString kResume = QStringLiteral("继续");
// Old points go in batches once they are this far beyond the span, not one by one per tick.
constexpr double kDropSlack = 0.1;

} // namespace

const std::vector<int>& TrendPlotWindow::spans() {
    static const std::vector<int> kSpans = {60, 300, 600, 1800, 3600};
    return kSpans;
}

TrendPlotWindow::TrendPlotWindow(const QString& panelTitle, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TrendPlotWindow"));
    setWindowTitle(QStringLiteral("趋势图 - %1").arg(panelTitle));
    setAttribute(Qt::WA_DeleteOnClose);

    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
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
    connect(m_timeAxis, &QDateTimeAxis::rangeChanged, this, &TrendPlotWindow::onTimeRangeChanged);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("TrendFields"));
    m_fields->setMaximumWidth(200);
    connect(m_fields, &QListWidget::itemChanged, this, &TrendPlotWindow::onFieldToggled);

    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("TrendSpan"));
    for (int seconds : spans()) {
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
    followTime();
}

void TrendPlotWindow::offerFields(const PollReadings& readings) {
    QSignalBlocker block(m_fields);
    for (const FieldReading& f : readings.fields) {
        auto* item = new QListWidgetItem(f.heading(), m_fields);
        item->setData(Qt::UserRole, f.control);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const auto trace = m_traces.constFind(f.control);
        item->setCheckState(trace != m_traces.constEnd() ? Qt::Checked : Qt::Unchecked);
        if (trace != m_traces.constEnd()) {
            trace->series->setName(f.heading());
        }
    }
    if (m_traces.isEmpty() && m_fields->count() > 0) {
        m_fields->item(0)->setCheckState(Qt::Checked);
        onFieldToggled(m_fields->item(0));
    }
}

void TrendPlotWindow::onFieldToggled(QListWidgetItem* item) {
    setFieldShown(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
}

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
    if (!m_paused) {
        followTime();
    }
}

void TrendPlotWindow::addReadings(const PollReadings& readings) {
    if (m_fields->count() == 0) {
        offerFields(readings);
    }
    m_lastMs = static_cast<double>(readings.time.toMSecsSinceEpoch());
    bool widened = false;
    for (auto it = m_traces.begin(); it != m_traces.end(); ++it) {
        const FieldReading* field = readings.field(it.key());
        const auto value = field && field->accepted ? field->value() : std::nullopt;
        if (!value) {
            continue; // a gap in the data, not a fall to zero
        }
        Trace& trace = it.value();
        const bool outside = trace.empty || *value < trace.low || *value > trace.high;
        append(trace, m_lastMs, *value);
        dropOld(trace, m_lastMs);
        widened = widened || outside;
    }
    if (widened) {
        fitValues();
    }
    if (!m_paused) {
        followTime();
    }
}

void TrendPlotWindow::append(Trace& trace, double timeMs, double value) {
    trace.series->append(timeMs, value);
    trace.low = trace.empty ? value : std::min(trace.low, value);
    trace.high = trace.empty ? value : std::max(trace.high, value);
    trace.empty = false;
}

void TrendPlotWindow::dropOld(Trace& trace, double nowMs) {
    const double spanMs = m_spanSeconds * 1000.0;
    const int count = trace.series->count();
    const bool stale = count > 0 && trace.series->at(0).x() < nowMs - spanMs * (1 + kDropSlack);
    if (!stale && count <= kMaxPoints) {
        return;
    }
    int drop = 0;
    while (drop < count && trace.series->at(drop).x() < nowMs - spanMs) {
        ++drop;
    }
    drop = std::max(drop, count - kMaxPoints * 9 / 10);
    trace.series->removePoints(0, drop);
    trace.empty = trace.series->count() == 0;
    if (!trace.empty) {
        const QList<QPointF> points = trace.series->points();
        const auto [low, high] =
            std::minmax_element(points.begin(), points.end(),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        trace.low = low->y();
        trace.high = high->y();
    }
}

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
    if (!any) {
        m_valueAxis->setRange(0, 1);
        return;
    }
    const double margin = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.05);
    m_valueAxis->setRange(low - margin, high + margin);
}

void TrendPlotWindow::followTime() {
    const double now =
        m_lastMs > 0 ? m_lastMs : static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    m_movingAxis = true;
    m_timeAxis->setRange(
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now) - m_spanSeconds * 1000LL),
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now)));
    m_movingAxis = false;
}

void TrendPlotWindow::onTimeRangeChanged() {
    if (!m_movingAxis && !m_paused) {
        setPaused(true); // a zoom: hold the view the user chose
    }
}

void TrendPlotWindow::setSpanSeconds(int seconds) {
    m_spanSeconds = seconds;
    for (int i = 0; i < m_span->count(); ++i) {
        if (m_span->itemData(i).toInt() == seconds && m_span->currentIndex() != i) {
            QSignalBlocker block(m_span);
            m_span->setCurrentIndex(i);
        }
    }
    for (Trace& trace : m_traces) {
        dropOld(trace, m_lastMs);
    }
    fitValues();
    if (!m_paused) {
        followTime();
    }
}

void TrendPlotWindow::setPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(paused ? kResume : kPause);
    if (!paused) {
        followTime();
    }
}

int TrendPlotWindow::pointCount(const QString& control) const {
    const QLineSeries* series = seriesOf(control);
    return series ? static_cast<int>(series->count()) : 0;
}

QLineSeries* TrendPlotWindow::seriesOf(const QString& control) const {
    const auto it = m_traces.constFind(control);
    return it == m_traces.constEnd() ? nullptr : it->series;
}

bool TrendPlotWindow::savePng(const QString& path) const {
    return m_view->grab().save(path, "PNG");
}

void TrendPlotWindow::saveAsked() {
    const QString proposed =
        QStringLiteral("%1/趋势图_%2.png")
            .arg(FileDialogs::lastFolder(),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = FileDialogs::instance().saveFileName(
        {QStringLiteral("保存趋势图"), proposed, QStringLiteral("PNG 图片 (*.png)")});
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".png");
    }
    FileDialogs::rememberFolderOf(path);
    if (!savePng(path)) {
        Prompter::instance().inform(QStringLiteral("图片保存失败: %1").arg(path),
                                    QStringLiteral("失败!"), Prompter::Icon::Warning);
    }
}
