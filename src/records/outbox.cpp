/*
 * Moves runs from the local outbox to the server one run at a time. drainOutbox reads each pending
 * run whole from the local store. sendRun puts the events past the run's sent mark on the server
 * in one transaction, and only after that commit is the new mark written locally. Any failure ends
 * the turn with the failing store's error, so the unmarked run is sent again on a later turn.
 */
#include "records/outbox.h"

#include <algorithm>

#include "records/sql_record_store.h"

namespace records {

namespace {

// Returns the highest seq among the events and the starting value. Starting from 4 with events 1
// to 7 gives 7; with no events it gives 4.
template <typename Event> int lastSeq(const std::vector<Event>& events, int seq) {
    for (const Event& e : events) {
        seq = std::max(seq, e.seq);
    }
    return seq;
}

// Everything of `run` after `sentSeq` onto the server, in one transaction.
bool sendRun(const RunRecord& run, int sentSeq, SqlRecordStore& server) {
    const QUuid& id = run.header.id;
    if (!server.begin()) {
        return false;
    }
    // The header goes again on every send, even when the server already holds the run. This relies
    // on the store treating a repeated openRun as no change.
    bool ok = server.openRun(run.header);
    for (const SnapshotRecord& s : run.snapshots) {
        // The short-circuit skips events at or below sentSeq. Once one append fails, no later
        // event is tried.
        ok = ok && (s.seq <= sentSeq || server.appendSnapshot(id, s));
    }
    for (const CheckRecord& c : run.checks) {
        ok = ok && (c.seq <= sentSeq || server.appendCheck(id, c));
    }
    for (const CommandRecord& c : run.commands) {
        ok = ok && (c.seq <= sentSeq || server.appendCommand(id, c));
    }
    for (const StepRecord& s : run.steps) {
        ok = ok && (s.seq <= sentSeq || server.appendStep(id, s));
    }
    if (ok && run.header.verdict != RunVerdict::Open) {
        ok = server.closeRun(id, run.header.ended, run.header.verdict);
    }
    if (!ok) {
        server.rollback();
        return false;
    }
    return server.commit();
}

} // namespace

OutboxResult drainOutbox(SqlRecordStore& local, SqlRecordStore& server, int maxRuns) {
    OutboxResult result;
    const auto pending = local.pendingUploads();
    if (!pending) {
        return {false, 0, local.lastError()};
    }
    // A maxRuns of zero or less still sends one run. With 45 pending and 20 allowed, the turn is
    // 20 runs and more is true.
    const std::size_t turn =
        std::min(pending->size(), static_cast<std::size_t>(std::max(1, maxRuns)));
    result.more = turn < pending->size();
    for (std::size_t i = 0; i < turn; ++i) {
        const SqlRecordStore::Pending& p = (*pending)[i];
        const std::optional<RunRecord> run = local.run(p.run);
        if (!run) {
            return {false, result.runsSent, local.lastError()};
        }
        // The mark comes from the copy read before sending, so events written locally after that
        // read stay unmarked for the next turn.
        int seq = lastSeq(run->snapshots, p.sentSeq);
        seq = lastSeq(run->checks, seq);
        seq = lastSeq(run->commands, seq);
        seq = lastSeq(run->steps, seq);
        const bool closed = run->header.verdict != RunVerdict::Open;
        if (!sendRun(*run, p.sentSeq, server)) {
            return {false, result.runsSent, server.lastError()};
        }
        if (!local.markSent(p.run, seq, closed)) {
            return {false, result.runsSent, local.lastError()};
        }
        // Only closed runs count. An open run's new events are still sent and marked.
        result.runsSent += closed ? 1 : 0;
    }
    return result;
}

} // namespace records
