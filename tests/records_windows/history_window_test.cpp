// The 测试记录 window over a store of many runs: filters, server-side sorting and paging, a run
// opened, the filtered list exported, a report printed again; and on a plant server, a run that
// another bench wrote.
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "records/record_writer.h"
#include "records/sql_record_store.h"
#include "records/test_server.h"
#include "records_windows/history_window.h"
#include "records_windows/run_list_model.h"
#include "records_windows/run_view.h"
#include "support/panel_bench.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_prompter.h"

using namespace records;

namespace {

// 250 runs fill three pages: the first page holds RunListModel::kPageSize rows and the third holds
// 50, so the page size works out at (250 - 50) / 2 = 100.
constexpr int kRuns = 250;

// Runs of three models, a serial label each, every third one failed, a day apart per ten.
void fill(const DatabaseTarget& target) {
    SqlRecordStore store(target);
    ASSERT_TRUE(store.isOpen()) << store.lastError().toStdString();
    ASSERT_TRUE(store.begin());
    const QDateTime start(QDate(2026, 11, 1), QTime(8, 0));
    for (int i = 0; i < kRuns; ++i) {
        // The model code is 75567 followed by i % 3, so runs cycle through 755670, 755671 and
        // 755672. Run 4, for example, is model 755671.
        RunRecord run = sampleRun(QStringLiteral("75567%1").arg(i % 3));
        // Serials are padded to four digits (run 7 becomes SN-0007), so sorting them as text gives
        // the same order as the run number.
        run.header.serial = QStringLiteral("SN-%1").arg(i, 4, 10, QLatin1Char('0'));
        // Each run starts 8640 s (a tenth of a day) after the one before, so ten runs span one
        // day. Run 249 has the latest start.
        run.header.started = start.addSecs(i * 8640);
        ASSERT_TRUE(store.openRun(run.header));
        ASSERT_TRUE(store.appendSnapshot(run.header.id, run.snapshots[0]));
        ASSERT_TRUE(store.appendCommand(run.header.id, run.commands[0]));
        // Every run ends a minute after it starts. Only runs with i % 3 == 0 fail, and those are
        // exactly the 755670 runs, so no 755671 or 755672 run ever fails.
        ASSERT_TRUE(store.closeRun(run.header.id, run.header.started.addSecs(60),
                                   i % 3 == 0 ? RunVerdict::Fail : RunVerdict::Pass));
    }
    // All 250 runs go into one transaction and become visible together at this commit.
    ASSERT_TRUE(store.commit());
}

class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own SQLite file in a fresh temporary directory, so no test sees
        // another's runs.
        setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
        // The store is filled before the window is built, so the window's first query already
        // counts all 250 runs.
        fill(setup.local);
        window = new HistoryWindow(setup);
    }
    // Only the window needs deleting. The temporary directory is a member and is removed after
    // TearDown has run.
    void TearDown() override { delete window; }
    // Reads a cell through the model's data(), that is, the text the table shows and not the
    // stored value.
    QString cell(int row, int column) const {
        return window->runs()->data(window->runs()->index(row, column)).toString();
    }
    QTableView* table() const { return window->findChild<QTableView*>(QStringLiteral("RunTable")); }

    // These are built before the window. The tests read the window's prompts and queue answers to
    // its file dialogs through these members.
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    QTemporaryDir dir;
    StoreSetup setup;
    HistoryWindow* window = nullptr;
};

