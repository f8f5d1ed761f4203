// The readings a panel's poll yields apart from its window, and how its commands end.
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/ac/ac24_panel.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "panels/power/meter3p3w_panel.h"
#include "readings_panel.h"
#include "sim/module.h"
#include "support/panel_bench.h"

namespace {

// The readings panel's address, which every reading taken from it must report back as r.address.
constexpr std::uint8_t kAddress = kReadingsAddress;

// Fixture for what a panel's poll reports. SetUp places a still generic module at the readings
// address and loads the register values the expectations below rely on. watch() collects every
// polled tick and every finished command. TearDown closes whatever panel is still open.
class PollReadingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // addStillModule hands back the simulated module, so a test can change its registers
        // between ticks, as the failed-block test does.
        module = bench.addStillModule(kAddress, QStringLiteral("generic"));
        setReadingsRegisters(*module);
        // Each tick is stamped with the bench's current model; the first test checks it as
        // r.model.
        bench.state.CurrentModel = QStringLiteral("TEST01");
    }
    void TearDown() override {
        // panel is a QPointer, so this check skips a window that is already gone, such as one the
        // catalog test closed itself.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Call this before running the bench, or the first tick is lost. It also sets panel, which
    // click() and TearDown act on. The catalog test calls it again for each window, and each call
    // connects only that window.
    void watch(PanelWindow* p) {
        panel = p;
        // Each tick's readings are pushed into ticks in arrival order, so front() is the first
        // poll and back() the latest.
        QObject::connect(p, &PanelWindow::polled,
                         [this](const PollReadings& r) { ticks.push_back(r); });
        QObject::connect(p, &PanelWindow::commandDone,
                         [this](const CommandOutcome& o) { commands.push_back(o); });
    }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<PanelWindow> panel;
    std::vector<PollReadings> ticks;
    std::vector<CommandOutcome> commands;
};

// The fields follow the window's order, not register order: the grid lists Text3(2) (register 1,
// value 22) before Text3(1) (register 0, value 11). The captions drop the label's trailing colon
// ("第二路:" becomes "第二路", "电流：" becomes "电流").
TEST_F(PollReadingsTest, EveryFieldWithCaptionUnitTextInTheOrderOfTheWindow) {
    watch(new ReadingsPanel(bench.bench));
    // runUntil returns false if no tick arrives within the timeout, and the ASSERT stops the test
    // there.
    ASSERT_TRUE(bench.runUntil([&] { return !ticks.empty(); }, 1000));
    const PollReadings& r = ticks.front();
    EXPECT_EQ(r.address, kAddress);
    EXPECT_EQ(r.model, QStringLiteral("TEST01"));
    EXPECT_EQ(r.panelName, QStringLiteral("ReadingsPanel"));
    EXPECT_EQ(r.panelTitle, QStringLiteral("读数面板"));
    // Two fields come from the first block, one from the scaled current, and one from the range
    // box, which is reported as an Input.
    ASSERT_EQ(r.fields.size(), 4u);
    // Register 0x10 holds 10000 and Text3(3) reads 5, the value the range box Text1 shows. The box
    // keeps its unit "A" from the label beside it.
    const struct {
        const char* control;
        ReadingKind kind;
        QString caption;
        QString unit;
        QString text;
    } expected[] = {
        {"Text3(2)", ReadingKind::Measurement, QStringLiteral("第二路"), {}, QStringLiteral("22")},
        {"Text3(1)", ReadingKind::Measurement, QStringLiteral("第一路"), {}, QStringLiteral("11")},
        {"Text3(3)", ReadingKind::Measurement, QStringLiteral("电流"), QStringLiteral("A"),
         QStringLiteral("5")},
        // The range the current was scaled with.
        {"Text1", ReadingKind::Input, QStringLiteral("量程"), QStringLiteral("A"),
         QStringLiteral("5")},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FieldReading& f = r.fields[i];
        EXPECT_EQ(f.control, QLatin1String(expected[i].control));
        EXPECT_EQ(f.kind, expected[i].kind) << f.control.toStdString();
        EXPECT_EQ(f.caption, expected[i].caption);
        EXPECT_EQ(f.unit, expected[i].unit);
        EXPECT_EQ(f.text, expected[i].text) << "the text the box shows";
        EXPECT_TRUE(f.accepted);
        EXPECT_FALSE(f.passed.has_value()) << "no automatic check on this panel";
    }
    // heading() joins the caption and the unit as "caption (unit)", and value() parses the shown
    // "5" as 5.0.
    EXPECT_EQ(r.fields[2].heading(), QStringLiteral("电流 (A)"));
    EXPECT_EQ(r.fields[2].value(), 5.0);
}

