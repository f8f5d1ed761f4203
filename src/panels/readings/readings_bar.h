#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"
#include "panels/readings/csv_recorder.h"

class PanelWindow;
class QPushButton;
class TrendPlotWindow;
struct ReportData;

// The row every panel shows above its page: 开始记录/停止记录, 趋势图 and 生成测试报告. It follows
// the panel's readings and commands for the life of the window.
class ReadingsBar : public QWidget {
    Q_OBJECT
public:
    explicit ReadingsBar(PanelWindow* panel);
    // Puts the bar on every panel that opens from now on; the program calls it once at start.
    static void addToEveryPanel();

    bool isRecording() const { return m_recorder.isOpen(); }
    // The open trend plot window; nullptr before 趋势图 is clicked.
    TrendPlotWindow* trendPlot() const;
    // What a report made now would hold; the operator as given.
    ReportData reportData(const QString& operatorName) const;

    static QString rememberedOperator();

private:
    void onPolled(const PollReadings& readings);
    void toggleRecording();
    void startRecording();
    void stopRecording();
    void showTrend();
    void makeReport();
    QString proposedPath(const QString& suffix) const;
    void setRecordCaption();

    PanelWindow* m_panel;
    QPushButton* m_record = nullptr;
    CsvRecorder m_recorder;
    QPointer<TrendPlotWindow> m_plot;
    std::optional<PollReadings> m_last;
    std::optional<PollReadings> m_lastAccepted;
    std::vector<CommandOutcome> m_commands;
};
