// The 生产测试 window: a plan chosen, a serial typed, 开始, the module's panel beside it, the
// step list and the judged readings filled as the run goes, and the verdict at the end.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "panels/framework/window/panel_window.h"
#include "records/record_writer.h"
#include "records/sql_record_store.h"
#include "runs/plan_runner.h"
#include "runs/station_window.h"
#include "shell/model_table.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// A shipped plan's full path inside QX_PLANS_DIR.
QString planPath(const char* name) {
    return QStringLiteral(QX_PLANS_DIR "/") + QLatin1String(name);
}

// Each test gets a station window on a bench holding a power7 module at address 7, with records
// going to a SQLite file in a temporary folder. The destructor body closes the window before any
// member is destroyed, so the window goes before the bench and writer it was given.
class StationTest : public ::testing::Test {
protected:
    StationTest() {
        setup.local.path = dir.filePath(QStringLiteral("records.sqlite"));
        writer = std::make_unique<records::RecordWriter>(setup);
        bench.addModule(7, QStringLiteral("power7"));
        window = new runs::StationWindow(bench.bench, &panelForModel);
        window->useRecords(writer.get());
        window->show();
    }
    ~StationTest() override { PanelBench::closePanel(window); }

    // Runs the module through, as the Enter of a label scanner does; its end.
    std::optional<runs::RunEnd> runModule(const char* plan, const QString& serial) {
        // The chosen plan and the typed serial must both be in place before the Return key press
        // starts the run.
        window->choosePlan(planPath(plan));
        auto* serialBox = child<QLineEdit>(window, QStringLiteral("TxtSerial"));
        serialBox->setText(serial);
        std::optional<runs::RunEnd> end;
        // The lambda captures the local `end` by reference, so the connection is dropped before
        // returning, and a later moduleFinished can never write to a dead variable.
        const auto connection = QObject::connect(window, &runs::StationWindow::moduleFinished,
                                                 window, [&](runs::RunEnd e) { end = e; });
        QTest::keyClick(serialBox, Qt::Key_Return);
        // Gives the run up to 120000, checking every 5. A run that never ends makes this return
        // nullopt, which fails the caller's ASSERT_EQ.
        bench.runUntil([&] { return end.has_value(); }, 120'000, 5);
        QObject::disconnect(connection);
        return end;
    }

    // Reads column 1 of the top-level rows only, so steps nested inside a repeat are not part of
    // the list.
    QStringList stepResults() const {
        QStringList results;
        auto* steps = child<QTreeWidget>(window, QStringLiteral("LstSteps"));
        for (int i = 0; i < steps->topLevelItemCount(); ++i) {
            results << steps->topLevelItem(i)->text(1);
        }
        return results;
    }

    QTemporaryDir dir;
    records::StoreSetup setup;
    std::unique_ptr<records::RecordWriter> writer;
    PanelBench bench;
    runs::StationWindow* window = nullptr;
};

} // namespace

