// The test report of a simulated session: module, operator, test point, readings with their
// marks, the commands with their outcomes and the counts, as PDF and as JSON.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "panels/power/meter3p3w_panel.h"
#include "panels/readings/readings_bar.h"
#include "panels/readings/test_report.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/scripted_file_dialogs.h"
#include "support/temp_settings.h"

namespace {

// The meter3p3w module's address, which the report's module block must carry.
constexpr std::uint8_t kReportAddress = 6;

// Fixture for reports from a three-phase meter panel. Temporary settings keep the remembered
// operator inside the test, and scripted dialogs stand in for the operator box and the file box.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench.addStillModule(kReportAddress, QStringLiteral("meter3p3w"));
        panel = new Meter3p3wPanel(bench.bench);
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
    // Content that does not parse gives an empty object, so the checks that follow fail on missing
    // keys.
    QJsonObject readJson(const QString& path) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    TempSettings settings;
    PanelBench bench;
    ScriptedFileDialogs files;
    QTemporaryDir dir;
    QPointer<PanelWindow> panel;
    int ticks = 0;
};

// The session runs one tick, then Option1, a 复位 command that succeeds, a second one that a silence
// defeats, then Option2, the automatic check, and two more ticks.
TEST_F(ReportTest, ASessionsReportHoldsReadingsMarksAndCommands) {
    runTicks(1);
    click(panel, QStringLiteral("Option1"));
    bench.run(1000);
    click(panel, QStringLiteral("Command8")); // 复位
    bench.run(1500);
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Command8"));
    bench.run(1500);
    click(panel, QStringLiteral("Option2"));
    click(panel, QStringLiteral("CheAutodata"));
    runTicks(2);

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // The report asks, in order, for the operator's name, then whether to open the PDF (Yes), then
    // for the file path.
    bench.prompter.inputNext(QStringLiteral("王工"));
    bench.prompter.answerNext(Prompter::Answer::Yes);
    files.chooseNext(pdf);
    click(panel, QStringLiteral("ComReport"));

    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    EXPECT_EQ(files.opened(), QStringList{pdf}) << "opened in the viewer when asked";

    // The JSON is written beside the PDF, under the same base name.
    const QJsonObject json = readJson(dir.filePath(QStringLiteral("report.json")));
    const QJsonObject module = json[QStringLiteral("module")].toObject();
    EXPECT_EQ(module[QStringLiteral("address")].toInt(), kReportAddress);
    EXPECT_EQ(module[QStringLiteral("panel")].toString(), Meter3p3wPanel::kTitle);
    EXPECT_FALSE(module[QStringLiteral("model")].toString().isEmpty());
    EXPECT_GE(module[QStringLiteral("ranges")].toArray().size(), 2);
    EXPECT_EQ(json[QStringLiteral("operator")].toString(), QStringLiteral("王工"));
    EXPECT_EQ(json[QStringLiteral("test_point")].toArray().size(), 3) << "U, I and phase points";

    const QJsonArray fields =
        json[QStringLiteral("readings")].toObject()[QStringLiteral("fields")].toArray();
    EXPECT_EQ(fields[0].toObject()[QStringLiteral("caption")].toString(),
              QStringLiteral("AB相电压"));
    int marked = 0;
    int measured = 0;
    QStringList inputs;
    for (const QJsonValue& f : fields) {
        const QString kind = f.toObject()[QStringLiteral("kind")].toString();
        measured += kind == QLatin1String("measurement") ? 1 : 0;
        if (kind == QLatin1String("input")) {
            inputs << f.toObject()[QStringLiteral("caption")].toString();
        }
        EXPECT_TRUE(f.toObject()[QStringLiteral("accepted")].toBool());
        marked += f.toObject()[QStringLiteral("passed")].isBool() ? 1 : 0;
    }
    EXPECT_GE(marked, 12);
    // The panel reports exactly 20 measurement fields. Every other field read in this loop is
    // either an input or of another kind.
    EXPECT_EQ(measured, 20);
    // The module's ranges are the inputs the readings were scaled with.
    QStringList ranges;
    for (const QJsonValue& range : module[QStringLiteral("ranges")].toArray()) {
        ranges << range.toObject()[QStringLiteral("caption")].toString();
    }
    // The ranges must match the input captions one for one, in the same order.
    EXPECT_EQ(ranges, inputs);

    const QJsonArray commands = json[QStringLiteral("commands")].toArray();
    // Only the two Command8 clicks are listed. The poll's reads and the option clicks are not.
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0].toObject()[QStringLiteral("caption")].toString(), QStringLiteral("复位"));
    EXPECT_EQ(commands[1].toObject()[QStringLiteral("outcome")].toString(),
              QStringLiteral("无应答"));

    QStringList counts;
    for (const QJsonValue& c : json[QStringLiteral("counts")].toArray()) {
        counts << c.toObject()[QStringLiteral("caption")].toString();
    }
    // The unanswered command makes a communication-error count appear among the counts.
    EXPECT_TRUE(counts.contains(QStringLiteral("通讯错误")));

    // The operator is remembered for the next report.
    EXPECT_EQ(ReadingsBar::rememberedOperator(), QStringLiteral("王工"));
}

