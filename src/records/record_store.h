#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

#include "records/run_filter.h"
#include "records/run_record.h"

// Where test runs are kept. A run is written as it happens: opened, its events appended one by
// one, closed with its verdict. Every call returns false (and lastError() says why) when the
// store did not take it; writing an event or a run it already holds again changes nothing, so a
// run can be sent twice without making two. The store is used from one thread; RecordWriter
// puts it on a thread of its own so that the panels never wait for it.
namespace records {

class RecordStore {
public:
    virtual ~RecordStore() = default;

    virtual bool openRun(const RunHeader& header) = 0;
    virtual bool appendSnapshot(const QUuid& run, const SnapshotRecord& snapshot) = 0;
    virtual bool appendCheck(const QUuid& run, const CheckRecord& check) = 0;
    virtual bool appendCommand(const QUuid& run, const CommandRecord& command) = 0;
    virtual bool appendStep(const QUuid& run, const StepRecord& step) = 0;
    virtual bool closeRun(const QUuid& run, const QDateTime& ended, RunVerdict verdict) = 0;

    // The runs the filter takes, newest first, `limit` of them from `offset` (limit < 0: all).
    virtual std::optional<std::vector<RunHeader>> runs(const RunFilter& filter, int limit = -1,
                                                       int offset = 0) = 0;
    virtual std::optional<int> countRuns(const RunFilter& filter) = 0;
    // The whole run; nullopt when the store does not hold it (lastError() empty) or failed.
    virtual std::optional<RunRecord> run(const QUuid& id) = 0;

    virtual QString lastError() const = 0;
};

} // namespace records