TEST_F(PollReadingsTest, AFailedBlockMarksItsFieldsAndKeepsTheOldTexts) {
    watch(new ReadingsPanel(bench.bench));
    // Wait for exactly one tick, so the queued fault falls on the second poll rather than on the
    // first.
    ASSERT_TRUE(bench.runUntil([&] { return ticks.size() == 1; }, 1000));
    // The silent exchange is the second tick's first-block read, as the accepted flags below show.
    bench.bus.queueFault(sim::FaultKind::Silence);
    // Register 0 changes while its read fails, so a Text3(1) still showing 11 proves the box kept
    // its old text instead of taking the new 99.
    module->setReg(0x0000, 99);
    // This wait is longer than 1000 because the silent exchange must first time out.
    ASSERT_TRUE(bench.runUntil([&] { return ticks.size() == 2; }, 3000));
    const PollReadings& r = ticks.back();
    EXPECT_FALSE(r.allAccepted());
    EXPECT_FALSE(r.field(QStringLiteral("Text3(1)"))->accepted);
    EXPECT_EQ(r.field(QStringLiteral("Text3(1)"))->text, QStringLiteral("11"));
    // The first block is defined with OnFail::Continue, so its failure does not stop the read of
    // the second block at 0x10.
    EXPECT_TRUE(r.field(QStringLiteral("Text3(3)"))->accepted) << "the second block went on";
    EXPECT_TRUE(r.field(QStringLiteral("Text1"))->accepted) << "a range is in force all the same";
}

