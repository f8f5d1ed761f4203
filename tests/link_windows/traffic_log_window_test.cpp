/*
 * Tests TrafficLogWindow, the table over a TrafficLog: each entry recorded in the log becomes a
 * row of time, direction, address, function, hex frame, verdict detail and command. The window's
 * filters, pause, clear and CSV save act on those rows. The fixture records entries straight into
 * the log and reads the table back through lines(), which skips hidden rows, so each check sees
 * only what the filters leave shown. Saving asks a path chooser the test replaces, and warnings
 * are read from the ScriptedPrompter's recorded prompts.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "link_windows/traffic_log_window.h"
#include "support/scripted_prompter.h"

namespace {

class TrafficLogWindowTest : public ::testing::Test {
protected:
    // Each entry is a received frame from address 1 answering function 3 with exception code 2.
    // The code field is 2 only for an Exception verdict, so other rows show no code. next gives
    // each entry a distinct, rising first field.
    void record(int count, Verdict verdict = Verdict::Accepted) {
        for (int i = 0; i < count; ++i) {
            log.record({next++, TrafficEntry::Direction::Received, QByteArray("\x01\x83\x02", 3),
                        verdict, verdict == Verdict::Exception ? 2 : 0,
                        QStringLiteral("零点调试")});
        }
    }
    QTableWidget* table() const { return window.findChild<QTableWidget*>("trafficView"); }
    // The rows shown, each as its cells joined by " | ".
    QStringList lines() const {
        QStringList rows;
        for (int row = 0; row < table()->rowCount(); ++row) {
            if (table()->isRowHidden(row)) {
                continue;
            }
            QStringList cells;
            for (int column = 0; column < table()->columnCount(); ++column) {
                cells << table()->item(row, column)->text();
            }
            rows << cells.join(" | ");
        }
        return rows;
    }
    void click(const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    }

    ScriptedPrompter prompter;
    TrafficLog log;
    // window is built after log, which it takes by pointer, and is destroyed before it.
    TrafficLogWindow window{&log};
    qint64 next = 1000;
};

// The wall-clock form every window, recording and log writes a time in.
const QRegularExpression
    kWallClock(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));

TEST_F(TrafficLogWindowTest, ShowsTimeAddressFunctionVerdictAndTheCommandInColumns) {
    log.record({next++, TrafficEntry::Direction::Sent, QByteArray("\x01\x03\x00\x50", 4),
                Verdict::Accepted, 0, QStringLiteral("读数")});
    record(1, Verdict::Exception);
    record(1, Verdict::Timeout);
    ASSERT_EQ(lines().size(), 3);
    // An accepted entry leaves the verdict column empty.
    EXPECT_TRUE(lines()[0].endsWith(" | 发送 | 1 | 03 读寄存器 | 01 03 00 50 |  | 读数"))
        << lines()[0].toStdString();
    // The verdict column shows the exception code carried in the entry.
    EXPECT_TRUE(lines()[1].endsWith(" | 接收 | 1 | 83 异常应答 | 01 83 02 | 异常 02 | 零点调试"));
    EXPECT_TRUE(lines()[2].endsWith(" | 超时无应答 | 零点调试"));
    EXPECT_TRUE(kWallClock.match(table()->item(0, 0)->text()).hasMatch())
        << table()->item(0, 0)->text().toStdString();
}

TEST_F(TrafficLogWindowTest, TheWholeFrameIsInTheTooltipOfEveryCell) {
    QByteArray frame(40, '\x11');
    frame[1] = '\x10';
    log.record({next++, TrafficEntry::Direction::Sent, frame, Verdict::Accepted, 0,
                QStringLiteral("全部写入")});
    // Every cell carries the same tooltip, holding the hex of the whole 40-byte frame and the
    // command.
    const QString tip = table()->item(0, 0)->toolTip();
    EXPECT_TRUE(tip.contains(trafficHexText(frame))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("全部写入")));
    EXPECT_EQ(table()->item(0, kTrafficVerdict)->toolTip(), tip);
}

TEST_F(TrafficLogWindowTest, FiltersByErrorsAndByFunction) {
    log.record({next++,
                TrafficEntry::Direction::Sent,
                QByteArray("\x01\x03\x00\x50", 4),
                Verdict::Accepted,
                0,
                {}});
    record(1, Verdict::Exception); // function 3's exception reply
    log.record({next++,
                TrafficEntry::Direction::Sent,
                QByteArray("\x01\x10\x00\x50", 4),
                Verdict::Accepted,
                0,
                {}});
    log.record({next++,
                TrafficEntry::Direction::Received,
                QByteArray("\x01\x10", 2),
                Verdict::WrongLength,
                0,
                {}});

    window.findChild<QCheckBox*>("chkErrors")->setChecked(true);
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines()[0].contains("异常 02"));
    EXPECT_TRUE(lines()[1].contains("长度错误"));

    auto* function = window.findChild<QComboBox*>("cboFunction");
    // 0x83 is 0x03 with its high bit set, so the exception reply stays under function 3, while the
    // accepted 0x03 request is already dropped by the error filter.
    function->setCurrentIndex(function->findData(0x03));
    ASSERT_EQ(lines().size(), 1) << "an exception reply goes with the function it answers";
    EXPECT_TRUE(lines()[0].contains("异常 02"));
    // This timeout entry carries the same 01 83 02 frame, so it passes both the error filter and
    // the function-3 filter.
    record(1, Verdict::Timeout);
    EXPECT_EQ(lines().size(), 2) << "new rows pass the same filters";

    window.findChild<QCheckBox*>("chkErrors")->setChecked(false);
    function->setCurrentIndex(function->findData(0x10));
    // Both function 0x10 rows, the request and the short reply, show with the error filter off.
    EXPECT_EQ(lines().size(), 2);
    function->setCurrentIndex(0);
    EXPECT_EQ(lines().size(), 5);
}

TEST_F(TrafficLogWindowTest, FiltersByAddress) {
    record(2);
    log.record({next++,
                TrafficEntry::Direction::Received,
                QByteArray("\x07\x03\x02", 3),
                Verdict::Accepted,
                0,
                {}});
    window.findChild<QLineEdit*>("txtAddress")->setText("7");
    // The first byte of the frame is the address matched against the typed text.
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].contains("| 7 |"));
    record(1);
    EXPECT_EQ(lines().size(), 1) << "new rows of other addresses stay hidden";
    window.findChild<QLineEdit*>("txtAddress")->clear();
    // Clearing the text shows the two address-1 rows, the address-7 row and the one added while
    // filtered.
    EXPECT_EQ(lines().size(), 4);
}

TEST_F(TrafficLogWindowTest, PauseFreezesTheViewAndResumeCatchesUp) {
    record(2);
    click("cmdPause");
    record(3);
    // While paused, the three new entries stay out of the view; resuming adds them.
    EXPECT_EQ(lines().size(), 2);
    click("cmdPause");
    EXPECT_EQ(lines().size(), 5);
    record(1);
    EXPECT_EQ(lines().size(), 6);
}

TEST_F(TrafficLogWindowTest, ClearEmptiesTheLogAndTheView) {
    record(4);
    click("cmdClear");
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(TrafficLogWindowTest, ViewStaysBounded) {
    record(TrafficLogWindow::kViewLines + 50);
    // Only kViewLines rows are kept in the view however many entries the log holds, and catching
    // up after a pause keeps the same bound.
    EXPECT_EQ(lines().size(), TrafficLogWindow::kViewLines);
    click("cmdPause");
    click("cmdPause");
    EXPECT_EQ(lines().size(), TrafficLogWindow::kViewLines);
}

TEST_F(TrafficLogWindowTest, SavesWhatTheWindowShowsAsCsvWithChineseHeadings) {
    QTemporaryDir dir;
    // The chooser's path lacks an extension, yet the file is read back as traffic.csv.
    window.setPathChooser([&](QWidget*) { return dir.filePath("traffic"); });
    log.record({next++, TrafficEntry::Direction::Sent, QByteArray("\x02\x03\x00\x50", 4),
                Verdict::Accepted, 0, QStringLiteral("开始读数,停止调试")});
    record(2, Verdict::Exception);
    window.findChild<QLineEdit*>("txtAddress")->setText("1");
    click("cmdSave");
    QFile file(dir.filePath("traffic.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "spreadsheets read the headings as UTF-8";
    // The three byte-order-mark bytes are cut off before splitting into lines.
    const QStringList csv = QString::fromUtf8(bytes.mid(3)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 3) << "only the rows of address 1";
    EXPECT_EQ(csv[0], QStringLiteral("时间,方向,地址,功能码,报文,结论,命令"));
    const QStringList cells = csv[1].split(',');
    ASSERT_EQ(cells.size(), kTrafficColumnCount);
    EXPECT_TRUE(kWallClock.match(cells[0]).hasMatch()) << cells[0].toStdString();
    EXPECT_EQ(cells.mid(1),
              (QStringList{QStringLiteral("接收"), "1", QStringLiteral("83 异常应答"), "01 83 02",
                           QStringLiteral("异常 02"), QStringLiteral("零点调试")}));
    EXPECT_EQ(cells[0], table()->item(0, 0)->text()) << "the window's time, to the millisecond";
    EXPECT_TRUE(prompter.prompts().isEmpty());

    // A cell with a comma is quoted.
    window.findChild<QLineEdit*>("txtAddress")->setText("2");
    // Now only the address-2 row is saved, and its command is the one holding a comma.
    click("cmdSave");
    QFile again(dir.filePath("traffic.csv"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(again.readAll()).contains(QStringLiteral(",\"开始读数,停止调试\"\n")));
}

TEST_F(TrafficLogWindowTest, UnwritableFileIsToldNotIgnored) {
    QTemporaryDir dir;
    window.setPathChooser([&](QWidget*) { return dir.filePath("missing/folder/traffic.csv"); });
    record(1);
    // The folder does not exist, so writing fails and one warning is shown.
    click("cmdSave");
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].icon, Prompter::Icon::Warning);

    // An empty path from the chooser counts as cancelling and shows nothing.
    window.setPathChooser([](QWidget*) { return QString(); });
    click("cmdSave");
    EXPECT_EQ(prompter.prompts().size(), 1) << "a cancelled save was reported";
}

} // namespace
