// Recording a panel's readings to CSV: one row per tick, failed blocks as empty cells, and a
// file that cannot be written stops the recording, never the poll.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "panels/readings/readings_bar.h"
#include "readings_panel.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/scripted_file_dialogs.h"
#include "support/temp_settings.h"

namespace {

// Fixture for CSV recording on the readings panel. Temporary settings and scripted file dialogs
// keep the tests away from the real settings and from real dialogs. ticks counts the polls.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = bench.addStillModule(kReadingsAddress, QStringLiteral("generic"));
        setReadingsRegisters(*module);
        bench.state.CurrentModel = QStringLiteral("TEST01");
        // The current address must be set, because the proposed file name has to contain it ('4').
        bench.state.CurrentAddress = QString::number(kReadingsAddress);
        panel = new ReadingsPanel(bench.bench);
        QObject::connect(panel, &PanelWindow::polled, [this](const PollReadings&) { ++ticks; });
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Waits for count more ticks, allowing 5000 for each one.
    void runTicks(int count) {
        const int until = ticks + count;
        ASSERT_TRUE(bench.runUntil([&] { return ticks >= until; }, 5000 * count));
    }
    // Reads the whole file, requires the three-byte BOM, drops it, and splits on CRLF. The last
    // piece must be empty, because the final row also ends in CRLF.
    QStringList lines(const QString& path) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
        QStringList out = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(out.takeLast(), QString()) << "every row ends its line";
        return out;
    }

    TempSettings settings;
    PanelBench bench;
    ScriptedFileDialogs files;
    QTemporaryDir dir;
    sim::Module* module = nullptr;
    QPointer<PanelWindow> panel;
    int ticks = 0;
};

// Recording starts after the first tick and stops after five more (2 + 1 + 2), giving a header and
// five rows. The tick after stopping adds nothing.
TEST_F(RecordingTest, NTicksGiveNRowsAndAFailedBlockLeavesItsCellsEmpty) {
    runTicks(1);
    const QString path = dir.filePath(QStringLiteral("readings"));
    // The chosen path has no extension, and the recorder adds ".csv", which is why the file read
    // at the end is path + ".csv".
    files.chooseNext(path);
    click(panel, QStringLiteral("ComRecord"));
    ASSERT_EQ(files.requests().size(), 1);
    const QString proposed = files.requests()[0].proposedPath;
    EXPECT_TRUE(proposed.contains(QStringLiteral("TEST01")) && proposed.contains(u'4') &&
                proposed.endsWith(QStringLiteral(".csv")))
        << proposed.toStdString();
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("停止记录"));

    runTicks(2);
    bench.bus.queueFault(sim::FaultKind::Silence); // the first block of the third tick
    runTicks(1);
    runTicks(2);
    click(panel, QStringLiteral("ComRecord"));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("开始记录"));
    runTicks(1);

    const QStringList rows = lines(path + QStringLiteral(".csv"));
    ASSERT_EQ(rows.size(), 1 + 5);
    // The range the current was scaled with is recorded beside it.
    EXPECT_EQ(rows[0], QStringLiteral("时间,第二路,第一路,电流 (A),量程 (A),状态"));
    for (int i = 1; i <= 5; ++i) {
        const QStringList cells = rows[i].split(u',');
        ASSERT_EQ(cells.size(), 6) << rows[i].toStdString();
        // The traffic log's form: local time to the millisecond.
        EXPECT_TRUE(
            QDateTime::fromString(cells[0], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid())
            << cells[0].toStdString();
        // Row 3 is the silent tick. Both first-block cells are empty, the current and the range
        // are still written, and the status names the failed fields by caption.
        if (i == 3) {
            EXPECT_EQ(cells.mid(1), (QStringList{{},
                                                 {},
                                                 QStringLiteral("5"),
                                                 QStringLiteral("5"),
                                                 QStringLiteral("通讯错误: 第二路 第一路")}));
        } else {
            EXPECT_EQ(cells.mid(1),
                      (QStringList{QStringLiteral("22"), QStringLiteral("11"), QStringLiteral("5"),
                                   QStringLiteral("5"), QStringLiteral("正常")}));
        }
    }
}

TEST_F(RecordingTest, AWriteFailureStopsTheRecordingWithAMessageAndThePollGoesOn) {
    // /dev/full opens normally, but every write to it fails with no space left, which lets the
    // first row's write fail.
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    }
    files.chooseNext(QStringLiteral("/dev/full"));
    click(panel, QStringLiteral("ComRecord"));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("停止记录"));
    runTicks(1);
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("开始记录"));
    // The prompt is counted only after one more bench step.
    bench.run(1);
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_TRUE(bench.prompter.prompts()[0].text.contains(QStringLiteral("记录已停止")));
    // LabTX is read as a number before and after three more ticks.
    const int sent = textOf(panel, QStringLiteral("LabTX")).toInt();
    runTicks(3);
    EXPECT_GT(textOf(panel, QStringLiteral("LabTX")).toInt(), sent) << "the poll goes on";
    EXPECT_EQ(bench.prompter.prompts().size(), 1) << "told once";
}

// A path inside a folder that does not exist fails when the recording starts: no tick is needed,
// and the button never changes.
TEST_F(RecordingTest, AFileThatCannotBeCreatedIsRefusedAtOnce) {
    files.chooseNext(dir.filePath(QStringLiteral("no/such/folder/readings.csv")));
    click(panel, QStringLiteral("ComRecord"));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("开始记录"));
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    runTicks(1);
    click(panel, QStringLiteral("ComRecord")); // cancelled dialog: nothing starts
    EXPECT_EQ(textOf(panel, QStringLiteral("ComRecord")), QStringLiteral("开始记录"));
}

// recordedValue keeps only the leading number ("126超标" becomes "126") but keeps text that has no
// number ("断线") as it is. readingsStatus names the failed check by its caption.
TEST(CsvCellsTest, CellsQuoteSeparatorsAndKeepTheNumberAsShown) {
    PollReadings r;
    r.time = QDateTime::currentDateTime();
    FieldReading checked;
    checked.caption = QStringLiteral("A相电压");
    checked.control = QStringLiteral("Text3(1)");
    checked.text = QStringLiteral("126超标");
    checked.accepted = true;
    checked.passed = false;
    FieldReading broken;
    broken.caption = QStringLiteral("1路温度");
    broken.control = QStringLiteral("Text3(2)");
    broken.text = QStringLiteral("断线");
    broken.accepted = true;
    r.fields = {checked, broken};
    EXPECT_EQ(recordedValue(checked), QStringLiteral("126"));
    EXPECT_EQ(recordedValue(broken), QStringLiteral("断线"));
    EXPECT_EQ(readingsStatus(r), QStringLiteral("超标: A相电压"));

    QTemporaryDir dir;
    CsvRecorder recorder;
    QString error;
    ASSERT_TRUE(recorder.open(dir.filePath(QStringLiteral("r.csv")), &error));
    // The caption is changed before the first append, and the header takes it then, at index 2
    // (time, then the first field, then this one).
    r.fields[1].caption = QStringLiteral("温度,\"冷端\"");
    ASSERT_TRUE(recorder.append(r, &error));
    EXPECT_EQ(recorder.header()[2], QStringLiteral("温度,\"冷端\""));
    recorder.close();
    QFile file(dir.filePath(QStringLiteral("r.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The cell containing a comma and quotes is wrapped in quotes, with each inner quote doubled.
    EXPECT_TRUE(
        QString::fromUtf8(file.readAll()).contains(QStringLiteral("\"温度,\"\"冷端\"\"\"")));
}

} // namespace
