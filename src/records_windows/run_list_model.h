#pragma once

#include <QSqlQueryModel>
#include <QUuid>

#include "records/run_filter.h"

// The runs a filter takes, a page at a time, sorted by the database: the history's table.
// No Q_OBJECT: it declares no signals of its own, and its moc would need the SQL headers that
// only the records files see.
class RunListModel : public QSqlQueryModel {
public:
    static constexpr int kPageSize = 100;
    enum Column { Started, Model, Serial, Address, Bench, Operator, Verdict, Panel, Ended, Id };

    RunListModel(const QSqlDatabase& db, QObject* parent = nullptr);

    // Each asks the database again; false (and lastQueryError()) when it failed.
    bool setFilter(const records::RunFilter& filter); // back to the first page
    bool setPage(int page);
    void sort(int column, Qt::SortOrder order) override;

    const records::RunFilter& filter() const { return m_filter; }
    int page() const { return m_page; }
    int pageCount() const;
    int total() const { return m_total; }
    QUuid runAt(int row) const;
    QString lastQueryError() const { return m_error; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool requery();

    QSqlDatabase m_db;
    records::RunFilter m_filter;
    int m_page = 0;
    int m_total = 0;
    int m_sortColumn = Started;
    Qt::SortOrder m_order = Qt::DescendingOrder;
    QString m_error;
};
