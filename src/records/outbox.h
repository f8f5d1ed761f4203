#pragma once

#include <QString>

// A bench that writes to a plant server writes every run to its own SQLite file first; from
// there the runs move to the server when it answers. Each run goes in one server transaction
// with the events the server does not have yet, and the outbox notes how far it got only after
// the server has committed: a run cut off half-way is sent again, and the server's keys (the
// run's id, an event's place in the run) turn what it already holds into nothing.
namespace records {

class SqlRecordStore;

struct OutboxResult {
    bool ok = true;
    int runsSent = 0; // runs that reached the server closed
    QString error;
    bool more = false; // runs are left for another turn
};

// How many runs one turn sends at most: after a long outage the catch-up goes in turns, and the
// bench's own new records are written to the local file between them.
constexpr int kOutboxRunsPerTurn = 20;

// Sends up to `maxRuns` runs of the outbox, oldest first.
OutboxResult drainOutbox(SqlRecordStore& local, SqlRecordStore& server,
                         int maxRuns = kOutboxRunsPerTurn);

} // namespace records
