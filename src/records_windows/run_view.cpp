/*
 * Builds a top-level window for one stored run. A selectable header label comes first, then a tab
 * of read-only tables: readings from every snapshot, check verdicts, commands, and steps when the
 * run has any. The constructor copies the run into m_run. The report button emits that copy
 * through reportRequested, so whatever receives it does not depend on the caller's record still
 * existing. The window frees itself when closed.
 */
#include "records_windows/run_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "records/run_export.h"

using namespace records;

namespace {

// Frames show as upper-case hex bytes separated by spaces. For example, bytes 0x01 0x0a give "01
// 0A".
QString runViewHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

// An absent value gives an empty cell. A present one is shown with up to six significant digits,
// so 0.1234567 shows as 0.123457.
QString runViewOptionalNumber(const std::optional<double>& value) {
    return value ? QString::number(*value, 'g', 6) : QString();
}

// There are three states. No verdict gives an empty cell, true gives the pass word and false gives
// the out-of-limits word.
QString passText(const std::optional<bool>& passed) {
    return passed ? (*passed ? QStringLiteral("合格") : QStringLiteral("超标")) : QString();
}

// The row count comes from `rows` and the column count from `headings` alone. A row shorter than
// the headings leaves its trailing cells without items. The object name tags each tab's table.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headings,
                    const std::vector<QStringList>& rows) {
    auto* t =
        new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headings.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < cells.size(); ++c) {
            t->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    // This runs after every item is set, so the column widths fit the text actually shown.
    t->resizeColumnsToContents();
    return t;
}

} // namespace

// Qt::Window makes this a separate window even when it has a parent. m_run is a copy that lives as
// long as the view does.
RunView::RunView(const RunRecord& run, QWidget* parent) : QWidget(parent, Qt::Window), m_run(run) {
    setObjectName(QStringLiteral("RunView"));
    // Closing the window deletes it, so callers must not keep the pointer after the user closes
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    const RunHeader& h = run.header;
    setWindowTitle(QStringLiteral("测试记录 %1 %2").arg(h.model, h.serial));
    auto* column = new QVBoxLayout(this);
    auto* head = new QLabel(
        QStringLiteral("型号 %1   序列号/批号 %2   地址 %3   测试台 %4   操作员 %5\n"
                       "开始 %6   结束 %7   判定 %8   面板 %9")
            .arg(h.model, h.serial, QString::number(h.address), h.bench, h.operatorName,
                 shownTime(h.started), shownTime(h.ended), verdictText(h.verdict), h.panel),
        this);
    head->setObjectName(QStringLiteral("LabRun"));
    head->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(head);

    // Readings are flattened into one row per reading of every snapshot, and each row repeats its
    // snapshot's time. A reading that was not accepted shows the no-data mark in the data column.
    std::vector<QStringList> readings;
    for (const SnapshotRecord& s : run.snapshots) {
        for (const ReadingRecord& r : s.readings) {
            readings.push_back({shownTime(s.time), r.caption, r.control, r.text, r.unit, r.kind,
                                r.accepted ? QString() : QStringLiteral("无数据"),
                                passText(r.passed)});
        }
    }
    std::vector<QStringList> checks;
    for (const CheckRecord& c : run.checks) {
        checks.push_back({shownTime(c.time), c.caption, c.control, c.point,
                          runViewOptionalNumber(c.expected), runViewOptionalNumber(c.tolerance),
                          c.shown, passText(c.passed)});
    }
    std::vector<QStringList> commands;
    for (const CommandRecord& c : run.commands) {
        commands.push_back(
            {shownTime(c.time), c.caption, c.outcome, runViewHex(c.request), runViewHex(c.reply)});
    }
    std::vector<QStringList> steps;
    for (const StepRecord& s : run.steps) {
        steps.push_back({shownTime(s.time), s.name, s.outcome, s.detail, passText(s.passed)});
    }
    auto* tabs = new QTabWidget(this);
    tabs->addTab(table(tabs, "TabReadings",
                       {QStringLiteral("时间"), QStringLiteral("名称"), QStringLiteral("控件"),
                        QStringLiteral("读数"), QStringLiteral("单位"), QStringLiteral("类别"),
                        QStringLiteral("数据"), QStringLiteral("判定")},
                       readings),
                 QStringLiteral("读数"));
    tabs->addTab(table(tabs, "TabChecks",
                       {QStringLiteral("时间"), QStringLiteral("名称"), QStringLiteral("控件"),
                        QStringLiteral("参考点"), QStringLiteral("标准值"),
                        QStringLiteral("允许误差"), QStringLiteral("显示"), QStringLiteral("判定")},
                       checks),
                 QStringLiteral("判定"));
    tabs->addTab(table(tabs, "TabCommands",
                       {QStringLiteral("时间"), QStringLiteral("命令"), QStringLiteral("结果"),
                        QStringLiteral("发送帧"), QStringLiteral("应答帧")},
                       commands),
                 QStringLiteral("命令"));
    // The steps tab appears only for runs that recorded steps, so the other runs show three tabs.
    if (!steps.empty()) {
        tabs->addTab(table(tabs, "TabSteps",
                           {QStringLiteral("时间"), QStringLiteral("步骤"), QStringLiteral("结果"),
                            QStringLiteral("说明"), QStringLiteral("判定")},
                           steps),
                     QStringLiteral("步骤"));
    }
    // A stretch of 1 gives the tabs all spare height. The button row below keeps its natural size.
    column->addWidget(tabs, 1);
    auto* report = new QPushButton(QStringLiteral("重印报告"), this);
    report->setObjectName(QStringLiteral("CmdReport"));
    connect(report, &QPushButton::clicked, this, [this] { emit reportRequested(m_run); });
    column->addWidget(report, 0, Qt::AlignRight);
    resize(900, 560);
}
