#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

#include "records/database_target.h"
#include "records/record_store.h"

// The records store on Qt SQL, the same statements for SQLite and PostgreSQL, every value bound.
// It connects and brings the tables to the current version when it is made; a store that could
// not open says why in lastError() and refuses every call.
namespace records {

class SqlRecordStore : public RecordStore {
public:
    explicit SqlRecordStore(const DatabaseTarget& target);
    ~SqlRecordStore() override;
    SqlRecordStore(const SqlRecordStore&) = delete;
    SqlRecordStore& operator=(const SqlRecordStore&) = delete;

    bool isOpen() const { return m_open; }
    const DatabaseTarget& target() const { return m_target; }
    // The connection, on the thread that made the store.
    QSqlDatabase database() const;

    bool openRun(const RunHeader& header) override;
    bool appendSnapshot(const QUuid& run, const SnapshotRecord& snapshot) override;
    bool appendCheck(const QUuid& run, const CheckRecord& check) override;
    bool appendCommand(const QUuid& run, const CommandRecord& command) override;
    bool appendStep(const QUuid& run, const StepRecord& step) override;
    bool closeRun(const QUuid& run, const QDateTime& ended, RunVerdict verdict) override;
    std::optional<std::vector<RunHeader>> runs(const RunFilter& filter, int limit = -1,
                                               int offset = 0) override;
    std::optional<int> countRuns(const RunFilter& filter) override;
    std::optional<RunRecord> run(const QUuid& id) override;
    QString lastError() const override { return m_error; }

    // The outbox of a bench that writes to a plant server: while it is on, every run opened is
    // also noted as still to be sent.
    void setOutbox(bool on) { m_outbox = on; }
    struct Pending {
        QUuid run;
        int sentSeq = 0; // the events up to this one are on the server
    };
    std::optional<std::vector<Pending>> pendingUploads();
    // A run that has reached the server closed leaves the outbox.
    bool markSent(const QUuid& run, int sentSeq, bool sentClosed);

    // Many writes in one transaction.
    bool begin();
    bool commit();
    void rollback();

    // The columns of a run header, in the order headerFrom() reads them.
    static const QString& headerColumns();
    static RunHeader headerFrom(const QSqlQuery& query, int first = 0);

private:
    bool fail(const QSqlQuery& query);
    bool refuseClosed();
    // Prepares `sql` once per store and runs it with `values`.
    QSqlQuery* exec(const QString& sql, const QVariantList& values);
    bool execute(const QString& sql, const QVariantList& values) { return exec(sql, values); }
    // In a transaction of its own, or in a savepoint of the caller's: all of it or nothing.
    bool atomically(const std::function<bool()>& writes);
    bool insertSnapshot(const QUuid& run, const SnapshotRecord& snapshot);

    DatabaseTarget m_target;
    QString m_connection;
    bool m_open = false;
    bool m_outbox = false;
    bool m_inTransaction = false;
    QString m_error;
    QHash<QString, QSqlQuery> m_prepared;
};

} // namespace records
