/*
 * Builds the bar of record, trend and report buttons plus the module line, and keeps the panel's
 * latest state for them. onPolled stores each tick, and separately the last tick with every field
 * accepted. It then refreshes the module line, appends a CSV row while recording and feeds an open
 * trend plot. commandDone and checked collect command outcomes and per-box verdicts for the
 * report, which makeReport writes after asking for the operator and a path.
 */
#include "panels/readings/readings_bar.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "panels/framework/poll/box_caption.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_window.h"
#include "panels/readings/test_report.h"
#include "panels/readings/trend_plot_window.h"
#include "workbench/app_info.h"
#include "workbench/app_state.h"
#include "workbench/file_dialogs.h"
#include "workbench/printable_text.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"
#include "workbench/workbench.h"

namespace {

const QString kStartRecording = QStringLiteral("开始记录");
const QString kStopRecording = QStringLiteral("停止记录");
// QSettings key under which the last operator name is kept between runs.
const char* const kOperatorKey = "Report/Operator";

// A name typed without a suffix gets the file type's; a file the user picked keeps its name.
QString withSuffix(const QString& path, const QString& suffix) {
    const QFileInfo info(path);
    // A path gets the suffix only when it has none and does not exist: "run1" becomes "run1.csv",
    // while an existing file "run1" is kept as picked.
    return info.suffix().isEmpty() && !info.exists() ? path + suffix : path;
}

} // namespace

ReadingsBar::ReadingsBar(PanelWindow* panel) : QWidget(panel), m_panel(panel) {
    setObjectName(QStringLiteral("ReadingsBar"));
    m_record = new QPushButton(kStartRecording, this);
    m_record->setObjectName(QStringLiteral("ComRecord"));
    auto* trend = new QPushButton(QStringLiteral("趋势图"), this);
    trend->setObjectName(QStringLiteral("ComTrend"));
    auto* report = new QPushButton(QStringLiteral("生成测试报告"), this);
    report->setObjectName(QStringLiteral("ComReport"));
    m_module = new QLabel(this);
    m_module->setObjectName(QStringLiteral("LabModule"));
    // However many inputs a panel has, the line never widens the window; the whole of it is in
    // the tooltip.
    m_module->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label still asks for about 24 digit widths, so the Ignored policy cannot squeeze it to
    // nothing.
    m_module->setMinimumWidth(m_module->fontMetrics().horizontalAdvance(u'0') * 24);
    // Before the first poll the line shows only the address and the current model, from readings
    // that have no fields.
    PollReadings opened;
    opened.address = panel->address();
    opened.model = printableText(panel->bench().state->CurrentModel);
    m_module->setText(moduleLine(opened));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 0);
    row->addWidget(m_record);
    row->addWidget(trend);
    row->addWidget(report);
    row->addSpacing(12);
    row->addWidget(m_module, 1);
    connect(m_record, &QPushButton::clicked, this, &ReadingsBar::toggleRecording);
    connect(trend, &QPushButton::clicked, this, &ReadingsBar::showTrend);
    connect(report, &QPushButton::clicked, this, &ReadingsBar::makeReport);
    connect(panel, &PanelWindow::polled, this, &ReadingsBar::onPolled);
    // Every outcome is kept, in the order the commands finished, for the report's command list.
    connect(panel, &PanelWindow::commandDone, this, [this](const CommandOutcome& outcome) {
        m_commands.push_back(ReportCommand::of(outcome));
    });
    connect(panel, &PanelWindow::checked, this, &ReadingsBar::onChecked);
}

void ReadingsBar::onChecked(const CheckVerdict& verdict) {
    // The tally notes every verdict, while m_checks keeps one entry per box: a later verdict
    // replaces the earlier one in place.
    m_verdicts.note(verdict.box, verdict.point, verdict.passed);
    const ReportCheck check{verdict.box,       verdict.point, verdict.expected,
                            verdict.deviation, verdict.shown, verdict.passed};
    for (ReportCheck& known : m_checks) {
        if (known.control == verdict.box) {
            known = check;
            return;
        }
    }
    m_checks.push_back(check);
}

void ReadingsBar::setRunInfo(const QString& serial, const QString& bench) {
    m_serial = serial;
    m_bench = bench;
}

void ReadingsBar::addToEveryPanel() {
    // The maker runs for each PanelWindow opened afterwards; the window is the bar's parent, so
    // the bar is destroyed with it.
    PanelWindow::setBarMaker([](PanelWindow& panel) { return new ReadingsBar(&panel); });
}

