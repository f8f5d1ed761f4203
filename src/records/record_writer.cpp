/*
 * Runs the record writer: the caller's thread numbers events and posts them as closures, and a
 * worker object moved to a low-priority thread queues them. The worker writes each batch to the
 * local store in one transaction and then, with a server set, drains the outbox to it.
 * WriteProgress counts events posted, written locally and known to be on the server, so
 * waitWritten can block until its snapshot of posted is reached. Failed stages keep their work and
 * retry on a single-shot timer; trouble() is said once per stage, and recovered() when a full pass
 * succeeds.
 */
#include "records/record_writer.h"

#include <QMutex>
#include <QTimer>
#include <QWaitCondition>
#include <deque>
#include <functional>

#include "records/outbox.h"
#include "records/sql_record_store.h"

namespace records {

namespace {

using Event = std::function<bool(SqlRecordStore&)>;

// On a full queue the newest events are dropped (and said) rather than memory run out.
constexpr std::size_t kMaxQueued = 200'000;
// How long the destructor waits for the local file before stopping the thread anyway.
constexpr int kStopWaitMs = 3000;

const QString kLocalTrouble =
    QStringLiteral("测试记录写不进本机记录库，先留在内存中，稍后再试:\n%1");
const QString kServerTrouble =
    QStringLiteral("连不上记录服务器，测试记录先存在本机，服务器恢复后自动补传:\n%1");
const QString kQueueFull =
    QStringLiteral("记录库长时间不能写入，待写的测试记录已满，之后的记录未保存。");

} // namespace

// How far the writer has got, shared between the caller's thread and the writer's.
struct WriteProgress {
    // The mutex guards all three counters. posted is raised on the caller's thread; local and
    // server are raised on the worker's.
    QMutex mutex;
    QWaitCondition changed;
    qint64 posted = 0;
    qint64 local = 0;
    qint64 server = 0;
};

class RecordWorker : public QObject {
public:
    RecordWorker(const StoreSetup& setup, RecordWriter* writer)
        : m_setup(setup), m_writer(writer), m_retry(new QTimer(this)) {
        m_retry->setSingleShot(true);
        m_retry->setInterval(setup.retryMs);
        connect(m_retry, &QTimer::timeout, this, &RecordWorker::work);
    }

    WriteProgress progress;

    // Runs on the worker thread, because post() queues the call there.
    void enqueue(Event event) {
        if (m_queue.size() >= kMaxQueued) {
            if (!m_saidFull) {
                m_saidFull = true;
                tell(kQueueFull);
            }
            // A dropped event is still counted as written, so waitWritten does not wait for an
            // event that will never arrive.
            settle(1); // dropped: nobody waits for it
            return;
        }
        m_queue.push_back(std::move(event));
        // While the retry timer runs, no extra pass is scheduled; the retry's pass takes these
        // events too.
        if (!m_scheduled && !m_retry->isActive()) {
            m_scheduled = true;
            // Events posted together are written in one transaction.
            QTimer::singleShot(0, this, &RecordWorker::work);
        }
    }

    // A pass runs in stages: local write first, then the server. A failure at either stage
    // restarts the retry timer and skips the later stage.
    void work() {
        m_scheduled = false;
        if (!writeQueued()) {
            m_retry->start();
            return;
        }
        bool more = false;
        if (m_setup.server && !sendOutbox(&more)) {
            m_retry->start();
            return;
        }
        // A scheduled pass writes what was posted since this one before sending the next batch of
        // runs.
        if (more && !m_scheduled) {
            // The rest of a catch-up goes on the next turn, after what was posted meanwhile.
            m_scheduled = true;
            QTimer::singleShot(0, this, &RecordWorker::work);
        }
        // recovered() is said only after every stage of a pass succeeded following a failure.
        if (m_localTrouble || m_serverTrouble) {
            m_localTrouble = m_serverTrouble = false;
            QMetaObject::invokeMethod(m_writer, [w = m_writer] { emit w->recovered(); });
        }
    }

