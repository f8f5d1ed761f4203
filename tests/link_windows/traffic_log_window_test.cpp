#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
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
    QStringList lines() const {
        return window.findChild<QPlainTextEdit*>("trafficView")
            ->toPlainText()
            .split('\n', Qt::SkipEmptyParts);
    }
    void click(const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    }

    ScriptedPrompter prompter;
    TrafficLog log;
    TrafficLogWindow window{&log};
    qint64 next = 1000;
};

TEST_F(TrafficLogWindowTest, ShowsEntriesLiveWithVerdictAndExceptionCode) {
    record(1, Verdict::Exception);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].contains("接收  01 83 02  [exception 02]")) << lines()[0].toStdString();
    EXPECT_TRUE(lines()[0].trimmed().startsWith("1.000"));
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

TEST_F(TrafficLogWindowTest, SavesTheWholeLogAsCsv) {
    QTemporaryDir dir;
    const QString path = dir.filePath("traffic.csv");
    window.setPathChooser([&](QWidget*) { return path; });
    record(2, Verdict::Exception);
    click("cmdSave");
    QFile file(path);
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
