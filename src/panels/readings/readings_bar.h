#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "panels/framework/check/check_verdict.h"
#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/poll_readings.h"
#include "panels/readings/csv_recorder.h"
#include "panels/readings/test_report.h"
#include "records/verdict_tally.h"

class PanelWindow;
class QLabel;
class QPushButton;
class TrendPlotWindow;

// The row every panel shows above its page: 开始记录/停止记录, 趋势图 and 生成测试报告, and the
// module the panel talks to (address, model code and the ranges in force, from the readings).
// It follows the panel's readings and commands for the life of the window.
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
    // The run the session is filed as, for the report's head.
    void setRunInfo(const QString& serial, const QString& bench);

    static QString rememberedOperator();
    // "地址 5 · 型号 758191 · 1-8路量程 10000 V · …": the module and the inputs in force.
    static QString moduleLine(const PollReadings& readings);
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
    QLabel* m_module = nullptr;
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
