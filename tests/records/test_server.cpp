/*
 * Implements the helpers declared in test_server.h: finding the PostgreSQL cluster started for the
 * run, making a fresh database on it per test, stopping and starting it with pg_ctl, the
 * BothBackends set-up and the shared sample run. TestServer::instance() reads the cluster's
 * directory and port once from the file named by QX_TEST_PG. freshDatabase(), start() and stop()
 * all work from those two values. BothBackends::SetUp() picks a SQLite file in a temporary
 * directory or a new PostgreSQL database, and skips the test when there is no cluster.
 */
#include "test_server.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <unistd.h>

using namespace records;

// The function-local static is built once per process. An unset variable, an unreadable file or
// content that is not exactly two words leaves it empty, and every call then returns nullptr.
TestServer* TestServer::instance() {
    static std::optional<TestServer> server = []() -> std::optional<TestServer> {
        QFile info(qEnvironmentVariable("QX_TEST_PG"));
        if (info.fileName().isEmpty() || !info.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        // simplified() folds the file's whitespace, so content "<dir> <port>\n" splits into the
        // directory and the port. A port that is not a number becomes 0 through toInt().
        const QStringList parts = QString::fromUtf8(info.readAll()).simplified().split(u' ');
        if (parts.size() != 2) {
            return std::nullopt;
        }
        TestServer s;
        s.m_dir = parts[0];
        s.m_port = parts[1].toInt();
        return s;
    }();
    return server ? &*server : nullptr;
}

// Connects as postgres to the 'postgres' database and creates a randomly named database. If the
// connection fails, the failure is reported and the returned target still names 'postgres'. If
// only the CREATE fails, the new name is returned anyway.
DatabaseTarget TestServer::freshDatabase() {
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::PostgreSQL;
    // The host is the cluster's directory: start() turns TCP listening off, so clients reach the
    // server through its socket in that directory.
    target.host = m_dir;
    target.port = m_port;
    target.user = QStringLiteral("postgres");
    target.database = QStringLiteral("postgres");
    // Id128 gives 32 hex digits; the first 16 behind "t_" make a name that starts with a letter.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    const QString connection = uniqueConnectionName(QStringLiteral("admin"));
    QString error;
    if (!openDatabase(target, connection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return target;
    }
    {
        // Scoped so the query is destroyed before closeDatabase removes the connection it uses.
        QSqlQuery create(QSqlDatabase::database(connection));
        // The name is made here from hex digits: nothing outside goes into the statement.
        if (!create.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
            ADD_FAILURE() << create.lastError().text().toStdString();
        }
    }
    closeDatabase(connection);
    target.database = name;
    return target;
}

// Runs pg_ctl on the cluster's data directory and reports success only when it ends within 60
// seconds with exit code 0. QX_PG_BIN overrides the directory holding pg_ctl.
bool TestServer::pgCtl(const QStringList& arguments) {
    const QString pgCtl =
        qEnvironmentVariable("QX_PG_BIN", QStringLiteral("/usr/lib/postgresql/15/bin")) +
        QStringLiteral("/pg_ctl");
    QStringList command;
    // pg_ctl refuses to run as root, so under root it is run as the postgres user through runuser.
    if (geteuid() == 0) {
        command << QStringLiteral("runuser") << QStringLiteral("-u") << QStringLiteral("postgres")
                << QStringLiteral("--");
    }
    command << pgCtl << QStringLiteral("-D") << m_dir + QStringLiteral("/data") << arguments;
    QProcess process;
    // takeFirst() splits the program, runuser or pg_ctl, from its arguments.
    process.start(command.takeFirst(), command);
    return process.waitForFinished(60'000) && process.exitCode() == 0;
}

// Fast mode drops client connections at once, and -w waits until the server is down, so a true
// result means it is gone.
bool TestServer::stop() {
    return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                  QStringLiteral("stop")});
}

// Restarts with the same socket directory and port, TCP off and fsync off. -w waits until the
// server accepts connections, and the log goes to server.log in the cluster directory.
bool TestServer::start() {
    return pgCtl(
        {QStringLiteral("-l"), m_dir + QStringLiteral("/server.log"), QStringLiteral("-w"),
         QStringLiteral("-o"),
         QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off").arg(m_dir).arg(m_port),
         QStringLiteral("start")});
}

void BothBackends::SetUp() {
    // Made on both back ends, so sqliteIn() is usable in PostgreSQL tests too. Each test gets its
    // own directory, removed with the fixture.
    m_dir = std::make_unique<QTemporaryDir>();
    if (GetParam() == Backend::SQLite) {
        m_target = sqliteIn(QStringLiteral("records.sqlite"));
        return;
    }
    TestServer* server = TestServer::instance();
    if (!server) {
        // GTEST_SKIP returns from SetUp, and the test body is not run.
        GTEST_SKIP() << "no PostgreSQL cluster: run through ctest, or set QX_TEST_PG";
    }
    m_target = server->freshDatabase();
}

DatabaseTarget BothBackends::sqliteIn(const QString& name) const {
    DatabaseTarget target;
    target.path = m_dir->filePath(name);
    return target;
}

// Gives the suffix of each instantiated test's name, for example Records/Schema.X/SQLite.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

RunRecord sampleRun(const QString& model) {
    // The start time has a nonzero millisecond part, so a store that drops milliseconds fails the
    // header comparisons.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'781'000'000'123);
    RunRecord run;
    RunHeader& h = run.header;
    h.id = QUuid::createUuid();
    h.bench = QStringLiteral("三号台");
    h.programVersion = QStringLiteral("25.03.14");
    h.operatorName = QStringLiteral("张工");
    h.address = 17;
    h.model = model;
    h.bank = QStringLiteral("0x0050");
    h.ranges = QStringLiteral("电压量程=100 V; 电流量程=5 A");
    h.serial = QStringLiteral("B2026-12/0042");
    h.panel = QStringLiteral("三相电参数");
    h.started = start;
    // Three readings: two carry numbers, and the third has std::nullopt for its number and its
    // last field. The second differs from the first in its last flag.
    run.snapshots.push_back(
        {1,
         start.addMSecs(1000),
         {{QStringLiteral("Text3(1)"), QStringLiteral("A相"), QStringLiteral("V"),
           QStringLiteral("+100.03"), 100.03, QStringLiteral("measurement"), true, true},
          {QStringLiteral("Text3(2)"), QStringLiteral("B相"), QStringLiteral("V"),
           QStringLiteral("+87.50超标"), 87.5, QStringLiteral("measurement"), true, false},
          {QStringLiteral("Label9"), QStringLiteral("状态"), QString(), QStringLiteral("断线"),
           std::nullopt, QStringLiteral("status"), false, std::nullopt}}});
    run.checks.push_back({2, start.addMSecs(1001), QStringLiteral("Text3(2)"),
                          QStringLiteral("B相"), QStringLiteral("100 %"), 100.0,
                          QStringLiteral("+87.50"), 0.3, false});
    // The request holds 0x00 and 0xFF bytes. The response's zero bytes are kept by the explicit
    // length 4, so a store that cuts at a zero byte would show.
    run.commands.push_back({3, start.addMSecs(2000), QStringLiteral("零点调试1"),
                            QByteArray::fromHex("11ce0000ff00"), QByteArray("\x11\xce\x00\x00", 4),
                            QStringLiteral("成功"), true});
    run.steps.push_back({4, start.addMSecs(3000), QStringLiteral("电压校准"),
                         QStringLiteral("通过"), QStringLiteral("3 次"), true});
    // An empty snapshot checks that a snapshot with no readings survives. Sequence numbers 1 to 5
    // run across all the event kinds.
    run.snapshots.push_back({5, start.addMSecs(4000), {}});
    return run;
}
