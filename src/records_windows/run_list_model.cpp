/*
 * A query model over the runs table. Each change of filter, page or sort first counts the filtered
 * rows, then selects one page with LIMIT and OFFSET. columns() ties the Column enum to SQL column
 * names and headings, and data() reformats times and verdicts for display.
 */
#include "records_windows/run_list_model.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

#include "records/run_export.h"
#include "records/run_record.h"

namespace {

// Per column: the database column it shows and sorts by, and its heading.
struct ColumnSpec {
    const char* sql;
    QString heading;
};

// The order must match the Column enum, because the same index picks both the selected column and
// the ORDER BY column.
const std::array<ColumnSpec, 10>& columns() {
    static const std::array<ColumnSpec, 10> specs = {{
        {"started_ms", QStringLiteral("开始时间")},
        {"model", QStringLiteral("型号")},
        {"serial", QStringLiteral("序列号/批号")},
        {"address", QStringLiteral("地址")},
        {"bench", QStringLiteral("测试台")},
        {"operator", QStringLiteral("操作员")},
        {"verdict", QStringLiteral("判定")},
        {"panel", QStringLiteral("面板")},
        {"ended_ms", QStringLiteral("结束时间")},
        {"id", QStringLiteral("记录号")},
    }};
    return specs;
}

} // namespace

RunListModel::RunListModel(const QSqlDatabase& db, QObject* parent)
    : QSqlQueryModel(parent), m_db(db) {}

int RunListModel::pageCount() const {
    // Rounds up, but never below 1: 0 runs give 1 page, 100 give 1 and 101 give 2.
    return std::max(1, (m_total + kPageSize - 1) / kPageSize);
}

bool RunListModel::setFilter(const records::RunFilter& filter) {
    m_filter = filter;
    m_page = 0;
    return requery();
}

bool RunListModel::setPage(int page) {
    // Clamped against the count from before the query; requery clamps again with the new count.
    m_page = std::clamp(page, 0, pageCount() - 1);
    return requery();
}

void RunListModel::sort(int column, Qt::SortOrder order) {
    // An out-of-range column leaves the sort as it was, with no query.
    if (column < 0 || column >= static_cast<int>(columns().size())) {
        return;
    }
    m_sortColumn = column;
    m_order = order;
    requery();
}

bool RunListModel::requery() {
    QVariantList values;
    // The filter's placeholders are bound in the same order to both queries.
    const QString where = m_filter.whereClause(&values);
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM runs") + where);
    for (const QVariant& v : values) {
        count.addBindValue(v);
    }
    // A failed count empties the model but leaves the total and page as they were.
    if (!count.exec() || !count.next()) {
        m_error = count.lastError().text();
        clear();
        return false;
    }
    m_total = count.value(0).toInt();
    // If the new count has fewer pages, a page past the end moves to the last one.
    m_page = std::clamp(m_page, 0, pageCount() - 1);

    QStringList shown;
    for (const ColumnSpec& c : columns()) {
        shown << QLatin1String(c.sql);
    }
    // The column comes from the table above, never from outside.
    const QString order =
        QStringLiteral(" ORDER BY %1 %2, id LIMIT ? OFFSET ?")
            .arg(QLatin1String(columns()[static_cast<std::size_t>(m_sortColumn)].sql),
                 m_order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    QSqlQuery rows(m_db);
    rows.prepare(QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM runs") + where + order);
    for (const QVariant& v : values) {
        rows.addBindValue(v);
    }
    rows.addBindValue(kPageSize);
    // Page 2 starts at offset 200.
    rows.addBindValue(m_page * kPageSize);
    if (!rows.exec()) {
        m_error = rows.lastError().text();
        clear();
        return false;
    }
    m_error.clear();
    setQuery(std::move(rows));
    return true;
}

QUuid RunListModel::runAt(int row) const {
    return QUuid::fromString(QSqlQueryModel::data(index(row, Id)).toString());
}

QVariant RunListModel::data(const QModelIndex& index, int role) const {
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !index.isValid()) {
        return value;
    }
    switch (index.column()) {
    case Started:
    case Ended:
        // A null time, such as a run with no end yet, shows empty.
        return value.isNull()
                   ? QString()
                   : records::shownTime(QDateTime::fromMSecsSinceEpoch(value.toLongLong()));
    case Verdict:
        // An unknown key shows as the None verdict text.
        return records::verdictText(
            records::verdictFromKey(value.toString()).value_or(records::RunVerdict::None));
    default:
        return value;
    }
}

QVariant RunListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(columns().size())) {
        return columns()[static_cast<std::size_t>(section)].heading;
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}