    // Runs on the worker thread just before the worker is deleted, so the stores are closed on the
    // thread that opened them.
    void stop() {
        m_retry->stop();
        m_server.reset();
        m_local.reset();
    }

private:
    void tell(const QString& message) {
        QMetaObject::invokeMethod(m_writer, [w = m_writer, message] { emit w->trouble(message); });
    }

    // m_written counts every event settled, written or dropped. Without a server, local progress
    // is also the final reach.
    void settle(qint64 events) {
        QMutexLocker lock(&progress.mutex);
        m_written += events;
        progress.local = m_written;
        if (!m_setup.server) {
            progress.server = m_written;
        }
        progress.changed.wakeAll();
    }

    bool localFailed(const QString& error) {
        m_local.reset(); // reopened on the next try: a file made writable again is then written
        if (!m_localTrouble) {
            m_localTrouble = true;
            tell(kLocalTrouble.arg(error));
        }
        return false;
    }

    bool openLocal() {
        if (m_local) {
            return true;
        }
        m_local = std::make_unique<SqlRecordStore>(m_setup.local);
        if (!m_local->isOpen()) {
            return localFailed(m_local->lastError());
        }
        m_local->setOutbox(m_setup.server.has_value());
        return true;
    }

    // On any failure the queue is kept whole and written again from its first event on the next
    // pass. This leans on the store ignoring events it already holds.
    bool writeQueued() {
        if (!openLocal()) {
            return false;
        }
        if (m_queue.empty()) {
            return true;
        }
        if (!m_local->begin()) {
            return localFailed(m_local->lastError());
        }
        for (const Event& event : m_queue) {
            if (!event(*m_local)) {
                const QString error = m_local->lastError();
                m_local->rollback();
                return localFailed(error);
            }
        }
        // After a failed commit, rollback ends the transaction before the store is dropped by
        // localFailed.
        if (!m_local->commit()) {
            const QString error = m_local->lastError();
            m_local->rollback();
            return localFailed(error);
        }
        const auto written = static_cast<qint64>(m_queue.size());
        m_queue.clear();
        settle(written);
        return true;
    }

    bool serverFailed(const QString& error) {
        m_server.reset();
        if (!m_serverTrouble) {
            m_serverTrouble = true;
            tell(kServerTrouble.arg(error));
        }
        return false;
    }

    bool sendOutbox(bool* more) {
        // The local count is taken before draining, because only events already written locally
        // can be in the outbox this pass sends.
        const qint64 reached = m_written;
        if (!m_server) {
            m_server = std::make_unique<SqlRecordStore>(*m_setup.server);
            if (!m_server->isOpen()) {
                return serverFailed(m_server->lastError());
            }
        }
        const OutboxResult result = drainOutbox(*m_local, *m_server);
        if (!result.ok) {
            return serverFailed(result.error);
        }
        *more = result.more;
        // Server progress waits until a turn leaves no runs behind. Only then is everything
        // written locally up to reached known to be on the server.
        if (result.more) {
            return true;
        }
        QMutexLocker lock(&progress.mutex);
        progress.server = reached;
        progress.changed.wakeAll();
        return true;
    }