TrendPlotWindow* ReadingsBar::trendPlot() const {
    return m_plot;
}

QString ReadingsBar::moduleLine(const PollReadings& readings) {
    // The address comes first and the model only when it has non-blank text. Then each input adds
    // its caption, text and unit, trimmed at the ends, so an empty unit leaves no trailing space.
    QStringList parts{QStringLiteral("地址 %1").arg(readings.address)};
    if (!readings.model.trimmed().isEmpty()) {
        parts << QStringLiteral("型号 %1").arg(readings.model.trimmed());
    }
    for (const FieldReading* input : readings.ofKind(ReadingKind::Input)) {
        parts << QStringLiteral("%1 %2 %3").arg(input->caption, input->text, input->unit).trimmed();
    }
    return parts.join(QStringLiteral(" · "));
}

void ReadingsBar::onPolled(const PollReadings& readings) {
    m_last = readings;
    const QString line = moduleLine(readings);
    if (m_module->text() != line) {
        m_module->setText(line);
        m_module->setToolTip(line);
    }
    // m_lastAccepted keeps the latest tick with no failed field, so a report made during a
    // communication fault still shows good values.
    if (readings.allAccepted()) {
        m_lastAccepted = readings;
    }
    if (m_recorder.isOpen()) {
        QString error;
        if (!m_recorder.append(readings, &error)) {
            const QString message = QStringLiteral("写入记录文件失败，记录已停止:\n%1\n%2")
                                        .arg(m_recorder.path(), error);
            // append has already closed the file; this only brings the caption back to 开始记录, so
            // later ticks skip recording.
            stopRecording();
            // Told once the tick has ended: the message box must not hold the poll.
            QTimer::singleShot(0, this, [message] {
                Prompter::instance().inform(message, shared_text::kFailureTitle,
                                            Prompter::Icon::Warning);
            });
        }
    }
    // m_plot is a QPointer: once the plot window is destroyed it reads null and is skipped.
    if (m_plot) {
        m_plot->addReadings(readings);
    }
}

QString ReadingsBar::proposedPath(const QString& suffix) const {
    // The model falls back to the definition name. The result is
    // "<model>_地址<address>_<yyyyMMdd-HHmmss><suffix>" in the last folder used.
    QString model = m_panel->bench().state->CurrentModel.trimmed();
    if (model.isEmpty()) {
        model = m_panel->definition().name;
    }
    const QString name =
        QStringLiteral("%1_地址%2_%3%4")
            .arg(model)
            .arg(m_panel->address())
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(suffix);
    return FileDialogs::lastFolder() + u'/' + name;
}

void ReadingsBar::toggleRecording() {
    if (m_recorder.isOpen()) {
        stopRecording();
    } else {
        startRecording();
    }
}

void ReadingsBar::startRecording() {
    QString path = FileDialogs::instance().saveFileName({QStringLiteral("记录读数到文件"),
                                                         proposedPath(QStringLiteral(".csv")),
                                                         QStringLiteral("CSV 文件 (*.csv)")});
    // An empty path means the dialog was cancelled; nothing changes.
    if (path.isEmpty()) {
        return;
    }
    path = withSuffix(path, QStringLiteral(".csv"));
    // The folder is remembered even if opening then fails, so the next dialog starts there.
    FileDialogs::rememberFolderOf(path);
    QString error;
    if (!m_recorder.open(path, &error)) {
        Prompter::instance().inform(QStringLiteral("无法写入记录文件:\n%1\n%2").arg(path, error),
                                    shared_text::kFailureTitle, Prompter::Icon::Warning);
        return;
    }
    setRecordCaption();
}

void ReadingsBar::stopRecording() {
    m_recorder.close();
    setRecordCaption();
}

void ReadingsBar::setRecordCaption() {
    m_record->setText(m_recorder.isOpen() ? kStopRecording : kStartRecording);
}

void ReadingsBar::showTrend() {
    if (!m_plot) {
        // Created on first use with the panel as parent and seeded with the last tick, so it is
        // not empty until the next poll; later clicks only bring it forward.
        m_plot = new TrendPlotWindow(m_panel->definition().title, m_panel->clock(), m_panel);
        if (m_last) {
            m_plot->addReadings(*m_last);
        }
    }
    m_plot->show();
    m_plot->raise();
    m_plot->activateWindow();
}