// The operator typed here must end up in every stored run, and the address field chooses the
// module at 7.
TEST_F(StationTest, APassingModuleShowsItsStepsReadingsAndPassAndTheNextStartsWithEnter) {
    child<QLineEdit>(window, QStringLiteral("TxtAddress"))->setText(QStringLiteral("7"));
    child<QLineEdit>(window, QStringLiteral("TxtOperator"))->setText(QStringLiteral("王工"));
    ASSERT_EQ(runModule("power7.json", QStringLiteral("SN-0042")), runs::RunEnd::Passed);
    EXPECT_EQ(textOf(window, QStringLiteral("LabVerdict")), QStringLiteral("PASS"));
    const QStringList results = stepResults();
    // power7.json shows 9 top-level steps, all passed, and 8 judged readings in the table.
    EXPECT_EQ(results.size(), 9);
    EXPECT_EQ(results.count(QStringLiteral("合格")), 9) << results.join(u',').toStdString();
    EXPECT_EQ(child<QTableWidget>(window, QStringLiteral("TabReadings"))->rowCount(), 8);
    // The module's panel stays in view beside the window.
    ASSERT_NE(window->panel(), nullptr);
    EXPECT_TRUE(window->panel()->isVisible());
    EXPECT_EQ(window->panel()->definition().name, QStringLiteral("Power7Panel"));
    // Ready for the next label.
    EXPECT_TRUE(textOf(window, QStringLiteral("TxtSerial")).isEmpty());
    // After a run the serial box is emptied and the start button is relabelled, so the next
    // scanned label starts the next module.
    EXPECT_EQ(textOf(window, QStringLiteral("CmdStart")), QStringLiteral("下一个 (Enter)"));

    // A QPointer to the first module's panel goes null once that panel is deleted, which is what
    // the check after the second run relies on.
    const QPointer<PanelWindow> first = window->panel();
    ASSERT_EQ(runModule("power7_fails.json", QStringLiteral("SN-0043")), runs::RunEnd::Failed);
    EXPECT_EQ(textOf(window, QStringLiteral("LabVerdict")), QStringLiteral("FAIL"));
    // In the failing plan the third step fails and the fourth shows "—", since the run ended
    // before it gave a result.
    EXPECT_EQ(stepResults(), (QStringList{"合格", "合格", "不合格", "—"}));
    EXPECT_TRUE(first.isNull()); // a fresh panel for each module

    ASSERT_TRUE(writer->waitWritten(30'000, records::RecordWriter::Reach::Local));
    records::SqlRecordStore store(setup.local);
    // A default-constructed query must list exactly the two runs of this test, because the records
    // file is new for each fixture.
    const auto runs = store.runs({});
    ASSERT_TRUE(runs.has_value());
    ASSERT_EQ(runs->size(), 2u);
    QStringList serials;
    for (const records::RunHeader& run : *runs) {
        serials << run.serial + u'=' + records::verdictKey(run.verdict);
        EXPECT_EQ(run.operatorName, QStringLiteral("王工")) << "each run names who tested it";
    }
    // Sorted before comparing, so the test does not depend on the order in which the store lists
    // runs.
    serials.sort();
    EXPECT_EQ(serials, (QStringList{"SN-0042=pass", "SN-0043=fail"}));
}

TEST_F(StationTest, TheOperatorsAbortShowsAbortedAndABadPlanSendsNothing) {
    child<QLineEdit>(window, QStringLiteral("TxtAddress"))->setText(QStringLiteral("7"));
    // The next prompt the run raises is answered Cancel, which must end the run as Aborted, with
    // its first step marked 中止.
    bench.prompter.answerNext(Prompter::Answer::Cancel);
    ASSERT_EQ(runModule("power7.json", QStringLiteral("SN-1")), runs::RunEnd::Aborted);
    EXPECT_EQ(textOf(window, QStringLiteral("LabVerdict")), QStringLiteral("中止"));
    EXPECT_EQ(stepResults().front(), QStringLiteral("中止"));

    QTemporaryDir plans;
    const QString bad = plans.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The plan parses, but its command control "nosuch" exists on no panel, so the check refuses
    // it at step 1.
    file.write(R"J({"schema": 1, "name": "b", "version": "1", "models": ["755678"],
                  "steps": [{"kind": "command", "name": "校正", "control": "nosuch"}]})J");
    file.close();
    // The aborted module's panel polls on until the next module starts or it is closed.
    PanelBench::closePanel(window->panel());
    bench.prompter.clear();
    bench.run(1000);
    bench.clearFrames();
    window->choosePlan(bad);
    // This start is a click on CmdStart rather than Enter in the serial box, and it must refuse in
    // the same way.
    click(window, QStringLiteral("CmdStart"));
    bench.run(1000);
    const QString said = textOf(window, QStringLiteral("LabStatus"));
    EXPECT_TRUE(said.startsWith(QStringLiteral("step 1 \"校正\": \"control\" nosuch")))
        << said.toStdString();
    // After the clear, exactly one prompt is recorded: the one raised by the refused plan.
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(bench.framesReceived().isEmpty());
}
