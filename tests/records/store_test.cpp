/*
 * Exercises SqlRecordStore's reading and writing of runs on both back ends. write() pushes every
 * part of a RunRecord through the RecordStore interface in the order a bench would.
 * expectSameHeader() compares headers. The tests check that a run reads back unchanged even when
 * written twice, and that RunFilter and paging select and order runs as expected. Every test
 * starts from the empty database BothBackends gives it.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "records/sql_record_store.h"
#include "test_server.h"

using namespace records;

namespace {

using Store = BothBackends;

// Open first, then each kind of event, then close only when the verdict is not Open, so an Open
// run stays unclosed in the store. An ASSERT failing here returns from this helper only, and the
// calling test carries on.
void write(RecordStore& store, const RunRecord& run) {
    const QUuid& id = run.header.id;
    ASSERT_TRUE(store.openRun(run.header)) << store.lastError().toStdString();
    for (const SnapshotRecord& s : run.snapshots) {
        ASSERT_TRUE(store.appendSnapshot(id, s)) << store.lastError().toStdString();
    }
    for (const CheckRecord& c : run.checks) {
        ASSERT_TRUE(store.appendCheck(id, c)) << store.lastError().toStdString();
    }
    for (const CommandRecord& c : run.commands) {
        ASSERT_TRUE(store.appendCommand(id, c)) << store.lastError().toStdString();
    }
    for (const StepRecord& s : run.steps) {
        ASSERT_TRUE(store.appendStep(id, s)) << store.lastError().toStdString();
    }
    if (run.header.verdict != RunVerdict::Open) {
        ASSERT_TRUE(store.closeRun(id, run.header.ended, run.header.verdict));
    }
}

// Field by field rather than one comparison of whole headers, so a failure names the field that
// differs.
void expectSameHeader(const RunHeader& a, const RunHeader& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.bench, b.bench);
    EXPECT_EQ(a.programVersion, b.programVersion);
    EXPECT_EQ(a.operatorName, b.operatorName);
    EXPECT_EQ(a.address, b.address);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.bank, b.bank);
    EXPECT_EQ(a.ranges, b.ranges);
    EXPECT_EQ(a.serial, b.serial);
    EXPECT_EQ(a.panel, b.panel);
    EXPECT_EQ(a.started, b.started);
    EXPECT_EQ(a.ended, b.ended);
    EXPECT_EQ(a.verdict, b.verdict);
}

TEST_P(Store, ARunReadsBackExactlyAsWrittenAndASecondCopyChangesNothing) {
    SqlRecordStore store(target());
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    RunRecord run = sampleRun();
    run.header.ended = run.header.started.addSecs(60);
    run.header.verdict = RunVerdict::Fail;
    write(store, run);
    write(store, run); // as an outbox sends a run again after a cut

    const std::optional<RunRecord> back = store.run(run.header.id);
    ASSERT_TRUE(back.has_value()) << store.lastError().toStdString();
    expectSameHeader(back->header, run.header);
    EXPECT_EQ(back->snapshots, run.snapshots);
    EXPECT_EQ(back->checks, run.checks);
    EXPECT_EQ(back->commands, run.commands);
    EXPECT_EQ(back->steps, run.steps);
    // One run counted after two writes of the same id shows the second copy was not added as a
    // second run.
    EXPECT_EQ(store.countRuns({}), 1);

    // An unknown id gives no run and leaves lastError empty: absence is not treated as a failure.
    EXPECT_FALSE(store.run(QUuid::createUuid()).has_value());
    EXPECT_TRUE(store.lastError().isEmpty());
}

TEST_P(Store, TheFilterTakesExactlyTheRunsItNames) {
    SqlRecordStore store(target());
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    const QDateTime day = QDateTime(QDate(2026, 12, 7), QTime(8, 0));
    struct Made {
        QString name, model, serial, bench, op;
        int address;
        RunVerdict verdict;
        int dayOffset;
    };
    // Five runs, a to e, started one day apart. d and e have serials holding % and _, so a filter
    // that passed them as LIKE wildcards would match more than it should. d is closed with None,
    // and e stays Open.
    const Made made[] = {
        {"a", "755678", "B1-001", "台1", "张", 1, RunVerdict::Pass, 0},
        {"b", "755678", "B1-002", "台2", "李", 2, RunVerdict::Fail, 1},
        {"c", "755679", "B2-001", "台1", "李", 1, RunVerdict::Fail, 2},
        {"d", "755679", "B%_x", "台2", "张", 3, RunVerdict::None, 3},
        {"e", "755678", "B%_y", "台1", "张", 1, RunVerdict::Open, 4},
    };
    // Maps each id to its letter so a result reads as a short string such as "edcba".
    QHash<QUuid, QString> names;
    for (const Made& m : made) {
        RunHeader h = sampleRun(m.model).header;
        h.serial = m.serial;
        h.bench = m.bench;
        h.operatorName = m.op;
        h.address = m.address;
        h.started = day.addDays(m.dayOffset);
        ASSERT_TRUE(store.openRun(h));
        if (m.verdict != RunVerdict::Open) {
            ASSERT_TRUE(store.closeRun(h.id, h.started.addSecs(600), m.verdict));
        }
        names.insert(h.id, m.name);
    }
    // Gives the letters of the runs a filter returns, in the order returned, and checks that
    // countRuns agrees with the list's length for the same filter.
    auto found = [&](const RunFilter& filter) {
        QStringList shown;
        const std::optional<std::vector<RunHeader>> runs = store.runs(filter);
        EXPECT_TRUE(runs.has_value()) << store.lastError().toStdString();
        for (const RunHeader& h : runs.value_or(std::vector<RunHeader>{})) {
            shown << names.value(h.id);
        }
        EXPECT_EQ(store.countRuns(filter), shown.size());
        return shown.join(QString());
    };
    RunFilter f;
    EXPECT_EQ(found(f), QStringLiteral("edcba")); // newest first
    f.model = QStringLiteral("755678");
    // Model 755678 belongs to a, b and e only.
    EXPECT_EQ(found(f), QStringLiteral("eba"));
    f = {};
    f.serial = QStringLiteral("B1");
    // "B1" matches B1-001 and B1-002 but not B2-001, so a serial is matched on part of its text.
    EXPECT_EQ(found(f), QStringLiteral("ba"));
    f.serial = QStringLiteral("B%_"); // taken literally, not as a pattern
    EXPECT_EQ(found(f), QStringLiteral("ed"));
    f = {};
    f.address = 1;
    f.bench = QStringLiteral("台1");
    // Conditions combine: address 1 on bench 台1 holds for a, c and e only.
    EXPECT_EQ(found(f), QStringLiteral("eca"));
    f = {};
    f.operatorName = QStringLiteral("李");
    f.verdict = RunVerdict::Fail;
    // 李 ran b and c, and both failed.
    EXPECT_EQ(found(f), QStringLiteral("cb"));
    f = {};
    f.from = day.addDays(1);
    f.to = day.addDays(3); // the day of d is left out
    // b starts at day+1 08:00 and is included, so from is inclusive. d starts exactly at to and is
    // excluded.
    EXPECT_EQ(found(f), QStringLiteral("cb"));
    f = {};
    f.verdict = RunVerdict::Open;
    EXPECT_EQ(found(f), QStringLiteral("e"));

    // Paged: the second page of two.
    const std::vector<RunHeader> page = store.runs({}, 2, 2).value_or(std::vector<RunHeader>{});
    // Out of e d c b a, the second page of two is c then b.
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(names.value(page[0].id), QStringLiteral("c"));
    EXPECT_EQ(names.value(page[1].id), QStringLiteral("b"));
}

INSTANTIATE_TEST_SUITE_P(Records, Store, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
