// qxrecords-shift: a shift of test runs written through the records writer and read back as the
// history window reads them.
//
//   qxrecords-shift [--runs N] [--readings N] [--server DIR:PORT:DATABASE] [--keep FILE]
//
// A run a minute for 8 hours (480 runs), each with 200 readings in 10 snapshots of 20 boxes,
// 20 check verdicts and 4 commands, written to a fresh SQLite file (and with --server to a
// PostgreSQL database through the file as its outbox) as a bench writes them: opened, appended
// event by event from the caller's thread, closed. Then the history's queries, each through
// RunListModel as the window runs them (count and first page), repeated 20 times: the median
// and the slowest are printed, and the slowest must stay below 100 ms on SQLite.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "records/record_writer.h"
#include "records/sql_record_store.h"
#include "records_windows/run_list_model.h"

using namespace records;

namespace {

// Each query and the run opening are timed this many times; from the sorted times, ms[10] (the
// upper median) and the slowest are printed.
constexpr int kRepeats = 20;
// Checked only against the slowest repeat of each query, and only for the printed verdict; main
// returns 0 either way.
constexpr double kGoalMs = 100;

struct Options {
    int runs = 480;
    int readings = 200;
    QString server; // DIR:PORT:DATABASE
    QString keep;
};

// Reads flag and value pairs from index 1. An unknown flag is skipped along with its value, a last
// flag with no value is ignored, and a value toInt cannot read becomes 0, so "--runs x" writes no
// runs.
Options parse(const QStringList& args) {
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--runs")) {
            o.runs = args[i + 1].toInt();
        } else if (args[i] == QStringLiteral("--readings")) {
            o.readings = args[i + 1].toInt();
        } else if (args[i] == QStringLiteral("--server")) {
            o.server = args[i + 1];
        } else if (args[i] == QStringLiteral("--keep")) {
            o.keep = args[i + 1];
        }
    }
    return o;
}

// Both the run times written and the time filters queried start from here, so the hour and day
// filters hit the written shift.
const QDateTime kShiftStart(QDate(2026, 12, 7), QTime(8, 0));

void writeShift(RecordWriter& writer, const Options& o) {
    const int perSnapshot = 20;
    // Readings come in whole snapshots of 20: 200 readings give 10, 30 give 1 (20 readings), and 0
    // still gives 1.
    const int snapshots = std::max(1, o.readings / perSnapshot);
    for (int r = 0; r < o.runs; ++r) {
        RunHeader h;
        // The indexes cycle through 4 benches, 6 operators, addresses 1 to 32 and models 755670 to
        // 755681. The model 755675 filter therefore matches r % 12 == 5, which is 40 of 480 runs.
        h.bench = QStringLiteral("台%1").arg(r % 4 + 1);
        h.programVersion = QStringLiteral("25.03.14");
        h.operatorName = QStringLiteral("操作员%1").arg(r % 6);
        h.address = r % 32 + 1;
        h.model = QStringLiteral("7556%1").arg(70 + r % 12);
        h.bank = QStringLiteral("0x0050");
        h.ranges = QStringLiteral("电压量程=400 V; 电流量程=5 A");
        // Serials are zero-padded to five digits: r = 23 gives B2612-00023, so the prefix
        // B2612-002 matches runs 200 to 299.
        h.serial = QStringLiteral("B2612-%1").arg(r, 5, 10, QLatin1Char('0'));
        h.panel = QStringLiteral("三相电参数");
        // Runs start a minute apart: r = 180 starts at 11:00, the start of the one-hour filter.
        h.started = kShiftStart.addSecs(60 * r);
        const QUuid id = writer.openRun(h);
        for (int s = 0; s < snapshots; ++s) {
            SnapshotRecord snapshot;
            snapshot.time = h.started.addSecs(5 * s);
            for (int b = 0; b < perSnapshot; ++b) {
                // Values step down by 0.01 from 400.00 to 399.51 and repeat every 50.
                const double value = 400.0 - 0.01 * ((r + s + b) % 50);
                snapshot.readings.push_back({QStringLiteral("Text3(%1)").arg(b),
                                             QStringLiteral("%1路").arg(b + 1), QStringLiteral("V"),
                                             QString::number(value), value,
                                             QStringLiteral("measurement"), true, true});
            }
            writer.appendSnapshot(id, std::move(snapshot));
        }
        for (int c = 0; c < 20; ++c) {
            // A check fails when (r + c) % 97 == 0, for example r = 0, c = 0 or r = 78, c = 19,
            // which gives the verdict filters some failed checks.
            writer.appendCheck(id, {0, h.started.addSecs(1), QStringLiteral("Text3(%1)").arg(c),
                                    QStringLiteral("%1路").arg(c + 1), QStringLiteral("电压 100%"),
                                    400.0, QStringLiteral("399.99"), 1.2, (r + c) % 97 != 0});
        }
        for (int c = 0; c < 4; ++c) {
            writer.appendCommand(id,
                                 {0, h.started.addSecs(30), QStringLiteral("零点调试%1").arg(c),
                                  QByteArray::fromHex("01ce00000100ff00"),
                                  QByteArray::fromHex("01ce0000"), QStringLiteral("成功"), true});
        }
        // The run is closed after all its snapshots, checks and commands are appended under the
        // same id.
        writer.closeRun(id);
    }
}

// A printed name and the fields it sets on a fresh RunFilter.
struct Query {
    const char* name;
    std::function<void(RunFilter&)> set;
};