// value() takes the number the text begins with. "126超标" gives 126, and the exponent form "5E-05"
// is read too. Text that does not start with a number, such as "断线", or an empty text gives
// nullopt.
TEST_F(PollReadingsTest, FieldValueIsTheNumberTheTextStartsWith) {
    const std::pair<QString, std::optional<double>> cases[] = {
        {QStringLiteral("+0.5000"), 0.5},       {QStringLiteral("126超标"), 126.0},
        {QStringLiteral("-12.34"), -12.34},     {QStringLiteral("5E-05"), 5e-05},
        {QStringLiteral("断线"), std::nullopt}, {QString(), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        // A default FieldReading with only its text set is enough to show that value() depends on
        // the text alone.
        FieldReading f;
        f.text = text;
        EXPECT_EQ(f.value(), value) << text.toStdString();
    }
}

// An ac24 module sits at address 5, and selectModule points the new panel at it rather than at the
// readings module.
TEST_F(PollReadingsTest, RealPanelsCaptionTheirBoxesAsTheWindowDoes) {
    bench.addStillModule(5, QStringLiteral("ac24"));
    bench.selectModule(5);
    watch(new Ac24Panel(bench.bench));
    ASSERT_TRUE(bench.runUntil([&] { return !ticks.empty(); }, 1000));
    const PollReadings& r = ticks.front();
    // There are 24 channel boxes as measurements, plus the two range boxes as inputs.
    ASSERT_EQ(r.ofKind(ReadingKind::Measurement).size(), 24u);
    ASSERT_EQ(r.ofKind(ReadingKind::Input).size(), 2u) << "the two group ranges";
    // The first field is channel 1. Its unit is the combined "V/A", not a single unit.
    EXPECT_EQ(r.fields[0].caption, QStringLiteral("1路"));
    EXPECT_EQ(r.fields[0].control, QStringLiteral("Text3(1)"));
    EXPECT_EQ(r.fields[0].unit, QStringLiteral("V/A"));
    EXPECT_EQ(r.fields[23].caption, QStringLiteral("24路"));
}

// Every reading is captioned, and every number carries its unit or is declared without one.
TEST_F(PollReadingsTest, EveryPanelCaptionsEveryReadingAndGivesItsUnit) {
    // A sample of each kind, as the panels show the value ("" where it has none on purpose).
    const struct {
        const char* panel;
        const char* control;
        QString unit;
    } kinds[] = {
        {"Meter3pPanel", "Text3(6)", QStringLiteral("Hz")},
        {"Meter3pPanel", "Text3(13)", QStringLiteral("W")},
        {"Meter3pPanel", "Text3(14)", QStringLiteral("var")},
        {"Meter3pPanel", "Text3(15)", {}},
        {"Meter3pPanel", "Text3(16)", QStringLiteral("kWh")},
        {"Meter3pPanel", "Text3(17)", QStringLiteral("kvarh")},
        {"AcHarmonic6Panel", "Text3(25)", QStringLiteral("VA")},
        {"Ac16Panel", "Text3(36)", QStringLiteral("var")},
        {"Ac16Panel", "Text3(44)", QStringLiteral("kWh")},
        {"Power12APanel", "Text3(62)", QStringLiteral("kvarh")},
        {"RtdPanel", "Text3(1)", QStringLiteral("°C")},
        {"ResistancePanel", "Text3(1)", QStringLiteral("Ω")},
        {"BatteryMonitorPanel", "Text3(5)", QStringLiteral("V")},
    };
    // sampled counts every match against the kinds table. Since each (panel, control) pair appears
    // there once, the final total equals the table's size only when the matches add up to that
    // count.
    int sampled = 0;
    // Every catalog entry builds its window on the same bench. A null result from qobject_cast
    // means the entry made something that is not a PanelWindow.
    for (const PanelEntry& entry : panelCatalog()) {
        auto* opened = qobject_cast<PanelWindow*>(entry.make(bench.bench));
        ASSERT_NE(opened, nullptr) << entry.name.toStdString();
        // ticks is cleared for each panel, so that ticks.front() below is this panel's own first
        // tick.
        ticks.clear();
        watch(opened);
        // The wait is long because every catalog panel must deliver its first full tick within it.
        ASSERT_TRUE(bench.runUntil([&] { return !ticks.empty(); }, 10000))
            << entry.name.toStdString();
        const PollReadings& r = ticks.front();
        EXPECT_FALSE(r.fields.empty()) << entry.name.toStdString();
        QStringList controls;
        for (const FieldReading& f : r.fields) {
            const std::string where = entry.name.toStdString() + " " + f.control.toStdString() +
                                      " " + f.caption.toStdString();
            EXPECT_FALSE(f.caption.isEmpty()) << where;
            // controls gathers the control names seen in this tick, which catches a box reported
            // twice.
            EXPECT_FALSE(controls.contains(f.control)) << where;
            controls << f.control;
            // The unit rule applies only to fields whose text starts with a number. An empty unit
            // must then be flagged unitless, and a unit must not be.
            if (f.value()) {
                EXPECT_EQ(f.unit.isEmpty(), f.unitless)
                    << where << " shows " << f.text.toStdString();
            }
            for (const auto& kind : kinds) {
                if (entry.name == QLatin1String(kind.panel) &&
                    f.control == QLatin1String(kind.control)) {
                    EXPECT_EQ(f.unit, kind.unit) << where;
                    EXPECT_EQ(f.unitless, kind.unit.isEmpty()) << where;
                    ++sampled;
                }
            }
        }
        // Each window is closed before the next entry builds its own.
        PanelBench::closePanel(panel);
    }
    EXPECT_EQ(sampled, static_cast<int>(std::size(kinds)));
}

// A meter3p3w module is placed at address 6 and selected for the panel.
TEST_F(PollReadingsTest, TheAutomaticCheckMarksWhatItJudged) {
    bench.addStillModule(6, QStringLiteral("meter3p3w"));
    bench.selectModule(6);
    watch(new Meter3p3wPanel(bench.bench));
    ASSERT_TRUE(bench.runUntil([&] { return !ticks.empty(); }, 1000));
    // Until CheAutodata is ticked, no field carries a verdict.
    EXPECT_FALSE(ticks.back().fields.front().passed.has_value());
    click(panel, QStringLiteral("CheAutodata"));
    // The count is taken after the click, so the wait ends on a tick polled with the check on.
    const std::size_t before = ticks.size();
    ASSERT_TRUE(bench.runUntil([&] { return ticks.size() > before; }, 1000));
    const PollReadings& r = ticks.back();
    int judged = 0;
    for (const FieldReading& f : r.fields) {
        if (f.passed) {
            ++judged;
            // A judged field passes exactly when its text holds neither marker. A field with no
            // verdict is skipped, not counted.
            EXPECT_EQ(*f.passed, !f.text.contains(QStringLiteral("超标")) &&
                                     !f.text.contains(QStringLiteral("不正常")))
                << f.caption.toStdString() << " " << f.text.toStdString();
        }
    }
    EXPECT_GE(judged, 12) << "voltages, currents, phase and total powers, factor, frequency";
    // On this panel Text3(15) is the frequency, in Hz. On Meter3pPanel the same control has no
    // unit, according to the kinds table.
    EXPECT_EQ(r.field(QStringLiteral("Text3(15)"))->unit, QStringLiteral("Hz"));
}

// The poll's own reads emit no commandDone. A button's write does, and the outcome line starts
// with the button's caption "写参数".
TEST_F(PollReadingsTest, CommandsCarryTheCaptionOfTheirButtonAndTheirOutcome) {
    watch(new ReadingsPanel(bench.bench));
    click(panel, QStringLiteral("Option1"));
    bench.run(1000);
    ASSERT_TRUE(commands.empty()) << "the poll's reads are no commands";
    click(panel, QStringLiteral("Command8"));
    bench.run(1000);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].line(), QStringLiteral("写参数: 成功"));
    // The silence makes the next exchange, the second write, go unanswered, so its outcome reads
    // "无应答".
    bench.bus.queueFault(sim::FaultKind::Silence);
    click(panel, QStringLiteral("Command8"));
    bench.run(2000);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].line(), QStringLiteral("写参数: 无应答"));
}

