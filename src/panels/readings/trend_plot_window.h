#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "panels/framework/poll/poll_readings.h"

class Clock;
class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QValueAxis;

// The trend of a panel's readings: the chosen fields live against time over a chosen span.
// Qt Charts redraws a series whole for every change, so the readings wait here and each series
// takes them in one batch at most every kDrawIntervalMs (on the panel's clock), whatever the
// poll rate; the same batch drops the points older than the span (and beyond kMaxPoints at very
// fast polls) and moves the time axis.
class TrendPlotWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 20000;
    static constexpr int kDrawIntervalMs = 250;

    TrendPlotWindow(const QString& panelTitle, Clock* clock, QWidget* parent = nullptr);

    void addReadings(const PollReadings& readings);

    // The spans offered, in seconds: 1, 5, 10, 30 and 60 minutes.
    static const std::vector<int>& spans();
    void setSpanSeconds(int seconds);
    int spanSeconds() const { return m_spanSeconds; }
    // Paused, the view stands still (the points keep coming); zooming pauses too.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void setFieldShown(const QString& control, bool shown);
    // The readings held for a field (those still waiting for the next batch not counted). The
    // series draws them thinned to what the chart's width can show apart.
    int pointCount(const QString& control) const;
    // The series drawn for a field; nullptr while it is not shown.
    QLineSeries* seriesOf(const QString& control) const;
    bool savePng(const QString& path) const;

private:
    struct Trace {
        QLineSeries* series = nullptr;
        QList<QPointF> held;    // the readings of the span, all of them
        QList<QPointF> waiting; // readings not yet handed to the series
        double low = 0;
        double high = 0;
        bool empty = true;
    };

    void offerFields(const PollReadings& readings);
    void onFieldToggled(QListWidgetItem* item);
    // Draws what is waiting now, then at most once per interval while readings keep coming.
    void drawAndWait();
    void draw();
    // Moves the axes to the span up to now and the values held, and redraws every series once.
    void followWithTraces();
    // Takes the waiting readings into the held ones and drops those older than the span; false
    // when nothing came or went.
    bool takeWaiting(Trace& trace);
    // Hands the series the held points, thinned for the range in view: one redraw.
    void showTrace(Trace& trace);
    int plotColumns() const;
    void followTime();
    void fitValues();
    void onTimeRangeChanged();
    void saveAsked();

    Clock* m_clock;
    int m_drawAlarm = -1;
    bool m_readingsWaiting = false;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QValueAxis* m_valueAxis = nullptr;
    QListWidget* m_fields = nullptr;
    QComboBox* m_span = nullptr;
    QPushButton* m_pause = nullptr;
    QHash<QString, Trace> m_traces;
    int m_spanSeconds = 60;
    double m_lastMs = 0;
    bool m_paused = false;
    bool m_movingAxis = false;
};