void timeQueries(const QSqlDatabase& db, const char* backend) {
    const std::vector<Query> queries = {
        {"all runs", [](RunFilter&) {}},
        {"model", [](RunFilter& f) { f.model = QStringLiteral("755675"); }},
        {"serial prefix", [](RunFilter& f) { f.serial = QStringLiteral("B2612-002"); }},
        {"address", [](RunFilter& f) { f.address = 7; }},
        {"bench + verdict",
         [](RunFilter& f) {
             f.bench = QStringLiteral("台2");
             f.verdict = RunVerdict::Fail;
         }},
        {"operator", [](RunFilter& f) { f.operatorName = QStringLiteral("操作员3"); }},
        {"one hour",
         [](RunFilter& f) {
             f.from = kShiftStart.addSecs(3 * 3600);
             f.to = kShiftStart.addSecs(4 * 3600);
         }},
        {"model + date + verdict",
         [](RunFilter& f) {
             f.model = QStringLiteral("755671");
             f.from = kShiftStart;
             f.to = kShiftStart.addDays(1);
             f.verdict = RunVerdict::Pass;
         }},
    };
    // One model serves every filter and repeat; each timing covers setFilter plus fetching until
    // canFetchMore is false.
    RunListModel model(db);
    std::printf("%-10s %-24s %6s %10s %10s\n", "store", "filter", "runs", "median_ms", "max_ms");
    bool met = true;
    for (const Query& q : queries) {
        RunFilter filter;
        q.set(filter);
        std::vector<double> ms;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer t;
            t.start();
            model.setFilter(filter);
            while (model.canFetchMore()) {
                model.fetchMore(); // the whole first page, as the view shows it
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // model.total() is printed from the last repeat of this filter.
        std::printf("%-10s %-24s %6d %10.2f %10.2f\n", backend, q.name, model.total(),
                    ms[ms.size() / 2], ms.back());
        // One query at or above 100 ms makes the whole backend miss.
        met = met && ms.back() < kGoalMs;
    }
    std::printf("%s: history filter %s the %.0f ms goal\n", backend, met ? "meets" : "MISSES",
                kGoalMs);
}

void timeOpening(SqlRecordStore& store, const char* backend) {
    // The first run the store lists with no filter. Nothing is timed when the store gives no list
    // or an empty one, as after --runs 0.
    const auto latest = store.runs({}, 1);
    if (!latest || latest->empty()) {
        return;
    }
    std::vector<double> ms;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        store.run(latest->front().id);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-10s %-24s %6d %10.2f %10.2f\n", backend, "open one run", 1, ms[ms.size() / 2],
                ms.back());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    QTemporaryDir dir;
    StoreSetup setup;
    // Without --keep, the file lies in the temporary directory and goes with it at exit; with
    // --keep, it stays.
    setup.local.path = o.keep.isEmpty() ? dir.filePath(QStringLiteral("shift.sqlite")) : o.keep;
    if (!o.server.isEmpty()) {
        const QStringList parts = o.server.split(u':');
        // The value must split into exactly three parts: "/srv/pg:5432:records" gives host
        // /srv/pg, port 5432 and database records, and a port toInt cannot read becomes 0.
        if (parts.size() != 3) {
            std::fprintf(stderr, "--server wants DIR:PORT:DATABASE\n");
            return 2;
        }
        DatabaseTarget server;
        server.kind = DatabaseTarget::Kind::PostgreSQL;
        server.host = parts[0];
        server.port = parts[1].toInt();
        server.database = parts[2];
        server.user = QStringLiteral("postgres");
        setup.server = server;
    }

    QElapsedTimer total;
    total.start();
    qint64 handedOverNs = 0;
    {
        RecordWriter writer(setup);
        QObject::connect(&writer, &RecordWriter::trouble, [](const QString& message) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        QElapsedTimer caller;
        caller.start();
        writeShift(writer, o);
        // This is only the caller's time to hand the shift over; the writing goes on until
        // waitWritten returns.
        handedOverNs = caller.nsecsElapsed();
        // Waits up to 600,000 ms, ten minutes, for the events to reach the local file.
        if (!writer.waitWritten(600'000, RecordWriter::Reach::Local)) {
            std::fprintf(stderr, "the local file was not written in time\n");
            return 1;
        }
        std::printf("shift: %d runs, %d readings each\n", o.runs, o.readings);
        std::printf("caller's thread: %.1f ms for the whole shift, %.1f us per run\n",
                    handedOverNs / 1e6, handedOverNs / 1e3 / o.runs);
        // total started before the writer was built, so this time includes the writer's setup.
        std::printf("written to SQLite: %.0f ms after the first run\n", total.nsecsElapsed() / 1e6);
        if (setup.server) {
            // This second wait, with no reach given, is the one reported as the server's.
            if (!writer.waitWritten(600'000)) {
                std::fprintf(stderr, "the server was not written in time\n");
                return 1;
            }
            std::printf("on the server: %.0f ms after the first run\n", total.nsecsElapsed() / 1e6);
        }
    }
    {
        SqlRecordStore local(setup.local);
        timeQueries(local.database(), "SQLite");
        timeOpening(local, "SQLite");
    }
    if (setup.server) {
        // PostgreSQL is queried only when --server was given, and only after SQLite.
        SqlRecordStore server(*setup.server);
        timeQueries(server.database(), "PostgreSQL");
        timeOpening(server, "PostgreSQL");
    }
    return 0;
}
