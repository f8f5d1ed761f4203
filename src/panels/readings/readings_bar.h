#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "panels/framework/check_verdict.h"
#include "panels/framework/command_outcome.h"
#include "panels/framework/poll_readings.h"
#include "panels/readings/csv_recorder.h"
#include "panels/readings/test_report.h"
#include "records/verdict_tally.h"

class PanelWindow;
class QPushButton;
class TrendPlotWindow;

// The row every panel shows above its page: 开始记录/停止记录, 趋势图 and 生成测试报告. It follows
// the panel's readings and commands for the life of the window.
class ReadingsBar : public QWidget {
    Q_OBJECT
public:
    explicit ReadingsBar(PanelWindow* panel);

    bool isRecording() const { return m_recorder.isOpen(); }
    // The open trend plot window; nullptr before 趋势图 is clicked.
    TrendPlotWindow* trendPlot() const;
    // What a report made now would hold; the operator as given.
    ReportData reportData(const QString& operatorName) const;
    // The run the session is filed as, for the report's head.
    void setRunInfo(const QString& serial, const QString& bench);

    static QString rememberedOperator();
    static void rememberOperator(const QString& name);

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
    void onChecked(const CheckVerdict& verdict);

    std::vector<ReportCommand> m_commands;
    std::vector<ReportCheck> m_checks; // the last verdict per box, in the order first judged
    records::VerdictTally m_verdicts;
    QString m_serial;
    QString m_bench;
};
