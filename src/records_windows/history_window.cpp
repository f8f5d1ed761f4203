/*
 * Shows the runs of one records store in a paged, database-sorted table. The constructor opens the
 * server store when the setup has one and it opens, otherwise the local store, and builds a
 * RunListModel over that store's database. query reads the filter boxes through filterFromBoxes
 * and hands the result to the model, which goes back to the first page. showPage refreshes the
 * page label and the previous and next buttons after every query, sort or page change. Opening,
 * reprinting and exporting ask the store itself for full records or for every filtered run, not
 * the model's page.
 */
#include "records_windows/history_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

#include "panels/framework/decoding/number_format.h"
#include "records/run_export.h"
#include "records/sql_record_store.h"
#include "records_windows/run_list_model.h"
#include "records_windows/run_report.h"
#include "records_windows/run_view.h"
#include "workbench/file_dialogs.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"

using namespace records;

namespace {

// Used both as the window title and as the title of every warning the window raises.
const QString kHistoryTitle = QStringLiteral("测试记录");

// The width is only a minimum, so the grid may widen the box.
QLineEdit* filterBox(QWidget* parent, const char* name, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(width);
    box->setClearButtonEnabled(true);
    return box;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Every message of this window goes through the shared prompter under the history title.
void warn(const QString& text) {
    Prompter::instance().inform(text, kHistoryTitle, Prompter::Icon::Warning);
}

} // namespace

HistoryWindow::HistoryWindow(const StoreSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kHistoryTitle);

    // Stays empty unless a configured server failed to open; it then replaces the source label's
    // text.
    QString fallback;
    if (setup.server) {
        m_store = std::make_unique<SqlRecordStore>(*setup.server);
        if (!m_store->isOpen()) {
            fallback =
                QStringLiteral("记录服务器不可用，只显示本机的记录:\n%1").arg(m_store->lastError());
            // Dropping the failed server store lets the next step fall back to the local file.
            m_store.reset();
        }
    }
    // Reached with no server set up or after one failed; the local store can fail too, which is
    // handled after the layout is built.
    if (!m_store) {
        m_store = std::make_unique<SqlRecordStore>(setup.local);
    }