// What a poppler tool prints about the PDF.
QString pdfTool(const char* tool, const QStringList& arguments) {
    // The result is empty if the tool cannot start or runs past 60 s, which then fails every
    // contains check that uses it.
    QProcess process;
    process.start(QLatin1String(tool), arguments);
    if (!process.waitForFinished(60'000)) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ReportTest, TheReportJudgesEachCheckedValueAndIsSignedOnNumberedPages) {
    // Full scale on every phase at 0° but phase B's voltage (399.2 V, outside its tolerance).
    sim::Module* module = bench.bus.module(kReportAddress);
    // All of registers 0..11 are set to 10000, and then register 1 is set to 9980. The comment
    // above puts that at 399.2 V, an error of -0.8 against the expected 400.
    for (std::uint16_t reg = 0; reg < 12; ++reg) {
        module->setReg(reg, 10000);
    }
    module->setReg(1, 9980);
    // Registers 12 and 14 are set to 10000, 13 to 0, and 15 to 5000.
    for (const auto& [reg, value] : {std::pair{12, 10000}, {13, 0}, {14, 10000}, {15, 5000}}) {
        module->setReg(static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(value));
    }
    // The serial number and the bench name given here come back in the JSON as module.serial and
    // bench.
    qobject_cast<ReadingsBar*>(panel->bar())
        ->setRunInfo(QStringLiteral("SN-7788"), QStringLiteral("三号台"));
    click(panel, QStringLiteral("CheAutodata"));
    runTicks(2);

    const QString pdf = dir.filePath(QStringLiteral("signed.pdf"));
    bench.prompter.inputNext(QStringLiteral("王工"));
    // No: the PDF is written but not opened, unlike in the first test.
    bench.prompter.answerNext(Prompter::Answer::No);
    files.chooseNext(pdf);
    click(panel, QStringLiteral("ComReport"));

    const QJsonObject json = readJson(dir.filePath(QStringLiteral("signed.json")));
    EXPECT_EQ(json[QStringLiteral("verdict")].toString(), QStringLiteral("不合格"));
    EXPECT_EQ(json[QStringLiteral("bench")].toString(), QStringLiteral("三号台"));
    EXPECT_FALSE(json[QStringLiteral("program_version")].toString().isEmpty());
    EXPECT_EQ(json[QStringLiteral("module")].toObject()[QStringLiteral("serial")].toString(),
              QStringLiteral("SN-7788"));
    QJsonObject phaseB;
    // The check for Text3(1) is picked out. If none existed, phaseB would stay empty and every
    // check below would fail.
    for (const QJsonValue& c : json[QStringLiteral("checks")].toArray()) {
        if (c.toObject()[QStringLiteral("control")].toString() == QStringLiteral("Text3(1)")) {
            phaseB = c.toObject();
        }
    }
    EXPECT_EQ(phaseB[QStringLiteral("point")].toString(), QStringLiteral("电压 100%"));
    // The error of -0.8 lies outside the ±0.64 tolerance that the PDF shows, so this check fails
    // and the overall verdict becomes 不合格.
    EXPECT_EQ(phaseB[QStringLiteral("expected")].toDouble(), 400.0);
    EXPECT_GT(phaseB[QStringLiteral("tolerance")].toDouble(), 0.0);
    EXPECT_NEAR(phaseB[QStringLiteral("error")].toDouble(), -0.8, 1e-9);
    EXPECT_FALSE(phaseB[QStringLiteral("passed")].toBool());

    // The text as a reader's search finds it: pdftotext gives some characters as their radicals
    // (⻚ for 页) and leaves the digits of a Latin run such as "SN-7788" out, so the label is
    // read from the JSON above and the PDF is searched for what extracts alike everywhere.
    QString text = pdfTool("pdftotext", {pdf, QStringLiteral("-")})
                       .normalized(QString::NormalizationForm_KC)
                       .remove(QRegularExpression(QStringLiteral("\\s")))
                       .replace(QChar(0x2EDA), QChar(0x9875));
    for (const char* shown :
         {"总判定:不合格", "三号台", "操作员签字", "质检员签字", "-0.8", "电压100%", "±0.64"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    }
    // The footer pattern finds page 1 and its total. The last page must then read "第N页共N页" with
    // that same N.
    const QRegularExpression pages(QStringLiteral("第1页共(\\d+)页"));
    const QRegularExpressionMatch first = pages.match(text);
    ASSERT_TRUE(first.hasMatch()) << text.toStdString();
    const int count = first.captured(1).toInt();
    EXPECT_GE(count, 2) << "the readings and the signature run onto a second page";
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%1页").arg(count)));
    // The Simplified Chinese forms, never another region's.
    const QString fonts = pdfTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("CJKsc"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("CJKjp"))) << fonts.toStdString();
}

// With no input scripted, the operator box is cancelled and no file dialog opens. With no path
// scripted, the file dialog is cancelled.
TEST_F(ReportTest, CancellingTheOperatorOrTheFileWritesNothing) {
    runTicks(1);
    click(panel, QStringLiteral("ComReport")); // the operator box cancelled
    EXPECT_TRUE(files.requests().isEmpty());
    bench.prompter.inputNext(QStringLiteral("李工"));
    click(panel, QStringLiteral("ComReport")); // the file dialog cancelled
    EXPECT_EQ(files.requests().size(), 1);
    // The directory staying empty shows that neither the PDF nor the JSON was written.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A path in a missing folder makes the write fail, which is reported in a prompt, and no viewer is
// opened.
TEST_F(ReportTest, AReportThatCannotBeWrittenSaysSo) {
    runTicks(1);
    bench.prompter.inputNext(QStringLiteral("李工"));
    files.chooseNext(dir.filePath(QStringLiteral("missing/report.pdf")));
    click(panel, QStringLiteral("ComReport"));
    ASSERT_FALSE(bench.prompter.prompts().isEmpty());
    EXPECT_TRUE(bench.prompter.prompts().back().text.contains(QStringLiteral("写入失败")));
    EXPECT_TRUE(files.opened().isEmpty());
}

} // namespace
