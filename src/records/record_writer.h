#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "records/database_target.h"
#include "records/run_record.h"
#include "records/verdict_tally.h"

// Writes test runs as they happen, on a thread of its own: the panel or command that calls it
// never waits for a disk or a network. Events queue in order and one writer takes them to the
// local SQLite file in transactions; with a plant server set, the local file is the outbox too,
// and the writer moves every run from there to the server whenever it answers. A store that
// fails (locked, read-only, a server gone) is said once through trouble(); the writer keeps
// what it could not write and tries again, and says recovered() when it can.
namespace records {

struct StoreSetup {
    DatabaseTarget local;
    std::optional<DatabaseTarget> server;
    int retryMs = 5000; // after a failed write or an unreachable server
};

class RecordWorker;
class SqlRecordStore;

class RecordWriter : public QObject {
    Q_OBJECT
public:
    explicit RecordWriter(const StoreSetup& setup, QObject* parent = nullptr);
    // Waits a little for what is queued, then stops the thread; what is still unwritten is lost
    // only if the store stayed out of reach.
    ~RecordWriter() override;

    const StoreSetup& setup() const { return m_setup; }

    // A null id is given a new one, an invalid start the time now; the run is Open.
    QUuid openRun(RunHeader header);
    // Each event is numbered in its run here (its time, if invalid, is now).
    void appendSnapshot(const QUuid& run, SnapshotRecord snapshot);
    void appendCheck(const QUuid& run, CheckRecord check);
    void appendCommand(const QUuid& run, CommandRecord command);
    void appendStep(const QUuid& run, StepRecord step);
    // Without a verdict, the run is judged from its checks (see VerdictTally).
    void closeRun(const QUuid& run, std::optional<RunVerdict> verdict = {});
    // The verdict closeRun() would give now.
    RunVerdict judged(const QUuid& run) const;

    enum class Reach { Local, Everywhere };
    // Blocks until what was handed over so far is in the local file (Local) and, with a server,
    // on the server too (Everywhere); false when the time ran out first. For a program about to
    // end, and for tests.
    bool waitWritten(int timeoutMs, Reach reach = Reach::Everywhere);

signals:
    void trouble(const QString& message);
    void recovered();

private:
    friend class RecordWorker;
    struct OpenRun {
        int nextSeq = 1;
        VerdictTally verdicts;
    };
    int nextSeq(const QUuid& run, QDateTime* time);
    void post(std::function<bool(SqlRecordStore&)> event);

    StoreSetup m_setup;
    QThread m_thread;
    RecordWorker* m_worker = nullptr;
    QHash<QUuid, OpenRun> m_runs;
};

} // namespace records