    auto* filters = new QGridLayout;
    m_modelBox = filterBox(this, "TxtModel", 90);
    m_serialBox = filterBox(this, "TxtSerial", 140);
    m_addressBox = filterBox(this, "TxtAddress", 50);
    m_benchBox = filterBox(this, "TxtBench", 90);
    m_operatorBox = filterBox(this, "TxtOperator", 80);
    m_verdictBox = new QComboBox(this);
    m_verdictBox->setObjectName(QStringLiteral("ComVerdict"));
    // Index 0 carries no data, and filterFromBoxes reads any index above 0 as a verdict filter.
    m_verdictBox->addItem(QStringLiteral("全部"));
    for (RunVerdict v : {RunVerdict::Pass, RunVerdict::Fail, RunVerdict::Aborted, RunVerdict::None,
                         RunVerdict::Open}) {
        // Each verdict item keeps its key as item data, which verdictFromKey turns back into a
        // verdict.
        m_verdictBox->addItem(verdictText(v), verdictKey(v));
    }
    m_datesBox = new QCheckBox(QStringLiteral("日期"), this);
    m_datesBox->setObjectName(QStringLiteral("ChkDates"));
    // The range defaults to the last seven days up to today, but stays disabled and unused until
    // the dates box is checked.
    m_fromBox = new QDateEdit(QDate::currentDate().addDays(-7), this);
    m_fromBox->setObjectName(QStringLiteral("DateFrom"));
    m_toBox = new QDateEdit(QDate::currentDate(), this);
    m_toBox->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit* date : {m_fromBox, m_toBox}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setEnabled(false);
        connect(m_datesBox, &QCheckBox::toggled, date, &QWidget::setEnabled);
    }
    // Each caption and box take two grid columns in row 0, so the six pairs fill columns 0 to 11
    // and leave column at 12.
    const std::pair<QString, QWidget*> cells[] = {
        {QStringLiteral("型号"), m_modelBox},      {QStringLiteral("序列号/批号"), m_serialBox},
        {QStringLiteral("地址"), m_addressBox},    {QStringLiteral("测试台"), m_benchBox},
        {QStringLiteral("操作员"), m_operatorBox}, {QStringLiteral("判定"), m_verdictBox},
    };
    int column = 0;
    for (const auto& [caption, box] : cells) {
        filters->addWidget(new QLabel(caption, this), 0, column++);
        filters->addWidget(box, 0, column++);
    }
    filters->addWidget(m_datesBox, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("从"), this), 1, 1, Qt::AlignRight);
    filters->addWidget(m_fromBox, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("到"), this), 1, 3, Qt::AlignRight);
    filters->addWidget(m_toBox, 1, 4);
    QPushButton* search = commandButton(this, "CmdQuery", QStringLiteral("查询"));
    search->setDefault(true);
    // column - 1 is 11, which puts the search button under the verdict box, in the last column of
    // the second row.
    filters->addWidget(search, 1, column - 1);
    // Enter in any text box runs the same query as the button.
    for (QLineEdit* box : {m_modelBox, m_serialBox, m_addressBox, m_benchBox, m_operatorBox}) {
        connect(box, &QLineEdit::returnPressed, this, &HistoryWindow::query);
    }
    connect(search, &QPushButton::clicked, this, &HistoryWindow::query);

    // The model queries the store's database connection directly, so the store must exist and
    // outlive it.
    m_model = std::make_unique<RunListModel>(m_store->database());
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("RunTable"));
    m_table->setModel(m_model.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column as wide as what it holds on the page, times on one line, the record number
    // taking the rest of the width.
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // Matches the model's own default of start time, newest first. It is set before the signal
    // below is connected, so it does not trigger a second query.
    m_table->horizontalHeader()->setSortIndicator(RunListModel::Started, Qt::DescendingOrder);
    // Sorting is the database's: a click on a heading asks again.
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) {
                // The model re-asks the database and keeps the page number, clamping it if the
                // count changed.
                m_model->sort(section, order);
                showPage();
            });
    // openSelected reads the selection rather than the clicked index.
    connect(m_table, &QTableView::doubleClicked, this, &HistoryWindow::openSelected);

    auto* commands = new QHBoxLayout;
    m_previous = commandButton(this, "CmdPrevious", QStringLiteral("上一页"));
    m_next = commandButton(this, "CmdNext", QStringLiteral("下一页"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LabPage"));
    connect(m_previous, &QPushButton::clicked, this, [this] {
        // setPage clamps to the valid pages, and showPage disables the button at either end.
        m_model->setPage(m_model->page() - 1);
        showPage();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_model->setPage(m_model->page() + 1);
        showPage();
    });
    QPushButton* open = commandButton(this, "CmdOpen", QStringLiteral("查看"));
    QPushButton* report = commandButton(this, "CmdReport", QStringLiteral("重印报告"));
    QPushButton* csv = commandButton(this, "CmdExport", QStringLiteral("导出 CSV"));
    connect(open, &QPushButton::clicked, this, &HistoryWindow::openSelected);
    connect(report, &QPushButton::clicked, this, &HistoryWindow::reprintSelected);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    commands->addWidget(m_previous);
    commands->addWidget(m_pageLabel);
    commands->addWidget(m_next);
    commands->addStretch();
    commands->addWidget(open);
    commands->addWidget(report);
    commands->addWidget(csv);

    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("LabSource"));
    // The label names the store's target, or gives the reason the server was dropped, in dark red.
    m_source->setText(fallback.isEmpty()
                          ? QStringLiteral("记录库: %1").arg(m_store->target().describe())
                          : fallback);
    if (!fallback.isEmpty()) {
        m_source->setStyleSheet(QStringLiteral("color: darkred"));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(commands);
    layout->addWidget(m_source);
    resize(1000, 600);

    // When even the local store is closed, its error replaces the label, no query runs and the
    // table stays empty; query() also returns early in this state.
    if (!m_store->isOpen()) {
        m_source->setText(m_store->lastError());
        m_source->setStyleSheet(QStringLiteral("color: darkred"));
        return;
    }
    // The first query uses the empty boxes and the default sort.
    query();
}

HistoryWindow::~HistoryWindow() {
    // Members are destroyed before the base QWidget deletes its children, so the table is detached
    // before the model it shows goes.
    m_table->setModel(nullptr);
    m_model.reset(); // its query goes before the store's connection
}

std::optional<RunFilter> HistoryWindow::filterFromBoxes() {
    RunFilter f;
    f.model = m_modelBox->text().trimmed();
    f.serial = m_serialBox->text().trimmed();
    f.bench = m_benchBox->text().trimmed();
    f.operatorName = m_operatorBox->text().trimmed();
    const QString address = m_addressBox->text().trimmed();
    if (!address.isEmpty()) {
        // Only an integer from 0 to 255 is taken; for example 300 gives the warning and no query.
        const std::optional<qint64> value = numfmt::parseInteger(address, 0, 255);
        if (!value) {
            warn(QStringLiteral("地址应是 0 到 255 的整数"));
            return std::nullopt;
        }
        f.address = static_cast<int>(*value);
    }
    if (m_verdictBox->currentIndex() > 0) {
        f.verdict = verdictFromKey(m_verdictBox->currentData().toString());
    }
    if (m_datesBox->isChecked()) {
        // Equal dates are allowed and cover that one day.
        if (m_fromBox->date() > m_toBox->date()) {
            warn(QStringLiteral("起始日期晚于结束日期"));
            return std::nullopt;
        }
        f.from = m_fromBox->date().startOfDay();
        // The upper bound is the midnight after the last chosen day, so runs at any time on that
        // day come before it.
        f.to = m_toBox->date().addDays(1).startOfDay();
    }
    return f;
}

bool HistoryWindow::query() {
    // No message here, because the source label already shows the store's error.
    if (!m_store->isOpen()) {
        return false;
    }
    const std::optional<RunFilter> filter = filterFromBoxes();
    if (!filter) {
        return false;
    }
    // setFilter resets the model to the first page.
    const bool ok = m_model->setFilter(*filter);
    // Runs even when the query failed, so the label and buttons follow whatever the model now
    // holds.
    showPage();
    if (!ok) {
        warn(QStringLiteral("查询失败:\n%1").arg(m_model->lastQueryError()));
    }
    return ok;
}

void HistoryWindow::showPage() {
    // With 250 runs there are 3 pages, so the last page reads 3 of 3 and next is disabled. With no
    // runs pageCount is still 1, so the label reads 1 of 1 and both buttons are disabled.
    m_pageLabel->setText(QStringLiteral("第 %1/%2 页，共 %3 条")
                             .arg(m_model->page() + 1)
                             .arg(m_model->pageCount())
                             .arg(m_model->total()));
    m_previous->setEnabled(m_model->page() > 0);
    m_next->setEnabled(m_model->page() + 1 < m_model->pageCount());
}

std::optional<RunRecord> HistoryWindow::selectedRun() {
    // Single selection of whole rows gives at most one row. Its number counts within the current
    // page, and runAt reads the id from that row.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        warn(QStringLiteral("请先在列表中选中一条记录"));
        return std::nullopt;
    }
    std::optional<RunRecord> run = m_store->run(m_model->runAt(rows.first().row()));
    if (!run) {
        warn(QStringLiteral("读不出这条记录:\n%1").arg(m_store->lastError()));
    }
    return run;
}

