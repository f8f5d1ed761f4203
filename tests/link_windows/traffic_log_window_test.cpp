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
    void record(int count, Verdict verdict = Verdict::Accepted) {
        for (int i = 0; i < count; ++i) {
            log.record({next++, TrafficEntry::Direction::Received, QByteArray("\x01\x83\x02", 3),
                        verdict, verdict == Verdict::Exception ? 2 : 0});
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
    TrafficLogWindow window{&log};
    qint64 next = 1000;
};

TEST_F(TrafficLogWindowTest, ShowsTimeOfDayAddressFunctionAndAChineseVerdictInColumns) {
    log.record({next++, TrafficEntry::Direction::Sent, QByteArray("\x01\x03\x00\x50", 4),
                Verdict::Accepted, 0});
    record(1, Verdict::Exception);
    record(1, Verdict::Timeout);
    ASSERT_EQ(lines().size(), 3);
    EXPECT_TRUE(lines()[0].endsWith(" | 发送 | 1 | 03 读寄存器 | 01 03 00 50 | "))
        << lines()[0].toStdString();
    EXPECT_TRUE(lines()[1].endsWith(" | 接收 | 1 | 83 异常应答 | 01 83 02 | 异常 02"));
    EXPECT_TRUE(lines()[2].endsWith(" | 超时无应答"));
    const QRegularExpression timeOfDay(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));
    EXPECT_TRUE(timeOfDay.match(table()->item(0, 0)->text()).hasMatch())
        << table()->item(0, 0)->text().toStdString();
}

TEST_F(TrafficLogWindowTest, FiltersByAddress) {
    record(2);
    log.record({next++, TrafficEntry::Direction::Received, QByteArray("\x07\x03\x02", 3),
                Verdict::Accepted, 0});
    window.findChild<QLineEdit*>("txtAddress")->setText("7");
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].contains("| 7 |"));
    record(1);
    EXPECT_EQ(lines().size(), 1) << "new rows of other addresses stay hidden";
    window.findChild<QLineEdit*>("txtAddress")->clear();
    EXPECT_EQ(lines().size(), 4);
}

TEST_F(TrafficLogWindowTest, PauseFreezesTheViewAndResumeCatchesUp) {
    record(2);
    click("cmdPause");
    record(3);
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
    EXPECT_EQ(lines().size(), TrafficLogWindow::kViewLines);
    click("cmdPause");
    click("cmdPause");
    EXPECT_EQ(lines().size(), TrafficLogWindow::kViewLines);
}

TEST_F(TrafficLogWindowTest, SavesTheWholeLogAsCsvWithTheExtension) {
    QTemporaryDir dir;
    window.setPathChooser([&](QWidget*) { return dir.filePath("traffic"); });
    record(2, Verdict::Exception);
    click("cmdSave");
    QFile file(dir.filePath("traffic.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList csv = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[0], "time_ms,direction,bytes,verdict");
    EXPECT_EQ(csv[1], "1000,received,01 83 02,exception 02");
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(TrafficLogWindowTest, UnwritableFileIsToldNotIgnored) {
    QTemporaryDir dir;
    window.setPathChooser([&](QWidget*) { return dir.filePath("missing/folder/traffic.csv"); });
    record(1);
    click("cmdSave");
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].icon, Prompter::Icon::Warning);

    window.setPathChooser([](QWidget*) { return QString(); });
    click("cmdSave");
    EXPECT_EQ(prompter.prompts().size(), 1) << "a cancelled save was reported";
}

} // namespace
