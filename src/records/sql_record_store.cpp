/*
 * Stores test runs and their events in a Qt SQL database and reads them back, binding every value
 * through placeholders. The constructor opens the connection and upgrades the schema; only after
 * both succeed is the store open, and after a failed start every call returns that error. All
 * statements go through exec(), which prepares each distinct SQL text once, caches it in
 * m_prepared and returns that cached query, so each reader must finish() it before the same text
 * runs again. Appends use ON CONFLICT DO NOTHING on the event's key, so an event sent twice is
 * written once. begin(), commit() and atomically() group writes into transactions or savepoints.
 */
#include "records/sql_record_store.h"

#include <QSqlError>
#include <QSqlRecord>
#include <limits>

#include "records/schema.h"

namespace records {

namespace {

// Runs are keyed by the UUID's text without braces. Every run id is bound in this same form, so
// lookups match what was stored.
QVariant idValue(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces);
}

// An invalid time becomes a NULL typed as a 64-bit integer; this is how ended_ms stays empty for a
// run that is still open.
QVariant msValue(const QDateTime& time) {
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

// Absent numbers and flags are bound as typed NULLs. Flags are otherwise bound as 1 or 0, because
// their columns are INTEGER.
QVariant numberValue(const std::optional<double>& number) {
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

QVariant flagValue(const std::optional<bool>& flag) {
    return flag ? QVariant(*flag ? 1 : 0) : QVariant(QMetaType::fromType<int>());
}

// The inverse of msValue(): a NULL column gives an invalid QDateTime.
QDateTime timeFrom(const QVariant& value) {
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

std::optional<double> numberFrom(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

// Any nonzero stored integer reads as true.
std::optional<bool> flagFrom(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional<bool>(value.toInt() != 0);
}

} // namespace

SqlRecordStore::SqlRecordStore(const DatabaseTarget& target)
    : m_target(target), m_connection(uniqueConnectionName(QStringLiteral("store"))) {
    // If opening fails, m_open stays false and m_error holds the target's description followed by
    // the driver's reason.
    if (!openDatabase(m_target, m_connection, &m_error)) {
        m_error = QStringLiteral("无法打开记录库 %1:\n%2").arg(m_target.describe(), m_error);
        return;
    }
    QString error;
    // Upgrading to kCurrentVersion here lets every later statement assume all tables and indexes
    // exist. If the upgrade fails, the connection is closed again and the store stays closed.
    if (!schema::upgrade(database(), &error)) {
        m_error = error;
        closeDatabase(m_connection);
        return;
    }
    m_open = true;
}

SqlRecordStore::~SqlRecordStore() {
    // The cached prepared queries are dropped before the connection is closed, so none of them
    // still uses it.
    m_prepared.clear();
    if (m_open) {
        closeDatabase(m_connection);
    }
}

QSqlDatabase SqlRecordStore::database() const {
    // The false argument looks the connection up without opening it again.
    return QSqlDatabase::database(m_connection, false);
}

const QString& SqlRecordStore::headerColumns() {
    static const QString columns = QStringLiteral(
        "id, bench, program_version, operator, address, model, bank, ranges, serial, panel, "
        "started_ms, ended_ms, verdict");
    return columns;
}

// Reads the columns in headerColumns() order, starting at index first. A verdict key that
// verdictFromKey does not recognise becomes RunVerdict::None.
RunHeader SqlRecordStore::headerFrom(const QSqlQuery& q, int first) {
    RunHeader h;
    int c = first;
    h.id = QUuid::fromString(q.value(c++).toString());
    h.bench = q.value(c++).toString();
    h.programVersion = q.value(c++).toString();
    h.operatorName = q.value(c++).toString();
    h.address = q.value(c++).toInt();
    h.model = q.value(c++).toString();
    h.bank = q.value(c++).toString();
    h.ranges = q.value(c++).toString();
    h.serial = q.value(c++).toString();
    h.panel = q.value(c++).toString();
    h.started = timeFrom(q.value(c++));
    h.ended = timeFrom(q.value(c++));
    h.verdict = verdictFromKey(q.value(c++).toString()).value_or(RunVerdict::None);
    return h;
}

// Always returns false, so a caller can end with ok || fail(query) and return the result.
bool SqlRecordStore::fail(const QSqlQuery& query) {
    m_error = QStringLiteral("记录库 %1 写入或读取失败:\n%2")
                  .arg(m_target.describe(), query.lastError().text());
    return false;
}

// Keeps any reason already set, such as why the constructor could not open; only if none is set
// does it report that the store is not open.
bool SqlRecordStore::refuseClosed() {
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("记录库 %1 未打开").arg(m_target.describe());
    }
    return false;
}

QSqlQuery* SqlRecordStore::exec(const QString& sql, const QVariantList& values) {
    if (!m_open) {
        refuseClosed();
        return nullptr;
    }
    // The SQL text itself is the cache key. Because runs() builds its text from the filter, each
    // distinct filter shape gets its own prepared query.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery query(database());
        // Forward-only matches the single pass each reader makes over the rows.
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            fail(query);
            return nullptr;
        }
        it = m_prepared.insert(sql, std::move(query));
    }
    QSqlQuery& query = *it;
    for (int i = 0; i < values.size(); ++i) {
        // An empty text or byte string is stored as one, not as NULL.
        const QVariant& v = values[i];
        // A null QString would bind as SQL NULL and violate the NOT NULL text columns, so it is
        // bound as an empty string. Null byte strings are handled the same way for the request and
        // reply columns.
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) {
            query.bindValue(i, QStringLiteral(""));
        } else if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull()) {
            query.bindValue(i, QByteArray(""));
        } else {
            query.bindValue(i, v);
        }
    }
    // finish() resets the failed query so its next use starts clean; m_error already holds the
    // reason.
    if (!query.exec()) {
        fail(query);
        query.finish();
        return nullptr;
    }
    // The pointer refers into m_prepared. A SELECT's reader must call finish() when it is done.
    return &query;
}