// This test drives CommandOutcome::of straight from an invented request and result, with no panel
// or bus involved.
TEST(CommandOutcomeTest, OutcomeTexts) {
    const QByteArray write = modbus::writeRegister(1, 0x0020, 7);
    const QByteArray vendor = modbus::vendor(1, 0x0A, 1, 2, 3);
    struct Case {
        QByteArray request;
        int awaited;
        Verdict verdict;
        int received;
        int code;
        QString result;
    } cases[] = {
        {write, 8, Verdict::Accepted, 8, 0, QStringLiteral("成功")},
        {write, 8, Verdict::Timeout, 0, 0, QStringLiteral("无应答")},
        {write, 8, Verdict::WrongLength, 5, 0, QStringLiteral("应答不完整 (5/8 字节)")},
        {write, 8, Verdict::Exception, 5, 2, QStringLiteral("异常 (02 非法数据地址)")},
        {write, 8, Verdict::BadCrc, 8, 0, QStringLiteral("应答校验错误")},
        {write, 8, Verdict::NotSent, 0, 0, QStringLiteral("已发送")},
        {write, 8, Verdict::PortFailure, 0, 0, QStringLiteral("串口故障")},
        // Vendor replies pass on any length; a short one is still called incomplete.
        {vendor, 38, Verdict::Accepted, 20, 0, QStringLiteral("应答不完整 (20/38 字节)")},
        {vendor, 38, Verdict::Accepted, 38, 0, QStringLiteral("成功")},
    };
    for (const Case& c : cases) {
        ExchangeRequest request;
        request.frame = c.request;
        request.awaited = c.awaited;
        ExchangeResult result;
        result.verdict = c.verdict;
        result.exceptionCode = c.code;
        // The fake reply is the request's first two bytes (address and function code) padded with
        // zeros up to received. For example, received 5 gives 2 + 3 zero bytes.
        result.reply = c.request.left(2) + QByteArray(std::max(0, c.received - 2), '\0');
        if (c.verdict == Verdict::Exception) {
            // An exception reply sets the high bit of the function byte, as Modbus does. With code
            // 2 the result reads "02 非法数据地址".
            result.reply[1] = static_cast<char>(result.reply[1] | 0x80);
        }
        // The truncate matters only when received is below 2: a received of 0 leaves an empty
        // reply.
        result.reply.truncate(c.received);
        EXPECT_EQ(CommandOutcome::of(QStringLiteral("命令"), request, result).result(), c.result)
            << c.result.toStdString();
    }
}

} // namespace