QString ReadingsBar::rememberedOperator() {
    return QSettings().value(QLatin1String(kOperatorKey)).toString();
}

void ReadingsBar::rememberOperator(const QString& name) {
    QSettings().setValue(QLatin1String(kOperatorKey), name);
}

ReportData ReadingsBar::reportData(const QString& operatorName) const {
    ReportData data;
    data.panelTitle = m_panel->definition().title;
    data.address = m_panel->address();
    // The model comes from the last readings when there are any, else from the shared state.
    data.model = m_last ? m_last->model : m_panel->bench().state->CurrentModel;
    // The inputs the panel scaled its values with (ranges, coefficients), as the readings give
    // them.
    data.readings = m_lastAccepted ? m_lastAccepted : m_last;
    if (data.readings) {
        // An input without a caption is named by its control.
        for (const FieldReading* input : data.readings->ofKind(ReadingKind::Input)) {
            data.ranges.push_back({input->caption.isEmpty() ? input->control : input->caption,
                                   (input->text + u' ' + input->unit).trimmed()});
        }
    }
    data.time = QDateTime::currentDateTime();
    data.operatorName = operatorName;
    data.serial = m_serial;
    data.bench = m_bench;
    data.programVersion = QString::fromLatin1(kAppVersion);
    data.checks = m_checks;
    data.verdict = records::verdictText(m_verdicts.verdict());
    auto* autoCheck = m_panel->control<QAbstractButton>(panel_text::kAutoCheckBox);
    // Test points are listed only while automatic checking is on, and only for those of the three
    // lists this panel has.
    if (autoCheck && autoCheck->isChecked()) {
        const std::pair<const char*, QString> points[] = {
            {"ComVolt", QStringLiteral("电压线性点 (%)")},
            {"ComCurren", QStringLiteral("电流线性点 (%)")},
            {"Comphase", QStringLiteral("相位角测试点 (°)")},
        };
        for (const auto& [list, caption] : points) {
            if (m_panel->control(QLatin1String(list))) {
                data.testPoint.push_back({caption, m_panel->textOf(QLatin1String(list)).trimmed()});
            }
        }
    }
    data.commands = m_commands;
    // Counters are copied as their labels show them, skipping any the panel lacks.
    const std::pair<const char*, QString> counters[] = {
        {"LabTX", QStringLiteral("发送")},
        {"Label16", QStringLiteral("收发")},
        {"Labtx1", QStringLiteral("发送 (第二计数)")},
        {"LabErr", QStringLiteral("通讯错误")},
    };
    for (const auto& [name, caption] : counters) {
        if (m_panel->control(QLatin1String(name))) {
            data.counts.push_back({caption, m_panel->textOf(QLatin1String(name))});
        }
    }
    return data;
}

void ReadingsBar::makeReport() {
    Prompter::Prompt ask;
    ask.text = QStringLiteral("操作员:");
    ask.title = QStringLiteral("生成测试报告");
    ask.isInput = true;
    ask.defaultInput = rememberedOperator();
    QString operatorName;
    // Cancelling the operator prompt ends here. The trimmed name is stored even if the path dialog
    // is then cancelled.
    if (!Prompter::instance().input(ask, &operatorName)) {
        return;
    }
    operatorName = operatorName.trimmed();
    rememberOperator(operatorName);

    QString path = FileDialogs::instance().saveFileName(
        {QStringLiteral("保存测试报告"), proposedPath(QStringLiteral("_测试报告.pdf")),
         QStringLiteral("PDF 文件 (*.pdf)")});
    if (path.isEmpty()) {
        return;
    }
    path = withSuffix(path, QStringLiteral(".pdf"));
    FileDialogs::rememberFolderOf(path);
    QString error;
    if (!writeReport(reportData(operatorName), path, &error)) {
        Prompter::instance().inform(QStringLiteral("测试报告写入失败:\n%1\n%2").arg(path, error),
                                    shared_text::kFailureTitle, Prompter::Icon::Warning);
        return;
    }
    // The message names the PDF and the JSON path jsonPathBeside gives for it; opening is offered
    // only after a successful write.
    if (Prompter::instance().question(
            QStringLiteral("测试报告已保存:\n%1\n%2\n现在打开吗？").arg(path, jsonPathBeside(path)),
            QStringLiteral("生成测试报告"), Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
        FileDialogs::instance().openExternally(path);
    }
}
