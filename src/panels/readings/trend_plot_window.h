#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "panels/framework/poll_readings.h"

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
// Each tick appends one point per field; points older than the span are dropped in batches, so
// a series never grows past its span (nor past kMaxPoints at very fast polls).
class TrendPlotWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 20000;

    explicit TrendPlotWindow(const QString& panelTitle, QWidget* parent = nullptr);

    void addReadings(const PollReadings& readings);

    // The spans offered, in seconds: 1, 5, 10, 30 and 60 minutes.
    static const std::vector<int>& spans();
    void setSpanSeconds(int seconds);
    int spanSeconds() const { return m_spanSeconds; }
    // Paused, the time axis stands still (the points keep coming); zooming pauses too.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void setFieldShown(const QString& control, bool shown);
    int pointCount(const QString& control) const;
    // The series drawn for a field; nullptr while it is not shown.
    QLineSeries* seriesOf(const QString& control) const;
    bool savePng(const QString& path) const;

private:
    struct Trace {
        QLineSeries* series = nullptr;
        double low = 0;
        double high = 0;
        bool empty = true;
    };

    void offerFields(const PollReadings& readings);
    void onFieldToggled(QListWidgetItem* item);
    void append(Trace& trace, double timeMs, double value);
    void dropOld(Trace& trace, double nowMs);
    void followTime();
    void fitValues();
    void onTimeRangeChanged();
    void saveAsked();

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