    StoreSetup m_setup;
    RecordWriter* m_writer;
    QTimer* m_retry;
    std::deque<Event> m_queue;
    std::unique_ptr<SqlRecordStore> m_local;
    std::unique_ptr<SqlRecordStore> m_server;
    qint64 m_written = 0;
    bool m_scheduled = false;
    bool m_localTrouble = false;
    bool m_serverTrouble = false;
    bool m_saidFull = false;
};

RecordWriter::RecordWriter(const StoreSetup& setup, QObject* parent)
    : QObject(parent), m_setup(setup), m_worker(new RecordWorker(setup, this)) {
    m_thread.setObjectName(QStringLiteral("records"));
    // The worker must live on the thread before it starts. Its retry timer is its child, so the
    // timer moves with it.
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
    // Creates the local file now and sends what an earlier session left in the outbox.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->work(); });
}

RecordWriter::~RecordWriter() {
    // Waits only for the local file. A server still out of reach does not hold up shutdown.
    waitWritten(kStopWaitMs, Reach::Local);
    RecordWorker* worker = m_worker;
    // The connections belong to the writer's thread: they are closed there.
    QMetaObject::invokeMethod(worker, [worker] {
        worker->stop();
        delete worker;
        QThread::currentThread()->quit();
    });
    m_thread.wait();
}

int RecordWriter::nextSeq(const QUuid& run, QDateTime* time) {
    if (!time->isValid()) {
        *time = QDateTime::currentDateTime();
    }
    // operator[] creates the entry when the run is missing, so an unknown run starts numbering at
    // 1. Kinds share one counter: a snapshot then a check get 1 and 2.
    return m_runs[run].nextSeq++;
}

void RecordWriter::post(std::function<bool(SqlRecordStore&)> event) {
    {
        // posted is raised before the event is queued, so a waitWritten called right after post
        // already includes it.
        QMutexLocker lock(&m_worker->progress.mutex);
        ++m_worker->progress.posted;
    }
    RecordWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, event = std::move(event)]() mutable {
        worker->enqueue(std::move(event));
    });
}

QUuid RecordWriter::openRun(RunHeader header) {
    if (header.id.isNull()) {
        header.id = QUuid::createUuid();
    }
    if (!header.started.isValid()) {
        header.started = QDateTime::currentDateTime();
    }
    header.ended = {};
    header.verdict = RunVerdict::Open;
    m_runs.insert(header.id, {});
    post([header](SqlRecordStore& store) { return store.openRun(header); });
    return header.id;
}

void RecordWriter::appendSnapshot(const QUuid& run, SnapshotRecord snapshot) {
    snapshot.seq = nextSeq(run, &snapshot.time);
    post([run, snapshot = std::move(snapshot)](SqlRecordStore& store) {
        return store.appendSnapshot(run, snapshot);
    });
}

void RecordWriter::appendCheck(const QUuid& run, CheckRecord check) {
    check.seq = nextSeq(run, &check.time);
    // Kept for judged(), so closeRun can give a verdict without reading the store.
    m_runs[run].verdicts.note(check.control, check.point, check.passed);
    post([run, check = std::move(check)](SqlRecordStore& store) {
        return store.appendCheck(run, check);
    });
}

void RecordWriter::appendCommand(const QUuid& run, CommandRecord command) {
    command.seq = nextSeq(run, &command.time);
    post([run, command = std::move(command)](SqlRecordStore& store) {
        return store.appendCommand(run, command);
    });
}

void RecordWriter::appendStep(const QUuid& run, StepRecord step) {
    step.seq = nextSeq(run, &step.time);
    post([run, step = std::move(step)](SqlRecordStore& store) {
        return store.appendStep(run, step);
    });
}

RunVerdict RecordWriter::judged(const QUuid& run) const {
    const auto it = m_runs.constFind(run);
    return it == m_runs.constEnd() ? RunVerdict::None : it->verdicts.verdict();
}

void RecordWriter::closeRun(const QUuid& run, std::optional<RunVerdict> verdict) {
    // The verdict is fixed, and the run forgotten, on the caller's thread before the close is
    // posted.
    const RunVerdict final = verdict.value_or(judged(run));
    m_runs.remove(run);
    const QDateTime ended = QDateTime::currentDateTime();
    post([run, ended, final](SqlRecordStore& store) { return store.closeRun(run, ended, final); });
}

bool RecordWriter::waitWritten(int timeoutMs, Reach reach) {
    WriteProgress& p = m_worker->progress;
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&p.mutex);
    // The target is posted at the moment of the call; events posted later are not waited for.
    const qint64 target = p.posted;
    auto reached = [&] {
        return p.local >= target && (reach == Reach::Local || p.server >= target);
    };
    while (!reached()) {
        // On timeout, the final check catches progress that landed as the wait ended.
        if (!p.changed.wait(&p.mutex, deadline)) {
            return reached();
        }
    }
    return true;
}

} // namespace records