void HistoryWindow::openSelected() {
    if (const std::optional<RunRecord> run = selectedRun()) {
        // Parented to this window, so Qt deletes the view along with it.
        auto* view = new RunView(*run, this);
        // A report asked for from the view follows the same reprint path as the button.
        connect(view, &RunView::reportRequested, this, &HistoryWindow::reprint);
        view->show();
    }
}

void HistoryWindow::reprintSelected() {
    if (const std::optional<RunRecord> run = selectedRun()) {
        reprint(*run);
    }
}

void HistoryWindow::reprint(const RunRecord& run) {
    // The name is built from the model, then the serial, or the address with a prefix when there
    // is no serial, then the start time. The time format has no colons.
    const QString name =
        QStringLiteral("%1_%2_%3_测试报告.pdf")
            .arg(run.header.model,
                 run.header.serial.isEmpty() ? QStringLiteral("地址%1").arg(run.header.address)
                                             : run.header.serial,
                 run.header.started.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // A label may hold characters a file name cannot.
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = FileDialogs::instance().saveFileName(
        {QStringLiteral("重印测试报告"), FileDialogs::lastFolder() + u'/' + safe,
         QStringLiteral("PDF 文件 (*.pdf)")});
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered as soon as a name is chosen, even if writing then fails.
    FileDialogs::rememberFolderOf(path);
    QString error;
    if (!writeReport(reportOfRun(run), path, &error)) {
        warn(QStringLiteral("测试报告写入失败:\n%1\n%2").arg(path, error));
        return;
    }
    // The report is opened outside only after it was written.
    FileDialogs::instance().openExternally(path);
}

void HistoryWindow::exportCsv() {
    // Uses the filter the model holds, which is the last one given to setFilter rather than the
    // boxes' current text. It takes every matching run, not just the shown page. A failed query
    // ends here, before any dialog.
    const std::optional<std::vector<RunHeader>> all = m_store->runs(m_model->filter());
    if (!all) {
        warn(QStringLiteral("查询失败:\n%1").arg(m_store->lastError()));
        return;
    }
    const QString path = FileDialogs::instance().saveFileName(
        {QStringLiteral("导出测试记录"),
         FileDialogs::lastFolder() + QStringLiteral("/测试记录.csv"),
         QStringLiteral("CSV 文件 (*.csv)")});
    if (path.isEmpty()) {
        return;
    }
    FileDialogs::rememberFolderOf(path);
    // QSaveFile writes aside and replaces the target only on commit, so a failed write leaves an
    // existing file as it was.
    QSaveFile file(path);
    // With a byte order mark, so that a spreadsheet reads the Chinese texts as UTF-8.
    const QByteArray bytes = "\xEF\xBB\xBF" + runsCsv(*all).toUtf8();
    // A short write counts as a failure just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        warn(QStringLiteral("无法写入 %1:\n%2").arg(path, file.errorString()));
    }
}