TEST_F(HistoryWindowTest, FiltersSortsAndPagesOnTheDatabase) {
    RunListModel* runs = window->runs();
    EXPECT_EQ(runs->total(), kRuns);
    EXPECT_EQ(runs->rowCount(), RunListModel::kPageSize);
    // 250 runs at 100 a page make 3 pages.
    EXPECT_EQ(textOf(window, QStringLiteral("LabPage")), QStringLiteral("第 1/3 页，共 250 条"));
    // With no sort chosen yet, the newest start comes first, so run 249 (SN-0249) heads page 1.
    EXPECT_EQ(cell(0, RunListModel::Serial), QStringLiteral("SN-0249")) << "newest first";

    click(window, QStringLiteral("CmdNext"));
    click(window, QStringLiteral("CmdNext"));
    // The third page holds what is left: 250 - 2 × 100 = 50 rows.
    EXPECT_EQ(runs->rowCount(), 50);
    // Next is disabled on the last page.
    EXPECT_FALSE(enabled(window, QStringLiteral("CmdNext")));

    setText(window, QStringLiteral("TxtModel"), QStringLiteral("755671"));
    child<QComboBox>(window, QStringLiteral("ComVerdict"))->setCurrentIndex(2); // 不合格
    click(window, QStringLiteral("CmdQuery"));
    EXPECT_EQ(runs->total(), 0) << "755671 are the runs 1, 4, 7 ...: none failed";
    child<QComboBox>(window, QStringLiteral("ComVerdict"))->setCurrentIndex(1); // 合格
    // SN-01 matches SN-0100 to SN-0199. Among those, model 755671 needs i % 3 == 1, which gives
    // 100, 103, …, 199: (199 - 100) / 3 + 1 = 34 runs, and all of them passed.
    setText(window, QStringLiteral("TxtSerial"), QStringLiteral("SN-01"));
    click(window, QStringLiteral("CmdQuery"));
    EXPECT_EQ(runs->total(), 34); // SN-0100, SN-0103 .. SN-0199: model 755671
    // A new query starts again on the first page.
    EXPECT_EQ(runs->page(), 0);

    // Setting the header's sort indicator makes the model sort by serial on the database side.
    // Ascending order then puts SN-0100 first among the 34.
    table()->horizontalHeader()->setSortIndicator(RunListModel::Serial, Qt::AscendingOrder);
    EXPECT_EQ(cell(0, RunListModel::Serial), QStringLiteral("SN-0100"));
    EXPECT_EQ(cell(0, RunListModel::Verdict), QStringLiteral("合格"));

    // 256 lies outside the 0 to 255 address range, so the query is refused with a prompt that
    // names that range.
    setText(window, QStringLiteral("TxtAddress"), QStringLiteral("256"));
    click(window, QStringLiteral("CmdQuery"));
    ASSERT_FALSE(prompter.prompts().isEmpty());
    EXPECT_TRUE(prompter.prompts().back().text.contains(QStringLiteral("0 到 255")));
    EXPECT_EQ(runs->total(), 34) << "a bad box leaves the list as it was";
}

TEST_F(HistoryWindowTest, TheFilteredListExportsAsCsvAndARunOpensAndPrintsAgain) {
    // Model 755670 is every run with i % 3 == 0: 0, 3, …, 249, which is 249 / 3 + 1 = 84 runs.
    setText(window, QStringLiteral("TxtModel"), QStringLiteral("755670"));
    click(window, QStringLiteral("CmdQuery"));
    const QString csv = dir.filePath(QStringLiteral("runs.csv"));
    // The next save dialog answers with this path, so the export writes without asking anyone.
    files.chooseNext(csv);
    click(window, QStringLiteral("CmdExport"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The export starts with the UTF-8 byte order mark. The mark is cut off before the text is
    // split into CRLF lines.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines =
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 84) << "a heading and every run of the model, all pages";
    EXPECT_TRUE(lines[1].contains(QStringLiteral("755670")));

    // The newest 755670 run, SN-0249, is row 0. The one snapshot and one command that fill stored
    // for it set the row counts checked below.
    table()->selectRow(0);
    click(window, QStringLiteral("CmdOpen"));
    auto* view = window->findChild<RunView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findChild<QTableWidget*>(QStringLiteral("TabReadings"))->rowCount(), 3);
    EXPECT_EQ(view->findChild<QTableWidget*>(QStringLiteral("TabCommands"))->rowCount(), 1);

    const QString pdf = dir.filePath(QStringLiteral("again.pdf"));
    files.chooseNext(pdf);
    // Printing again goes through the scripted dialog to the PDF path. The test then expects that
    // file, and only that file, to be opened.
    click(view, QStringLiteral("CmdReport"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(files.opened(), QStringList{pdf});
}

TEST(HistoryOnServer, ShowsTheRunsAnotherBenchWrote) {
    TestServer* server = TestServer::instance();
    // Without a PostgreSQL cluster this test is skipped, not failed.
    if (!server) {
        GTEST_SKIP() << "no PostgreSQL cluster: run through ctest, or set QX_TEST_PG";
    }
    QTemporaryDir dir;
    StoreSetup other;
    other.local.path = dir.filePath(QStringLiteral("other.sqlite"));
    // A fresh server database per test, shared below by both setups.
    other.server = server->freshDatabase();
    const RunRecord sample = sampleRun();
    {
        RecordWriter writer(other);
        const QUuid id = writer.openRun(sample.header);
        writer.appendSnapshot(id, sample.snapshots[0]);
        writer.closeRun(id);
        // The writer is scoped so that it is gone once its run has reached storage within 30 s.
        // Only the server then links the two benches.
        ASSERT_TRUE(writer.waitWritten(30'000));
    }
    StoreSetup mine;
    // A different local file, so the window can only learn of the run from the server.
    mine.local.path = dir.filePath(QStringLiteral("mine.sqlite"));
    mine.server = other.server;
    HistoryWindow window(mine);
    ASSERT_EQ(window.runs()->total(), 1);
    EXPECT_EQ(window.runs()->runAt(0), sample.header.id);
    // The source label names PostgreSQL when the list comes from the server.
    EXPECT_TRUE(
        textOf(&window, QStringLiteral("LabSource")).contains(QStringLiteral("PostgreSQL")));
}

} // namespace