bool SqlRecordStore::begin() {
    if (!m_open) {
        return refuseClosed();
    }
    QSqlQuery query(database());
    const bool postgres = m_target.isPostgres();
    // m_inTransaction tells atomically() to use a savepoint inside this transaction instead of
    // starting its own.
    m_inTransaction =
        query.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    return m_inTransaction || fail(query);
}

bool SqlRecordStore::commit() {
    // The flag is cleared even if COMMIT fails, so the next atomically() opens a fresh
    // transaction.
    m_inTransaction = false;
    QSqlQuery query(database());
    return query.exec(QStringLiteral("COMMIT")) || fail(query);
}

void SqlRecordStore::rollback() {
    m_inTransaction = false;
    QSqlQuery query(database());
    // The result is ignored, so m_error keeps whatever reason led to the rollback.
    query.exec(QStringLiteral("ROLLBACK"));
}

bool SqlRecordStore::atomically(const std::function<bool()>& writes) {
    // Outside a transaction this begins one, runs the writes, commits on success and rolls back on
    // failure.
    if (!m_inTransaction) {
        if (!begin()) {
            return false;
        }
        if (!writes()) {
            // The error from the failing write is kept across the rollback, so lastError() reports
            // it.
            const QString error = m_error;
            rollback();
            m_error = error;
            return false;
        }
        return commit();
    }
    QSqlQuery query(database());
    // Inside the caller's transaction, a savepoint makes these writes all-or-nothing without
    // ending the outer transaction.
    if (!query.exec(QStringLiteral("SAVEPOINT whole_event"))) {
        return fail(query);
    }
    if (!writes()) {
        // Undoes only these writes and then releases the savepoint. The caller's earlier writes
        // stay in place and its transaction stays open.
        query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT whole_event"));
        query.exec(QStringLiteral("RELEASE SAVEPOINT whole_event"));
        return false;
    }
    return query.exec(QStringLiteral("RELEASE SAVEPOINT whole_event")) || fail(query);
}

bool SqlRecordStore::openRun(const RunHeader& h) {
    const bool written = execute(
        QStringLiteral("INSERT INTO runs (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?) ON CONFLICT (id) DO NOTHING")
            .arg(headerColumns()),
        {idValue(h.id), h.bench, h.programVersion, h.operatorName, h.address, h.model, h.bank,
         h.ranges, h.serial, h.panel, msValue(h.started), msValue(h.ended), verdictKey(h.verdict)});
    // An id that is already stored is left as it is and still counts as written. With the outbox
    // on, the run also gets an outbox row at sent_seq 0, meaning none of its events has reached
    // the server yet.
    if (!written || !m_outbox) {
        return written;
    }
    return execute(QStringLiteral("INSERT INTO outbox (run_id, sent_seq, sent_closed) "
                                  "VALUES (?, 0, 0) ON CONFLICT (run_id) DO NOTHING"),
                   {idValue(h.id)});
}

bool SqlRecordStore::appendSnapshot(const QUuid& run, const SnapshotRecord& s) {
    // The snapshot row and its readings go in together, either in their own transaction or in a
    // savepoint of an open one.
    return atomically([&] { return insertSnapshot(run, s); });
}

