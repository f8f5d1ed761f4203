/*
 * Tests RecordWriter, the outbox, and two benches writing at once, against local SQLite files and
 * the PostgreSQL test cluster. RecordWriter tests feed events through the writer, wait with
 * waitWritten(), then read the result back through a separate SqlRecordStore or rows(). The Outbox
 * fixture drives drainOutbox() by hand between a local store with its outbox on and a fresh server
 * database. expectTroubleThenRecovery() checks a writer whose local file is made unwritable by a
 * lock or by file modes and then freed. TwoBenches runs this binary twice as child processes
 * writing to one database and counts what landed.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "records/outbox.h"
#include "records/record_writer.h"
#include "records/sql_record_store.h"
#include "test_server.h"

using namespace records;

namespace {

// Bound for every wait on the writer or a signal, so a stuck writer fails the test instead of
// hanging it.
constexpr int kWaitMs = 30'000;

// Writes sampleRun()'s events through the writer, closing with the judged verdict.
QUuid writeSample(RecordWriter& writer, const RunRecord& run) {
    // The returned id is used rather than run.header.id, because a header with a null id is given
    // one by the writer. Steps are not written, and closing is left to the caller.
    const QUuid id = writer.openRun(run.header);
    for (const SnapshotRecord& s : run.snapshots) {
        writer.appendSnapshot(id, s);
    }
    for (const CheckRecord& c : run.checks) {
        writer.appendCheck(id, c);
    }
    for (const CommandRecord& c : run.commands) {
        writer.appendCommand(id, c);
    }
    return id;
}

// Opens its own connection for one count query and closes it whatever happened. -1 means the open
// or the query failed, which no expectation matches.
int rows(const DatabaseTarget& target, const QString& sql) {
    const QString name = uniqueConnectionName(QStringLiteral("count"));
    QString error;
    int count = -1;
    if (openDatabase(target, name, &error)) {
        QSqlQuery query(QSqlDatabase::database(name));
        if (query.exec(sql) && query.next()) {
            count = query.value(0).toInt();
        }
    }
    closeDatabase(name);
    return count;
}

TEST(RecordWriter, NumbersEventsInOrderAndJudgesTheRunFromTheLastVerdictAtEachPoint) {
    QTemporaryDir dir;
    StoreSetup setup;
    setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
    RecordWriter writer(setup);
    RunHeader header = sampleRun().header;
    // A null id makes the writer give the run an id of its own.
    header.id = {};
    const QUuid id = writer.openRun(header);
    ASSERT_FALSE(id.isNull());
    // No check has been written yet, so nothing has been judged.
    EXPECT_EQ(writer.judged(id), RunVerdict::None);

    // Appends a check with only box, point and passed set, and returns the verdict judged right
    // after it.
    auto check = [&](const QString& box, const QString& point, bool passed) {
        CheckRecord c;
        c.control = box;
        c.point = point;
        c.passed = passed;
        writer.appendCheck(id, c);
        return writer.judged(id);
    };
    EXPECT_EQ(check(QStringLiteral("Text3(1)"), QStringLiteral("100"), false), RunVerdict::Fail);
    // The source settled: the same box at the same point now passes.
    EXPECT_EQ(check(QStringLiteral("Text3(1)"), QStringLiteral("100"), true), RunVerdict::Pass);
    // A failure at another point is not undone by a pass at a third.
    EXPECT_EQ(check(QStringLiteral("Text3(1)"), QStringLiteral("50"), false), RunVerdict::Fail);
    // Point 50's last result is still a failure, so a pass at 20 leaves Fail: a run fails while
    // any point's latest check failed.
    EXPECT_EQ(check(QStringLiteral("Text3(1)"), QStringLiteral("20"), true), RunVerdict::Fail);
    // A default command takes the next sequence number after the four checks, 5, as checked below.
    writer.appendCommand(id, {});
    // No verdict is passed, so the run is closed with the judged one, Fail.
    writer.closeRun(id);
    // Waits until the writer reports everything written before the store below reads the file.
    ASSERT_TRUE(writer.waitWritten(kWaitMs));

    SqlRecordStore store(setup.local);
    const std::optional<RunRecord> run = store.run(id);
    ASSERT_TRUE(run.has_value()) << store.lastError().toStdString();
    EXPECT_EQ(run->header.verdict, RunVerdict::Fail);
    EXPECT_TRUE(run->header.ended.isValid());
    ASSERT_EQ(run->checks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Sequence numbers come from the writer and start at 1, so the checks are 1 to 4 in the
        // order appended.
        EXPECT_EQ(run->checks[static_cast<std::size_t>(i)].seq, i + 1);
        EXPECT_TRUE(run->checks[static_cast<std::size_t>(i)].time.isValid());
    }
    ASSERT_EQ(run->commands.size(), 1u);
    EXPECT_EQ(run->commands[0].seq, 5);
}

TEST(RecordWriter, AServerThatGoesAwayMidRunGetsTheWholeRunOnceWhenItIsBack) {
    TestServer* server = TestServer::instance();
    if (!server) {
        GTEST_SKIP() << "no PostgreSQL cluster: run through ctest, or set QX_TEST_PG";
    }
    QTemporaryDir dir;
    StoreSetup setup;
    setup.local.path = dir.filePath(QStringLiteral("outbox.sqlite"));
    setup.server = server->freshDatabase();
    // A short connect timeout and retry interval keep the outage part of the test short.
    setup.server->connectTimeoutS = 2;
    setup.retryMs = 100;
    RecordWriter writer(setup);
    QSignalSpy trouble(&writer, &RecordWriter::trouble);
    QSignalSpy recovered(&writer, &RecordWriter::recovered);

    const RunRecord sample = sampleRun();
    const QUuid id = writer.openRun(sample.header);
    writer.appendSnapshot(id, sample.snapshots[0]);
    ASSERT_TRUE(writer.waitWritten(kWaitMs)); // the start of the run is on the server

    // From here on, events can reach only the local file.
    ASSERT_TRUE(server->stop());
    writer.appendCheck(id, sample.checks[0]);
    writer.appendCommand(id, sample.commands[0]);
    writer.closeRun(id);
    const QUuid second = writer.openRun(sampleRun().header);
    writer.closeRun(second, RunVerdict::Pass);
    // Reach::Local returns once everything is in the local file, even though the server is down.
    EXPECT_TRUE(writer.waitWritten(kWaitMs, RecordWriter::Reach::Local));
    // The signal may have been emitted before the spy is looked at, so the count is checked before
    // waiting.
    ASSERT_TRUE(trouble.count() > 0 || trouble.wait(kWaitMs));
    EXPECT_TRUE(trouble.first().at(0).toString().contains(QStringLiteral("服务器恢复后自动补传")));
    EXPECT_EQ(trouble.count(), 1); // said once, however often the writer tries again

    ASSERT_TRUE(server->start());
    // The default reach includes the server, so this returns only after the queued runs were sent.
    ASSERT_TRUE(writer.waitWritten(kWaitMs));
    EXPECT_TRUE(recovered.count() > 0 || recovered.wait(kWaitMs));

    SqlRecordStore onServer(*setup.server);
    ASSERT_TRUE(onServer.isOpen()) << onServer.lastError().toStdString();
    // Both runs arrived, including the one opened and closed while the server was down.
    EXPECT_EQ(onServer.countRuns({}), 2);
    const std::optional<RunRecord> run = onServer.run(id);
    ASSERT_TRUE(run.has_value());
    // The sample's check failed, so the run closed without a verdict is stored as Fail.
    EXPECT_EQ(run->header.verdict, RunVerdict::Fail);
    ASSERT_EQ(run->snapshots.size(), 1u);
    EXPECT_EQ(run->snapshots[0].readings, sample.snapshots[0].readings);
    ASSERT_EQ(run->checks.size(), 1u);
    ASSERT_EQ(run->commands.size(), 1u);
    EXPECT_EQ(run->commands[0].request, sample.commands[0].request);
    // An empty outbox shows every sent run was cleared from it.
    EXPECT_EQ(rows(setup.local, QStringLiteral("SELECT COUNT(*) FROM outbox")), 0);
}

// A bench's local file with its outbox, and a fresh database on the test server to send to.
class Outbox : public ::testing::Test {
protected:
    void SetUp() override {
        TestServer* server = TestServer::instance();
        if (!server) {
            GTEST_SKIP() << "no PostgreSQL cluster: run through ctest, or set QX_TEST_PG";
        }
        DatabaseTarget localTarget;
        localTarget.path = dir.filePath(QStringLiteral("outbox.sqlite"));
        serverTarget = server->freshDatabase();
        local = std::make_unique<SqlRecordStore>(localTarget);
        remote = std::make_unique<SqlRecordStore>(serverTarget);
        ASSERT_TRUE(local->isOpen() && remote->isOpen());
        // With the outbox on, what is written to local is what drainOutbox() later sends to
        // remote.
        local->setOutbox(true);
    }

    QTemporaryDir dir;
    DatabaseTarget serverTarget;
    std::unique_ptr<SqlRecordStore> local;
    std::unique_ptr<SqlRecordStore> remote;
};

TEST_F(Outbox, ARunSentAgainAfterACutBetweenServerAndOutboxIsHeldOnce) {
    RunRecord run = sampleRun();
    ASSERT_TRUE(local->openRun(run.header));
    for (const SnapshotRecord& s : run.snapshots) {
        ASSERT_TRUE(local->appendSnapshot(run.header.id, s));
    }
    ASSERT_TRUE(local->appendCommand(run.header.id, run.commands[0]));
    ASSERT_TRUE(drainOutbox(*local, *remote).ok);
    // The server committed, the note in the outbox was lost: everything goes again.
    ASSERT_TRUE(local->markSent(run.header.id, 0, false));
    ASSERT_TRUE(local->closeRun(run.header.id, run.header.started.addSecs(5), RunVerdict::Pass));
    // The second drain sends the whole run again, now closed Pass, on top of what the server
    // already holds.
    const OutboxResult again = drainOutbox(*local, *remote);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.runsSent, 1);

    EXPECT_EQ(rows(serverTarget, QStringLiteral("SELECT COUNT(*) FROM runs")), 1);
    // The counts match one copy: two snapshots, three readings (all from the first snapshot), one
    // command.
    EXPECT_EQ(rows(serverTarget, QStringLiteral("SELECT COUNT(*) FROM snapshots")), 2);
    EXPECT_EQ(rows(serverTarget, QStringLiteral("SELECT COUNT(*) FROM readings")), 3);
    EXPECT_EQ(rows(serverTarget, QStringLiteral("SELECT COUNT(*) FROM commands")), 1);
    EXPECT_EQ(remote->run(run.header.id)->header.verdict, RunVerdict::Pass);
    EXPECT_EQ(drainOutbox(*local, *remote).runsSent, 0); // nothing left to send
}

// After a long outage the outbox goes in turns of a bounded number of runs, oldest first, so that
// the bench's new records are written between them; the turns together send every run once.
TEST_F(Outbox, ALongCatchUpGoesInBoundedTurns) {
    constexpr int kRuns = 7;
    std::vector<QUuid> ids;
    for (int i = 0; i < kRuns; ++i) {
        RunRecord run = sampleRun();
        run.header.id = QUuid::createUuid();
        // Start times one second apart give the runs a fixed order from oldest to newest.
        run.header.started = run.header.started.addSecs(i);
        ASSERT_TRUE(local->openRun(run.header));
        ASSERT_TRUE(
            local->closeRun(run.header.id, run.header.started.addSecs(1), RunVerdict::Pass));
        ids.push_back(run.header.id);
    }
    const int turns[][2] = {{3, 1}, {3, 1}, {1, 0}}; // runs sent, more left
    int sent = 0;
    for (const auto& [runs, more] : turns) {
        // With a bound of 3, the seven runs go as 3, 3 and 1, and more turns false only after the
        // last turn.
        const OutboxResult turn = drainOutbox(*local, *remote, 3);
        ASSERT_TRUE(turn.ok) << turn.error.toStdString();
        EXPECT_EQ(turn.runsSent, runs);
        EXPECT_EQ(turn.more, more != 0);
        sent += turn.runsSent;
        // Oldest first: the runs sent so far are the first ones opened.
        EXPECT_TRUE(remote->run(ids[sent - 1]).has_value());
        // Keeps ids[sent] in range once all seven have gone.
        if (sent < kRuns) {
            EXPECT_FALSE(remote->run(ids[sent]).has_value());
        }
    }
    EXPECT_EQ(rows(serverTarget, QStringLiteral("SELECT COUNT(*) FROM runs")), kRuns);
    EXPECT_EQ(drainOutbox(*local, *remote).runsSent, 0);
}

// A store that cannot be written: the writer says so once, keeps the run and writes it when the
// store can be written again.
void expectTroubleThenRecovery(const StoreSetup& setup, const std::function<void()>& release) {
    RecordWriter writer(setup);
    QSignalSpy trouble(&writer, &RecordWriter::trouble);
    QSignalSpy recovered(&writer, &RecordWriter::recovered);
    const RunRecord sample = sampleRun();
    const QUuid id = writeSample(writer, sample);
    writer.closeRun(id);
    // The first failed write raises trouble.
    ASSERT_TRUE(trouble.wait(kWaitMs));
    EXPECT_TRUE(trouble.first().at(0).toString().contains(QStringLiteral("写不进本机记录库")));
    // A zero wait only asks whether everything is already in the local file, which must not be so
    // while it is unwritable.
    EXPECT_FALSE(writer.waitWritten(0, RecordWriter::Reach::Local));

    // After release() the writer's retries must get the run into the file.
    release();
    ASSERT_TRUE(writer.waitWritten(kWaitMs, RecordWriter::Reach::Local));
    EXPECT_TRUE(recovered.count() > 0 || recovered.wait(kWaitMs));
    // One trouble signal for the whole outage, however many retries there were.
    EXPECT_EQ(trouble.count(), 1);
    SqlRecordStore store(setup.local);
    const std::optional<RunRecord> run = store.run(id);
    ASSERT_TRUE(run.has_value()) << store.lastError().toStdString();
    ASSERT_EQ(run->snapshots.size(), sample.snapshots.size());
    EXPECT_EQ(run->snapshots[0].readings, sample.snapshots[0].readings);
    EXPECT_EQ(run->commands.size(), sample.commands.size());
    // closeRun got no verdict, so the sample's failed check makes the stored verdict Fail.
    EXPECT_EQ(run->header.verdict, RunVerdict::Fail);
}

TEST(RecordWriter, ALockedFileIsSaidAndWrittenOnceTheLockGoes) {
    QTemporaryDir dir;
    StoreSetup setup;
    setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
    // A short busy timeout makes each write attempt give up quickly while the lock is held.
    setup.local.busyTimeoutMs = 50;
    setup.retryMs = 50;
    { SqlRecordStore made(setup.local); }
    // Another program holds the file's write lock.
    const QString holder = uniqueConnectionName(QStringLiteral("holder"));
    QString error;
    ASSERT_TRUE(openDatabase(setup.local, holder, &error));
    QSqlQuery lock(QSqlDatabase::database(holder));
    // BEGIN EXCLUSIVE takes SQLite's write lock and keeps it until the COMMIT run by the release
    // step.
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    expectTroubleThenRecovery(setup, [&] { EXPECT_TRUE(lock.exec(QStringLiteral("COMMIT"))); });
    // finish() lets go of the query before its connection is closed.
    lock.finish();
    closeDatabase(holder);
}

TEST(RecordWriter, AReadOnlyFileIsSaidAndWrittenOnceItCanBe) {
    QTemporaryDir dir;
    StoreSetup setup;
    setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
    setup.retryMs = 50;
    { SqlRecordStore made(setup.local); }
    // Removing the -wal and -shm files leaves the main database file as the only file whose mode
    // is changed below.
    QFile::remove(setup.local.path + QStringLiteral("-wal"));
    QFile::remove(setup.local.path + QStringLiteral("-shm"));
    // Root writes through file modes: the file is made immutable instead.
    const bool root = geteuid() == 0;
    // chattr +i sets the immutable attribute, which stops writes even by root, and -i clears it.
    auto attribute = [&](const char* flag) {
        return QProcess::execute(QStringLiteral("chattr"),
                                 {QLatin1String(flag), setup.local.path}) == 0;
    };
    if (root) {
        if (!attribute("+i")) {
            GTEST_SKIP() << "chattr is not available to make the file read-only for root";
        }
    } else {
        // With read-only owner mode, a non-root writer is refused by the file's permissions.
        ASSERT_TRUE(QFile::setPermissions(setup.local.path, QFile::ReadOwner));
    }
    expectTroubleThenRecovery(setup, [&] {
        EXPECT_TRUE(
            root ? attribute("-i")
                 : QFile::setPermissions(setup.local.path, QFile::ReadOwner | QFile::WriteOwner));
    });
}

// ---- two benches at once: this binary started twice as a bench that writes runs

constexpr int kChildRuns = 15;

// Disabled, so it runs only when WritingAtOnceLoseNoRun starts this binary with
// --gtest_also_run_disabled_tests. Its target and bench name come from the QX_CHILD_* variables
// that test sets.
TEST(ChildBench, DISABLED_WritesRuns) {
    DatabaseTarget target;
    target.kind = qEnvironmentVariable("QX_CHILD_KIND") == QStringLiteral("pg")
                      ? DatabaseTarget::Kind::PostgreSQL
                      : DatabaseTarget::Kind::SQLite;
    target.path = qEnvironmentVariable("QX_CHILD_PATH");
    target.host = qEnvironmentVariable("QX_CHILD_HOST");
    target.port = qEnvironmentVariableIntValue("QX_CHILD_PORT");
    target.database = qEnvironmentVariable("QX_CHILD_DB");
    target.user = QStringLiteral("postgres");
    StoreSetup setup;
    // The shared database is each child's local store, so both children write to the same file or
    // database at once.
    setup.local = target;
    RecordWriter writer(setup);
    for (int i = 0; i < kChildRuns; ++i) {
        RunRecord run = sampleRun();
        run.header.id = {};
        run.header.bench = qEnvironmentVariable("QX_CHILD_BENCH");
        const QUuid id = writeSample(writer, run);
        writer.closeRun(id);
        QCoreApplication::processEvents(); // a panel's ticks come from its event loop
    }
    ASSERT_TRUE(writer.waitWritten(kWaitMs));
}

using TwoBenches = BothBackends;

TEST_P(TwoBenches, WritingAtOnceLoseNoRun) {
    const DatabaseTarget t = target();
    std::vector<std::unique_ptr<QProcess>> benches;
    for (const char* bench : {"one", "two"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QX_CHILD_KIND"),
                   t.isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"));
        env.insert(QStringLiteral("QX_CHILD_PATH"), t.path);
        env.insert(QStringLiteral("QX_CHILD_HOST"), t.host);
        env.insert(QStringLiteral("QX_CHILD_PORT"), QString::number(t.port));
        env.insert(QStringLiteral("QX_CHILD_DB"), t.database);
        env.insert(QStringLiteral("QX_CHILD_BENCH"), QLatin1String(bench));
        process->setProcessEnvironment(env);
        // Children's errors go to this process's stderr, while stdout is kept to be shown when a
        // child fails.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same test binary, filtered to the child test, once per bench.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=ChildBench.DISABLED_WritesRuns")});
        benches.push_back(std::move(process));
    }
    for (const auto& process : benches) {
        ASSERT_TRUE(process->waitForFinished(120'000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    }
    SqlRecordStore store(t);
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    for (const char* bench : {"one", "two"}) {
        RunFilter filter;
        filter.bench = QLatin1String(bench);
        EXPECT_EQ(store.countRuns(filter), kChildRuns) << bench;
        filter.verdict = RunVerdict::Fail;
        // Every sample run holds a failed check, so a Fail count equal to the run count leaves no
        // run open or unjudged.
        EXPECT_EQ(store.countRuns(filter), kChildRuns) << bench; // every one closed
    }
    // Two benches times 15 runs times 3 readings (the second snapshot has none) gives 90; one
    // command per run gives 30.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT COUNT(*) FROM readings")), 2 * kChildRuns * 3);
    EXPECT_EQ(rows(t, QStringLiteral("SELECT COUNT(*) FROM commands")), 2 * kChildRuns);
}

INSTANTIATE_TEST_SUITE_P(Records, TwoBenches,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
