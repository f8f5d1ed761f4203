/*
 * Creates and upgrades the records database's tables through numbered steps, with the same
 * statements for SQLite and PostgreSQL. upgrade() reads the stored version and returns early when
 * there is nothing to do. Otherwise it opens a write transaction, on PostgreSQL also takes a
 * transaction-scoped advisory lock, and hands over to upgradeLocked(). That function reads the
 * version again under the lock and runs every step above it. The steps and the new version number
 * commit or roll back together, so a failure leaves the database at its earlier version.
 */
#include "records/schema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace records::schema {

namespace {

// Whether this name appears in db.tables() is how version() recognises a database that has never
// been set up.
const QString kVersionTable = QStringLiteral("schema_version");

// Each step's statements; "{bytes}" is the byte-string type of the back end.
const std::vector<std::vector<const char*>>& steps() {
    // Step v is all[v - 1]. A database at version n has already run exactly the first n entries,
    // so an entry it has passed never runs on it again, and new tables or indexes need a new
    // entry.
    static const std::vector<std::vector<const char*>> all = {
        // 1: the runs and their events.
        {
            "CREATE TABLE schema_version (version INTEGER NOT NULL)",
            "CREATE TABLE runs (id TEXT PRIMARY KEY, bench TEXT NOT NULL, "
            "program_version TEXT NOT NULL, operator TEXT NOT NULL, address INTEGER NOT NULL, "
            "model TEXT NOT NULL, bank TEXT NOT NULL, ranges TEXT NOT NULL, "
            "serial TEXT NOT NULL, panel TEXT NOT NULL, started_ms BIGINT NOT NULL, "
            "ended_ms BIGINT, verdict TEXT NOT NULL)",
            "CREATE TABLE snapshots (run_id TEXT NOT NULL REFERENCES runs(id), "
            "seq INTEGER NOT NULL, time_ms BIGINT NOT NULL, PRIMARY KEY (run_id, seq))",
            "CREATE TABLE readings (run_id TEXT NOT NULL, seq INTEGER NOT NULL, "
            "position INTEGER NOT NULL, control TEXT NOT NULL, caption TEXT NOT NULL, "
            "unit TEXT NOT NULL, text TEXT NOT NULL, number DOUBLE PRECISION, "
            "kind TEXT NOT NULL, accepted INTEGER NOT NULL, passed INTEGER, "
            "PRIMARY KEY (run_id, seq, position), "
            "FOREIGN KEY (run_id, seq) REFERENCES snapshots(run_id, seq))",
            "CREATE TABLE checks (run_id TEXT NOT NULL REFERENCES runs(id), "
            "seq INTEGER NOT NULL, time_ms BIGINT NOT NULL, control TEXT NOT NULL, "
            "caption TEXT NOT NULL, point TEXT NOT NULL, expected DOUBLE PRECISION, "
            "shown TEXT NOT NULL, tolerance DOUBLE PRECISION, passed INTEGER NOT NULL, "
            "PRIMARY KEY (run_id, seq))",
            "CREATE TABLE commands (run_id TEXT NOT NULL REFERENCES runs(id), "
            "seq INTEGER NOT NULL, time_ms BIGINT NOT NULL, caption TEXT NOT NULL, "
            "request {bytes} NOT NULL, reply {bytes} NOT NULL, outcome TEXT NOT NULL, "
            "succeeded INTEGER NOT NULL, PRIMARY KEY (run_id, seq))",
            "CREATE TABLE steps (run_id TEXT NOT NULL REFERENCES runs(id), "
            "seq INTEGER NOT NULL, time_ms BIGINT NOT NULL, name TEXT NOT NULL, "
            "outcome TEXT NOT NULL, detail TEXT NOT NULL, passed INTEGER NOT NULL, "
            "PRIMARY KEY (run_id, seq))",
        },
        // 2: the history's filters answer from indexes; the outbox of a bench that writes to a
        // plant server remembers how far each run has reached the server.
        {
            "CREATE INDEX runs_started ON runs (started_ms)",
            "CREATE INDEX runs_model ON runs (model, started_ms)",
            "CREATE INDEX runs_serial ON runs (serial)",
            "CREATE INDEX runs_bench ON runs (bench, started_ms)",
            "CREATE INDEX runs_operator ON runs (operator, started_ms)",
            "CREATE INDEX runs_address ON runs (address, started_ms)",
            "CREATE TABLE outbox (run_id TEXT PRIMARY KEY REFERENCES runs(id), "
            "sent_seq INTEGER NOT NULL, sent_closed INTEGER NOT NULL)",
        },
    };
    return all;
}

// Selects the PostgreSQL spellings: BYTEA for byte strings, and a plain BEGIN plus an advisory
// lock instead of BEGIN IMMEDIATE.
bool isPostgres(const QSqlDatabase& db) {
    return db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// Runs one statement on the shared query. On failure it copies the driver's message into *error,
// so error must point at a string.
bool run(QSqlQuery& query, const QString& statement, QString* error) {
    if (query.exec(statement)) {
        return true;
    }
    *error = query.lastError().text();
    return false;
}

// The message names the database, the version found in it and the highest version this program
// knows.
QString tooNew(const QSqlDatabase& db, int found) {
    return QStringLiteral("记录库 %1 的结构版本是 %2，本程序只认识到版本 %3。\n"
                          "请用新版程序打开它；记录库未作任何改动。")
        .arg(db.databaseName())
        .arg(found)
        .arg(kCurrentVersion);
}

// Runs inside the open transaction.
bool upgradeLocked(const QSqlDatabase& db, int target, QString* error) {
    // The version is read again inside the transaction, so a bench that waited for another's
    // upgrade now sees the version that bench committed.
    const std::optional<int> found = version(db, error);
    if (!found) {
        return false;
    }
    if (*found > kCurrentVersion) {
        *error = tooNew(db, *found);
        return false;
    }
    QSqlQuery query(db);
    // The {bytes} placeholder becomes BYTEA on PostgreSQL and BLOB otherwise. For example,
    // "request {bytes} NOT NULL" runs as "request BLOB NOT NULL" on SQLite.
    const QString bytes = isPostgres(db) ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // From version 0 to 2 this runs all of step 1 and then all of step 2; from version 1 it runs
    // only step 2. The first statement that fails returns here, and the caller rolls everything
    // back.
    for (int v = *found + 1; v <= target; ++v) {
        for (const char* statement : steps()[static_cast<std::size_t>(v - 1)]) {
            QString sql = QString::fromLatin1(statement);
            if (!run(query, sql.replace(QStringLiteral("{bytes}"), bytes), error)) {
                return false;
            }
        }
    }
    // No step ran, so the stored version is left untouched.
    if (target == *found) {
        return true;
    }
    // On a fresh database, step 1 has just created schema_version and it is still empty, so the
    // first version is inserted. Later upgrades overwrite that single row.
    const QString record = *found == 0
                               ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                               : QStringLiteral("UPDATE schema_version SET version = ?");
    query.prepare(record);
    query.addBindValue(target);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// Yields 0 both when the table is missing and when it has no rows: MAX over no rows gives NULL,
// which converts to 0.
std::optional<int> version(const QSqlDatabase& db, QString* error) {
    if (!db.tables().contains(kVersionTable)) {
        return 0;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

bool upgrade(const QSqlDatabase& db, QString* error, int target) {
    // Two benches starting at once: the second waits for the first's upgrade, then finds it done.
    const std::optional<int> before = version(db, error);
    if (!before) {
        return false;
    }
    if (*before > kCurrentVersion) {
        *error = tooNew(db, *before);
        return false;
    }
    // This quick check runs outside any transaction, so a database that is already up to date, the
    // usual case, is never locked.
    if (*before >= target) {
        return true;
    }
    QSqlQuery query(db);
    const bool postgres = isPostgres(db);
    // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so two openers cannot both read
    // version 0 and both create the tables.
    if (!run(query, postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"),
             error)) {
        return false;
    }
    // Any number that is this program's own: the lock is held until the transaction ends.
    if (postgres && !run(query, QStringLiteral("SELECT pg_advisory_xact_lock(71530031)"), error)) {
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // A failed step rolls back the whole transaction, including any tables it already created and,
    // on PostgreSQL, the advisory lock.
    if (!upgradeLocked(db, target, error)) {
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // The new tables, the version row and the release of the PostgreSQL lock all take effect at
    // this commit.
    return run(query, QStringLiteral("COMMIT"), error);
}

} // namespace records::schema
