/*
 * Checks SqlRecordStore's schema handling on SQLite and PostgreSQL. A fresh database is built at
 * schema::kCurrentVersion. A database left at version 1 is upgraded with its rows kept. One
 * stamped newer than the program is refused without being touched. Each test opens stores on
 * BothBackends::target() and then inspects the result through its own Connection, a second named
 * connection on the same database, so what is checked is what reached the database rather than
 * what a store holds.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include "records/schema.h"
#include "records/sql_record_store.h"
#include "test_server.h"

using namespace records;

namespace {

// A connection of the test's own beside the store's.
class Connection {
public:
    // Each Connection takes a name from uniqueConnectionName, so it can stay open beside the
    // store's own connection. A failed open is reported as a test failure, but the object is still
    // built.
    explicit Connection(const DatabaseTarget& target)
        : m_name(uniqueConnectionName(QStringLiteral("schema-test"))) {
        QString error;
        EXPECT_TRUE(openDatabase(target, m_name, &error)) << error.toStdString();
    }
    // Closing in the destructor lets each scoped block below release its connection before the
    // next store opens the same database.
    ~Connection() { closeDatabase(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    // -1 stands for a version that could not be read, which no test expects, so an unreadable
    // schema_version shows as a mismatch.
    int version() const {
        QString error;
        return schema::version(db(), &error).value_or(-1);
    }
    // Sorted so comparing with an expected list does not depend on the order the driver reports
    // tables in.
    QStringList tables() const {
        QStringList names = db().tables();
        names.sort();
        return names;
    }
    void exec(const QString& sql) const {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    }

private:
    QString m_name;
};

using Schema = BothBackends;

TEST_P(Schema, AFreshDatabaseGetsEveryTableAtTheCurrentVersion) {
    SqlRecordStore store(target());
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    Connection c(target());
    EXPECT_EQ(c.version(), schema::kCurrentVersion);
    // The expected list is sorted the same way as tables(), so a table added to the schema must be
    // inserted here in order.
    EXPECT_EQ(c.tables(), (QStringList{"checks", "commands", "outbox", "readings", "runs",
                                       "schema_version", "snapshots", "steps"}));
    // A second store on the same database finds it done and changes nothing.
    SqlRecordStore again(target());
    EXPECT_TRUE(again.isOpen()) << again.lastError().toStdString();
    QSqlQuery rows(c.db());
    // One row after two opens shows the second store did not add a version row of its own.
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
}

// Builds a version-1 layout by hand, fills one runs row in that shape, then lets a store upgrade
// it and reads the row back through the store.
TEST_P(Schema, AnOlderDatabaseIsUpgradedWithItsRunsKept) {
    const RunRecord sample = sampleRun();
    {
        Connection c(target());
        QString error;
        // The third argument stops the upgrade at version 1, as the next assertion confirms.
        ASSERT_TRUE(schema::upgrade(c.db(), &error, 1)) << error.toStdString();
        ASSERT_EQ(c.version(), 1);
        // Thirteen positional values fill the version-1 runs columns. Serial 'S1' and verdict
        // 'pass' are what the checks after the upgrade look for.
        c.exec(QStringLiteral("INSERT INTO runs VALUES ('%1', 'b', 'v', 'o', 3, '755678', "
                              "'0x0050', '', 'S1', 'p', 1000, 2000, 'pass')")
                   .arg(sample.header.id.toString(QUuid::WithoutBraces)));
    }
    SqlRecordStore store(target());
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    Connection c(target());
    EXPECT_EQ(c.version(), schema::kCurrentVersion);
    EXPECT_TRUE(c.tables().contains(QStringLiteral("outbox")));
    const auto run = store.run(sample.header.id);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->header.serial, QStringLiteral("S1"));
    EXPECT_EQ(run->header.verdict, RunVerdict::Pass);
}

// The database is stamped version 99 and given a table the program does not create. The store must
// fail to open, and both the version and the table list must be left exactly as they were.
TEST_P(Schema, ANewerDatabaseIsRefusedAndLeftAsItIs) {
    {
        SqlRecordStore made(target());
        ASSERT_TRUE(made.isOpen());
    }
    QStringList before;
    {
        Connection c(target());
        c.exec(QStringLiteral("UPDATE schema_version SET version = 99"));
        c.exec(QStringLiteral("CREATE TABLE later_things (x INTEGER)"));
        before = c.tables();
    }
    SqlRecordStore store(target());
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("结构版本是 99")))
        << store.lastError().toStdString();
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("未作任何改动")));
    // A store that failed to open also refuses writes.
    EXPECT_FALSE(store.openRun(sampleRun().header));

    Connection c(target());
    EXPECT_EQ(c.version(), 99);
    EXPECT_EQ(c.tables(), before);
}

INSTANTIATE_TEST_SUITE_P(Records, Schema, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