bool SqlRecordStore::insertSnapshot(const QUuid& run, const SnapshotRecord& s) {
    // A snapshot already held is held whole: its readings came with it, all or none.
    QSqlQuery* inserted = exec(QStringLiteral("INSERT INTO snapshots (run_id, seq, time_ms) "
                                              "VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
                               {idValue(run), s.seq, msValue(s.time)});
    if (!inserted) {
        return false;
    }
    // Zero rows affected means this (run_id, seq) was already stored, together with its readings.
    // Its readings are therefore not inserted again, and the call still succeeds.
    if (inserted->numRowsAffected() == 0) {
        return true;
    }
    const QString insertReading = QStringLiteral(
        "INSERT INTO readings (run_id, seq, position, control, caption, unit, text, number, "
        "kind, accepted, passed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each reading's position is its index. For example, three readings in snapshot 5 become (5,
    // 0), (5, 1) and (5, 2), the order in which run() reads them back.
    for (std::size_t i = 0; i < s.readings.size(); ++i) {
        const ReadingRecord& r = s.readings[i];
        if (!execute(insertReading, {idValue(run), s.seq, static_cast<int>(i), r.control, r.caption,
                                     r.unit, r.text, numberValue(r.number), r.kind,
                                     r.accepted ? 1 : 0, flagValue(r.passed)})) {
            return false;
        }
    }
    return true;
}

bool SqlRecordStore::appendCheck(const QUuid& run, const CheckRecord& c) {
    // Checks, commands and steps are keyed by (run_id, seq). A repeated seq for the same run is
    // skipped and the call still returns true.
    return execute(QStringLiteral("INSERT INTO checks (run_id, seq, time_ms, control, caption, "
                                  "point, expected, shown, tolerance, passed) VALUES (?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                   {idValue(run), c.seq, msValue(c.time), c.control, c.caption, c.point,
                    numberValue(c.expected), c.shown, numberValue(c.tolerance), c.passed ? 1 : 0});
}

bool SqlRecordStore::appendCommand(const QUuid& run, const CommandRecord& c) {
    return execute(QStringLiteral("INSERT INTO commands (run_id, seq, time_ms, caption, request, "
                                  "reply, outcome, succeeded) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT DO NOTHING"),
                   {idValue(run), c.seq, msValue(c.time), c.caption, c.request, c.reply, c.outcome,
                    c.succeeded ? 1 : 0});
}

bool SqlRecordStore::appendStep(const QUuid& run, const StepRecord& s) {
    return execute(
        QStringLiteral("INSERT INTO steps (run_id, seq, time_ms, name, outcome, "
                       "detail, passed) VALUES (?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT DO NOTHING"),
        {idValue(run), s.seq, msValue(s.time), s.name, s.outcome, s.detail, s.passed ? 1 : 0});
}

bool SqlRecordStore::closeRun(const QUuid& run, const QDateTime& ended, RunVerdict verdict) {
    // A run id that matches no row changes nothing, and the call still returns true.
    return execute(QStringLiteral("UPDATE runs SET ended_ms = ?, verdict = ? WHERE id = ?"),
                   {msValue(ended), verdictKey(verdict), idValue(run)});
}

std::optional<std::vector<RunHeader>> SqlRecordStore::runs(const RunFilter& filter, int limit,
                                                           int offset) {
    QVariantList values;
    // whereClause() appends its own bound values first. Limit and offset follow them, matching the
    // order of the placeholders in the final statement.
    const QString where = filter.whereClause(&values);
    // A negative limit means no limit, and a negative offset counts as 0. For example, limit -1
    // with offset -5 binds LIMIT 2147483647 OFFSET 0.
    values << (limit < 0 ? std::numeric_limits<int>::max() : limit) << std::max(0, offset);
    // Sorting by id after started_ms gives runs that started in the same millisecond a fixed
    // order, so paging neither repeats nor skips them.
    QSqlQuery* q = exec(QStringLiteral("SELECT %1 FROM runs%2 ORDER BY started_ms DESC, id "
                                       "LIMIT ? OFFSET ?")
                            .arg(headerColumns(), where),
                        values);
    if (!q) {
        return std::nullopt;
    }
    std::vector<RunHeader> found;
    while (q->next()) {
        found.push_back(headerFrom(*q));
    }
    // finish() frees the cached query for its next use.
    q->finish();
    return found;
}

std::optional<int> SqlRecordStore::countRuns(const RunFilter& filter) {
    QVariantList values;
    const QString where = filter.whereClause(&values);
    QSqlQuery* q = exec(QStringLiteral("SELECT COUNT(*) FROM runs") + where, values);
    if (!q) {
        return std::nullopt;
    }
    // COUNT(*) always returns one row; the 0 only covers a row that cannot be read.
    const int count = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return count;
}

std::optional<RunRecord> SqlRecordStore::run(const QUuid& id) {
    // Cleared first, so a caller can tell a missing run (nullopt with an empty lastError()) from a
    // failed read (nullopt with a reason).
    m_error.clear();
    const QVariant key = idValue(id);
    QSqlQuery* q =
        exec(QStringLiteral("SELECT %1 FROM runs WHERE id = ?").arg(headerColumns()), {key});
    if (!q) {
        return std::nullopt;
    }
    if (!q->next()) {
        q->finish();
        return std::nullopt;
    }
    RunRecord record;
    record.header = headerFrom(*q);
    q->finish();

    // The LEFT JOIN yields one row per reading, plus one row of NULL reading columns for each
    // snapshot that has none. For example, snapshot 1 with two readings and snapshot 2 with none
    // give rows (1, r0), (1, r1), (2, NULL), which build two snapshots, the second empty.
    q = exec(QStringLiteral("SELECT s.seq, s.time_ms, r.control, r.caption, r.unit, r.text, "
                            "r.number, r.kind, r.accepted, r.passed FROM snapshots s LEFT JOIN "
                            "readings r ON r.run_id = s.run_id AND r.seq = s.seq "
                            "WHERE s.run_id = ? ORDER BY s.seq, r.position"),
             {key});
    if (!q) {
        return std::nullopt;
    }
    while (q->next()) {
        const int seq = q->value(0).toInt();
        // Ordering by seq keeps each snapshot's rows together. A new seq starts a new snapshot,
        // and further rows with the same seq add readings to it.
        if (record.snapshots.empty() || record.snapshots.back().seq != seq) {
            record.snapshots.push_back({seq, timeFrom(q->value(1)), {}});
        }
        if (q->value(2).isNull()) {
            continue; // a snapshot without readings
        }
        record.snapshots.back().readings.push_back(
            {q->value(2).toString(), q->value(3).toString(), q->value(4).toString(),
             q->value(5).toString(), numberFrom(q->value(6)), q->value(7).toString(),
             q->value(8).toInt() != 0, flagFrom(q->value(9))});
    }
    q->finish();

    q = exec(QStringLiteral("SELECT seq, time_ms, control, caption, point, expected, shown, "
                            "tolerance, passed FROM checks WHERE run_id = ? ORDER BY seq"),
             {key});
    if (!q) {
        return std::nullopt;
    }
    while (q->next()) {
        record.checks.push_back({q->value(0).toInt(), timeFrom(q->value(1)), q->value(2).toString(),
                                 q->value(3).toString(), q->value(4).toString(),
                                 numberFrom(q->value(5)), q->value(6).toString(),
                                 numberFrom(q->value(7)), q->value(8).toInt() != 0});
    }
    q->finish();

    q = exec(QStringLiteral("SELECT seq, time_ms, caption, request, reply, outcome, succeeded "
                            "FROM commands WHERE run_id = ? ORDER BY seq"),
             {key});
    if (!q) {
        return std::nullopt;
    }
    while (q->next()) {
        // The request and reply bytes come back exactly as they were bound.
        record.commands.push_back({q->value(0).toInt(), timeFrom(q->value(1)),
                                   q->value(2).toString(), q->value(3).toByteArray(),
                                   q->value(4).toByteArray(), q->value(5).toString(),
                                   q->value(6).toInt() != 0});
    }
    q->finish();

    q = exec(QStringLiteral("SELECT seq, time_ms, name, outcome, detail, passed FROM steps "
                            "WHERE run_id = ? ORDER BY seq"),
             {key});
    if (!q) {
        return std::nullopt;
    }
    while (q->next()) {
        record.steps.push_back({q->value(0).toInt(), timeFrom(q->value(1)), q->value(2).toString(),
                                q->value(3).toString(), q->value(4).toString(),
                                q->value(5).toInt() != 0});
    }
    q->finish();
    return record;
}

std::optional<std::vector<SqlRecordStore::Pending>> SqlRecordStore::pendingUploads() {
    // Returns only runs still in the outbox, earliest start first, each with how far it has been
    // sent.
    QSqlQuery* q = exec(QStringLiteral("SELECT o.run_id, o.sent_seq FROM outbox o "
                                       "JOIN runs r ON r.id = o.run_id ORDER BY r.started_ms"),
                        {});
    if (!q) {
        return std::nullopt;
    }
    std::vector<Pending> pending;
    while (q->next()) {
        pending.push_back({QUuid::fromString(q->value(0).toString()), q->value(1).toInt()});
    }
    q->finish();
    return pending;
}

bool SqlRecordStore::markSent(const QUuid& run, int sentSeq, bool sentClosed) {
    // A run sent through to its close is finished, so its outbox row is deleted. Otherwise only
    // its sent position is set to sentSeq.
    if (sentClosed) {
        return execute(QStringLiteral("DELETE FROM outbox WHERE run_id = ?"), {idValue(run)});
    }
    return execute(QStringLiteral("UPDATE outbox SET sent_seq = ? WHERE run_id = ?"),
                   {sentSeq, idValue(run)});
}

} // namespace records
