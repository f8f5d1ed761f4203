// The display kits on small panels of their own against a simulated module: fields shown
// through maps, failure marks, a block that awaits more than it accepts, the automatic check by
// quantity, the coefficient kit's frame forms and an address box.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/check/auto_check_rules.h"
#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/window/address_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "sim/module.h"
#include "support/panel_bench.h"
#include "support/read_block.h"

namespace {

// Each fixture test puts a still simulated module at kKitsAddress and builds one KitPanel through
// make. The panel's build callback adds fields, blocks and extra widgets before the panel opens.
// The test sets registers on the module, runs the bench for some milliseconds, then reads box
// texts, red marks, counters and sent frames. Removing the module from the bus makes later reads
// fail, and adding it again lets them recover. The plain TEST cases call the decoding and check
// helpers directly, with no panel. The coefficient and address tests expect this address to lead
// every frame.
constexpr std::uint8_t kKitsAddress = 4;

// Names the i-th of the eight value boxes; the coefficient tests type into "Text3(0)" for the box
// that the kit was given as box(0).
QString box(int i) {
    return widgets::indexed(QStringLiteral("Text3"), i);
}

// A panel with eight value boxes, two range boxes, a combo, a check box and the summary box;
// `build` declares the rest.
class KitPanel : public PanelWindow {
public:
    // The fixed widgets are added first and build runs after them. open() comes last, so every
    // block and widget that build adds, and any box it ticks, is in place before the panel first
    // polls.
    KitPanel(Workbench& bench, PanelDefinition definition,
             const std::function<void(KitPanel&)>& build = {})
        : PanelWindow(bench, std::move(definition)) {
        auto* page = pageLayout();
        for (int i = 0; i < 8; ++i) {
            page->addWidget(widgets::lineEdit(this, box(i)));
        }
        // Text1 starts at 10 and Text2 at 5. Range-scaled fields read them: a raw 5000 shows as 5
        // against Text1 and 2.5 against Text2.
        page->addWidget(widgets::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("10")));
        page->addWidget(widgets::lineEdit(this, QStringLiteral("Text2"), QStringLiteral("5")));
        page->addWidget(widgets::lineEdit(this, QStringLiteral("Text5")));
        page->addWidget(widgets::label(this, QStringLiteral("Label3(5)"), QString()));
        // comboScale matches these entry texts exactly. The field-map test gives a scale for the
        // first and third entries only, so "2=1Hz" names none.
        page->addWidget(widgets::combo(
            this, QStringLiteral("Combo4"),
            {QStringLiteral("0=0.01Hz"), QStringLiteral("2=1Hz"), QStringLiteral("3=10Hz")}));
        page->addWidget(widgets::check(this, QStringLiteral("Check2"), QStringLiteral("分组")));
        page->addWidget(debugFrame());
        if (build) {
            build(*this);
        }
        open();
    }
    using PanelWindow::addBlock;
    using PanelWindow::autoCheckBox;
    using PanelWindow::pageLayout;
    using PanelWindow::pointListFrames;
};

// reg is the 1-based position of the register within its block, so reg 1 of testBlock(0x0000, 5)
// reads register 0x0000. shown turns the decoded value into the box text.
Field mapped(int reg, RegisterForm form, const QString& target, fieldmap::Shown shown) {
    Field f;
    f.reg = reg;
    f.form = form;
    f.box = target;
    f.shown = std::move(shown);
    return f;
}

// Unsigned, with no map and no scale: a register holding 11 shows as "11". Tests set scale and
// range on the returned copy afterwards.
Field plain(int reg, const QString& target) {
    Field f;
    f.reg = reg;
    f.form = RegisterForm::Unsigned;
    f.box = target;
    return f;
}

// Every test passes no blocks here and adds them through addBlock in build instead. Comfzjz is the
// button the coefficient tests click to send.
PanelDefinition definition(std::vector<ReadBlock> blocks) {
    PanelDefinition d;
    d.name = QStringLiteral("KitPanel");
    d.title = QStringLiteral("kits");
    d.commandBox = true;
    d.debugControls = {QStringLiteral("Comfzjz")};
    d.blocks = std::move(blocks);
    return d;
}

// SetUp places the module before any panel exists, so the first poll already finds it. A test that
// removes the module has to add it back with addStillModule and repoint module.
class DisplayKitsTest : public ::testing::Test {
protected:
    void SetUp() override { module = bench.addStillModule(kKitsAddress, QStringLiteral("generic")); }
    void TearDown() override {
        // panel is a QPointer, which reads as null once the widget is destroyed, so a panel that
        // is already gone is not closed again.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    // Each test calls make once; TearDown closes only the panel stored here.
    KitPanel* make(std::vector<ReadBlock> blocks,
                   const std::function<void(KitPanel&)>& build = {}) {
        panel = new KitPanel(bench.bench, definition(std::move(blocks)), build);
        return panel;
    }
    QString text(int i) const { return textOf(panel, box(i)); }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<KitPanel> panel;
};

// ---- field maps

TEST_F(DisplayKitsTest, CodesShowTheirWordsAndControlsChooseScaleAndRange) {
    module->setReg(0x0000, 0x0101); // low byte 1
    module->setReg(0x0001, 7);
    module->setReg(0x0002, 1234);
    module->setReg(0x0003, 5000);
    module->setReg(0x0004, 5000);
    make({}, [](KitPanel& p) {
        ReadBlock b = testBlock(0x0000, 5);
        const QList<std::pair<qint64, QString>> sequence = {{1, QStringLiteral("正序")},
                                                            {2, QStringLiteral("错序")}};
        // The 0xFF mask leaves 1 from 0x0101, and 1 is a key of sequence. Field 2 has no mask, and
        // 7 matches no key, so it shows the fallback text.
        b.fields.push_back(mapped(1, RegisterForm::Unsigned, box(0),
                                  fieldmap::codeText(sequence, QStringLiteral("无信号"), 0xFF)));
        b.fields.push_back(mapped(2, RegisterForm::Unsigned, box(1),
                                  fieldmap::codeText(sequence, QStringLiteral("无信号"))));
        // Combo4 starts at index 0, "0=0.01Hz", so 1234 is divided by 100 to 12.34. At index 2,
        // "3=10Hz", it is multiplied by 10 to 12340.
        b.fields.push_back(
            mapped(3, RegisterForm::MagnitudeOnly, box(2),
                   fieldmap::comboScale(&p, QStringLiteral("Combo4"),
                                        {{QStringLiteral("0=0.01Hz"), Scale::divideBy(100)},
                                         {QStringLiteral("3=10Hz"), Scale::multiplyBy(10)}})));
        // Channel 4 reads Text1 unless Check2 puts it on Text2.
        b.fields.push_back(mapped(
            4, RegisterForm::MagnitudeOnly, box(3),
            fieldmap::rangeFrom(&p,
                                fieldmap::groupBy(&p, QStringLiteral("Check2"),
                                                  QStringLiteral("Text1"), QStringLiteral("Text2")),
                                Scale::range())));
        p.addBlock(b);
    });
    // The expectations that follow need at least one full read of the block to finish within these
    // 250 ms.
    bench.run(250);
    EXPECT_EQ(text(0), QStringLiteral("正序"));
    EXPECT_EQ(text(1), QStringLiteral("无信号"));
    EXPECT_EQ(text(2), QStringLiteral("12.34"));
    EXPECT_EQ(text(3), QStringLiteral("5"));

    // The combo and Check2 change only how the next reply is shown; the registers do not change.
    child<QComboBox>(panel, QStringLiteral("Combo4"))->setCurrentIndex(2);
    click(panel, QStringLiteral("Check2"));
    bench.run(250);
    EXPECT_EQ(text(2), QStringLiteral("12340"));
    EXPECT_EQ(text(3), QStringLiteral("2.5"));

    // An entry the scale does not name leaves the box as it was.
    child<QComboBox>(panel, QStringLiteral("Combo4"))->setCurrentIndex(1);
    // The register changes to 99, so the unchanged 12340 shows that the box was not rewritten, not
    // just rewritten with an equal value.
    module->setReg(0x0002, 99);
    bench.run(250);
    EXPECT_EQ(text(2), QStringLiteral("12340"));
}

TEST(SettingEntries, ACodeShowsItsEntryAndOnlyAnEntryOrABareCodeGivesACode) {
    const QStringList entries = {QStringLiteral("2=1ksps"), QStringLiteral("0=100sps"),
                                 QStringLiteral("10=100ksps")};
    // The lookup compares the whole number before '='. Code 0 finds "0=100sps", not "10=100ksps",
    // and a code that no entry carries gives nullopt.
    const fieldmap::Shown shown = fieldmap::codeEntry(entries);
    EXPECT_EQ(shown({false, 10}), QStringLiteral("10=100ksps"));
    EXPECT_EQ(shown({false, 0}), QStringLiteral("0=100sps"));
    EXPECT_EQ(shown({false, 1}), std::nullopt) << "no entry: the combo stays as it is";

    // entryCode trims the text, then reads either a full entry or a bare number. It returns a code
    // only if some entry carries that code: "10" and " 0 " pass, "1" fails. "0=anything" gives 0
    // because only the part before '=' is compared.
    const std::pair<const char*, std::optional<int>> texts[] = {
        {"2=1ksps", 2}, {"10=100ksps", 10}, {"10", 10}, {" 0 ", 0},   {"1ksps", {}},
        {"1", {}},      {"正常时间", {}},   {"", {}},   {"-2=x", {}}, {"0=anything", 0},
    };
    for (const auto& [text, code] : texts) {
        EXPECT_EQ(fieldmap::entryCode(QString::fromUtf8(text), entries), code) << text;
    }
}

TEST(RangeClass, DivisorFallsTenfoldPerClass) {
    const struct {
        int range;
        std::optional<double> divisor16;
        std::optional<double> divisor32;
    } cases[] = {
        {-5, {}, {}},       {0, {}, {}},      {1, 10000, 100000}, {2, 10000, 100000},
        {6, 10000, 100000}, {7, 1000, 10000}, {65, 1000, 10000},  {66, 100, 1000},
        {655, 100, 1000},   {656, 10, 100},   {6553, 10, 100},    {6554, {}, {}},
        {32767, {}, {}},
    };
    // The class depends on range alone. Each step falls where range × 10000 / 10^k passes 65535: 6
    // × 10000 = 60000 but 7 × 10000 = 70000, 65 × 1000 = 65000 but 66 × 1000 = 66000, and so on.
    // The divisor is the second argument over 10^k, and ranges past 6553, or of 0 and below, get
    // none.
    for (const auto& c : cases) {
        EXPECT_EQ(fieldmap::rangeDivisor(c.range, 10000), c.divisor16) << c.range;
        EXPECT_EQ(fieldmap::rangeDivisor(c.range, 100000), c.divisor32) << c.range;
    }
    // The two results equal 5000 × 5 / 10000 and 5000 × 10 / 10000.
    EXPECT_DOUBLE_EQ(*fieldmap::rangeScaled(5000, 1, 5, 10000), 2.5); // the coefficient box
    EXPECT_DOUBLE_EQ(*fieldmap::rangeScaled(5000, 10, 5, 10000), 5);  // no coefficient
}

// ---- failure marks and the block that accepts less than it awaits

TEST_F(DisplayKitsTest, FailedBlocksMarkTheirBoxesAndTheStatusLabel) {
    module->setReg(0x0000, 11);
    module->setReg(0x0010, 22);
    make({}, [](KitPanel& p) {
        ReadBlock first = testBlock(0x0000, 1);
        first.fields.push_back(plain(1, box(0)));
        // Only the first block names the status label, and the two blocks carry the two marks
        // under test.
        first.failMark = FailMark::Blank;
        first.statusLabel = QStringLiteral("Label3(5)");
        first.onFail = OnFail::Continue;
        p.addBlock(first);
        ReadBlock second = testBlock(0x0010, 1);
        second.fields.push_back(plain(1, box(1)));
        second.failMark = FailMark::RedX;
        p.addBlock(second);
    });
    bench.run(250);
    EXPECT_EQ(text(0), QStringLiteral("11"));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label3(5)")), QStringLiteral("通讯正常!"));
    EXPECT_FALSE(isRed(panel, QStringLiteral("Label3(5)")));

    // With the module gone, every later read fails; 1000 ms leaves time for both blocks to be
    // tried and marked.
    bench.bus.remove(kKitsAddress);
    bench.run(1000);
    // Blank writes a single space, not an empty text.
    EXPECT_EQ(text(0), QStringLiteral(" "));
    EXPECT_EQ(text(1), QStringLiteral("X"));
    EXPECT_TRUE(isRed(panel, box(1)));
    EXPECT_EQ(textOf(panel, QStringLiteral("Label3(5)")), QStringLiteral("通讯错误!"));
    EXPECT_TRUE(isRed(panel, QStringLiteral("Label3(5)")));

    // A new module at the same address holds a changed value. The 33 proves that a fresh read took
    // place, and that read also clears the red mark.
    module = bench.addStillModule(kKitsAddress, QStringLiteral("generic"));
    module->setReg(0x0010, 33);
    bench.run(1000);
    EXPECT_EQ(text(1), QStringLiteral("33"));
    EXPECT_FALSE(isRed(panel, box(1)));
}

TEST_F(DisplayKitsTest, ABlockAwaitingMoreThanAReplyHoldsAcceptsTheCompleteReplyAtOnce) {
    module->setReg(0x0000, 0xFF38); // -200
    make({}, [](KitPanel& p) {
        // 24 registers give a reply of 3 header bytes, 48 data bytes and 2 CRC bytes, 53 in all.
        // That is short of the 58 awaited but past acceptFrom 29, and LengthTest::AtLeast lets it
        // through.
        ReadBlock b = testBlock(0x0000, 24);
        b.awaited = 58;
        b.acceptFrom = 29;
        b.test = LengthTest::AtLeast;
        b.timeoutMs = 5000;
        b.fields.push_back(plain(1, box(0)));
        b.fields.back().form = RegisterForm::TwosComplement;
        p.addBlock(b);
    });
    // The 53-byte reply ends the wait: the value is shown long before the 5 s limit.
    bench.run(300);
    // 0xFF38 is 0x10000 − 200, so two's complement gives −200. LabTX at 1 and LabErr at 0 show
    // that the first reply ended the wait.
    EXPECT_EQ(text(0), QStringLiteral("-200"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabTX")), QStringLiteral("1"));
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("0"));

    // With no module, only the 5000 ms timeout ends the next wait, so 5500 ms leaves room for one
    // error. This block sets no failMark, so the box keeps −200.
    bench.bus.remove(kKitsAddress);
    bench.run(5500);
    EXPECT_EQ(textOf(panel, QStringLiteral("LabErr")), QStringLiteral("1"));
    EXPECT_EQ(text(0), QStringLiteral("-200"));
}

// ---- the automatic check by quantity

TEST(DcMeterCheckRules, VoltagePointAndTolerances) {
    using namespace autocheck;
    // The point index follows the measured share of the range: 0.9 and 1.0 give 0, 0.5 and 0.6
    // give 1, 0.1 and 0.2 give 2, and 0.4 and 0.0 give 3.
    const struct {
        double ratio;
        int point;
    } cases[] = {{0.5, 1}, {0.6, 1}, {0.4, 3}, {0.2, 2}, {0.1, 2}, {0.9, 0}, {1.0, 0}, {0.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(dcMeterVoltagePoint(c.ratio), c.point) << c.ratio;
    }
    EXPECT_DOUBLE_EQ(dcMeterCurrent(20, 10, 4).deviation, 0.12);
    EXPECT_DOUBLE_EQ(dcMeterCurrent(20, 50, 2).deviation, 0.18);
    // The expected 2500 equals 500 × 20 × 50 % × 50 %. The panel test below matches this with 10 ×
    // 5 × 50 % × 50 % = 12.5.
    const Tolerance p = dcMeterPower(500, 20, 50, 50);
    EXPECT_DOUBLE_EQ(p.expected, 2500);
    EXPECT_DOUBLE_EQ(p.deviation, 90);
}

TEST_F(DisplayKitsTest, CheckOfEightChannelsMarksEachFailureAndNamesIt) {
    // Four voltages at 50 % of 10, four currents at 70 % of 5; channel 2's voltage and channel
    // 4's current are off.
    const int raw[] = {5000, 5100, 5000, 5000, 7000, 7000, 7000, 7600};
    // Registers 0 to 7 feed box(0) to box(7). The voltages against Text1 give 5, 5.1, 5 and 5; the
    // currents against Text2 give 3.5, 3.5, 3.5 and 3.8.
    for (int i = 0; i < 8; ++i) {
        module->setReg(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(raw[i]));
    }
    // Both lambdas capture check by reference, so onAccepted uses the pointer that build assigns.
    QuantityCheck* check = nullptr;
    make({}, [&check](KitPanel& p) {
        p.pageLayout()->addWidget(p.pointListFrames(true, false));
        p.pageLayout()->addWidget(p.autoCheckBox());
        QuantityCheckLayout l;
        l.voltages = checklayout::channels({box(0), box(1), box(2), box(3)});
        l.currents = checklayout::channels({box(4), box(5), box(6), box(7)});
        check = new QuantityCheck(&p, l);
        ReadBlock b = testBlock(0x0000, 8);
        for (int i = 0; i < 8; ++i) {
            b.fields.push_back(plain(i + 1, box(i)));
            b.fields.back().scale = Scale::range();
            b.fields.back().range = i < 4 ? QStringLiteral("Text1") : QStringLiteral("Text2");
        }
        // The check runs from onAccepted after each accepted reply. Before CheAutodata is ticked,
        // the test expects box(1) to show a plain value with no mark.
        b.onAccepted = [&check](const BlockReply&) { check->runIfTicked(); };
        p.addBlock(b);
    });
    bench.run(250);
    EXPECT_FALSE(isRed(panel, box(1)));
    // Fravolt stays disabled until CheAutodata is ticked.
    EXPECT_FALSE(enabled(panel, QStringLiteral("Fravolt")));

    click(panel, QStringLiteral("CheAutodata"));
    EXPECT_TRUE(enabled(panel, QStringLiteral("Fravolt")));
    // Text5 is emptied first, so the startsWith check sees only the summary that the next check
    // run writes.
    setText(panel, QStringLiteral("Text5"), QString());
    bench.run(200);
    // A failing box shows its value followed by "超标" and turns red. A passing box keeps the bare
    // number and its normal colour.
    EXPECT_EQ(text(1), QStringLiteral("5.1超标"));
    EXPECT_TRUE(isRed(panel, box(1)));
    EXPECT_EQ(text(7), QStringLiteral("3.8超标"));
    EXPECT_EQ(text(0), QStringLiteral("5"));
    EXPECT_FALSE(isRed(panel, box(0)));
    EXPECT_TRUE(textOf(panel, QStringLiteral("Text5")).startsWith(QStringLiteral(" 2路电压超标")));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComVolt")), QStringLiteral("50"));
    EXPECT_EQ(textOf(panel, QStringLiteral("ComCurren")), QStringLiteral("0"));

    // Debug mode is refused while the check runs; unticked, the plain decoding turns boxes black.
    click(panel, QStringLiteral("Option1"));
    EXPECT_EQ(panel->currentMode(), QStringLiteral("Option2"));
    // Unticking ends the marks: the next plain decode rewrites box(1) as 5.1 and clears the red.
    click(panel, QStringLiteral("CheAutodata"));
    bench.run(250);
    EXPECT_EQ(text(1), QStringLiteral("5.1"));
    EXPECT_FALSE(isRed(panel, box(1)));
}

TEST_F(DisplayKitsTest, DcMeterCheckJudgesThePowerOfVoltageAndCurrentPoints) {
    module->setReg(0x0000, 5000); // 5 V of 10: the 50 % point
    module->setReg(0x0001, 5000); // 2.5 A of 5: the 50 % point
    module->setReg(0x0002, 3000); // 15 W, expected 12.5 +- 0.45
    make({}, [](KitPanel& p) {
        p.pageLayout()->addWidget(p.pointListFrames(true, false));
        p.pageLayout()->addWidget(p.autoCheckBox());
        QuantityCheckLayout l;
        l.voltages = {{box(0), QStringLiteral("U"), QStringLiteral("U")}};
        l.currents = {{box(1), QStringLiteral("I"), QStringLiteral("I")}};
        l.dcPowers = {box(2)};
        l.rules = CheckRules::DcMeter;
        auto* check = new QuantityCheck(&p, l);
        ReadBlock b = testBlock(0x0000, 3);
        for (int i = 0; i < 3; ++i) {
            b.fields.push_back(plain(i + 1, box(i)));
        }
        b.fields[0].scale = Scale::range();
        b.fields[0].range = QStringLiteral("Text1");
        b.fields[1].scale = Scale::range();
        b.fields[1].range = QStringLiteral("Text2");
        // Scale::power multiplies by both range boxes: 3000 × 10 × 5 / 10000 = 15, outside 12.5 ±
        // 0.45.
        b.fields[2].scale = Scale::power();
        b.fields[2].range = QStringLiteral("Text1");
        b.fields[2].secondRange = QStringLiteral("Text2");
        b.onAccepted = [check](const BlockReply&) { check->runIfTicked(); };
        p.addBlock(b);
        // The box is ticked inside build, before open(), so the first accepted reply already runs
        // the check.
        child<QCheckBox>(&p, QStringLiteral("CheAutodata"))->setChecked(true);
    });
    bench.run(250);
    EXPECT_EQ(text(0), QStringLiteral("5"));
    EXPECT_EQ(text(1), QStringLiteral("2.5"));
    EXPECT_EQ(text(2), QStringLiteral("15超标"));
    EXPECT_TRUE(isRed(panel, box(2)));
}

// ---- coefficient kit

class CoefficientKitTest : public DisplayKitsTest {
protected:
    void makeKit(CoefficientFrame frame) {
        make({}, [frame](KitPanel& p) {
            CoefficientKitDesign d;
            d.frame = frame;
            // Swapped codes as the DC meter has them: its voltage is quantity 75.
            d.quantities = {
                {QStringLiteral("Com54"), QStringLiteral("U"), QStringLiteral("75"), box(0),
                 QStringLiteral("Text1")},
                {QStringLiteral("Com57"), QStringLiteral("I"), QStringLiteral("6c"), box(1),
                 QStringLiteral("Text2")},
                {QStringLiteral("ComV2"), QStringLiteral("V2"), QStringLiteral("2"), {}, {}},
            };
            d.awaited = 8;
            d.timeoutMs = 8000;
            d.dump = {8, ByteSpacing::None, DumpPlacement::Replace, CountMode::Set, {}};
            // Com54 (code 75) measures box(0) against Text1, and Com57 (code 6c) measures box(1)
            // against Text2. ComV2 has code 2 and no boxes.
            auto* kit = new CoefficientKit(&p, d);
            auto* grid = new QGridLayout;
            kit->addQuantityButtons(&p, grid, 3);
            grid->addWidget(kit->unityButton(&p), 1, 0);
            grid->addWidget(kit->writeButton(&p), 1, 1);
            p.pageLayout()->addLayout(grid);
        });
        // Option1 is clicked and the frame log is cleared, so lastFrame and framesReceived see
        // only what each test's own clicks send.
        click(panel, QStringLiteral("Option1"));
        bench.clearFrames();
    }
};

TEST_F(CoefficientKitTest, EightCharacterTextsSendTheCrcBeforeTheCoefficient) {
    makeKit(CoefficientFrame::Tail24);
    // The first two characters are the code 6C and the last six the coefficient. The head ends in
    // 0x6C, after module address 4, and the tail carries 40 00 00.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("6C400000"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    QByteArray head("\x04\xCE\x1A\x6C", 4);
    EXPECT_EQ(bench.lastFrame(), modbus::closedWithTail(head, QByteArray("\x40\x00\x00", 3)));
    // After sending, the box is reset to the lowercase code alone.
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("6c"));

    // Com40 appends the unity coefficient once; a second press is refused.
    click(panel, QStringLiteral("Com54"));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("75"));
    click(panel, QStringLiteral("Com40"));
    click(panel, QStringLiteral("Com40"));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("75400000"));
    // Exactly one prompt shows that the second Com40 was refused, and the box text shows that
    // 400000 was added only once.
    ASSERT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_EQ(bench.prompter.prompts()[0].text,
              QStringLiteral("文本框中字符有错或已经输入“400000”！"));
}

TEST_F(CoefficientKitTest, ComputedCoefficientsArePaddedToSixDigits) {
    makeKit(CoefficientFrame::Tail24);
    // 9.5 measured on a rated 10: 10 / 9.5 * 4194304 is 0x435E50.
    setText(panel, QStringLiteral("Text3(0)"), QStringLiteral("9.5"));
    // The product in the comment is 4415056.84, and the frame carries 0x435E50 = 4415056, so the
    // fraction is dropped, not rounded. The head ends in 0x75, the code of Com54.
    click(panel, QStringLiteral("Com54"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    QByteArray head("\x04\xCE\x1A\x75", 4);
    EXPECT_EQ(bench.lastFrame(), modbus::closedWithTail(head, QByteArray("\x43\x5E\x50", 3)));
}

TEST_F(CoefficientKitTest, ChannelNumbersAndBadTextsAreRefusedUnsent) {
    makeKit(CoefficientFrame::Tail24);
    // Each text must be refused with a prompt and nothing sent. "2" comes from ComV2, which has no
    // boxes. "7" and "75" are not eight characters. "7540000" has seven characters, "75G00000"
    // holds a non-hex digit, and "6f400000" starts with a code that no quantity has.
    for (const char* typed : {"2", "7", "75", "7540000", "75G00000", "6f400000"}) {
        bench.prompter.clear();
        if (QString::fromLatin1(typed) == QStringLiteral("2")) {
            click(panel, QStringLiteral("ComV2"));
        } else {
            setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(typed));
        }
        if (QString::fromLatin1(typed) == QStringLiteral("75")) {
            setText(panel, QStringLiteral("Text3(0)"), QStringLiteral("0")); // no ratio
            // With box(0) at 0 no coefficient can be computed, and even answering Ignore to the
            // next prompt leaves the frame unsent.
            bench.prompter.answerNext(Prompter::Answer::Ignore);
        }
        click(panel, QStringLiteral("Comfzjz"));
        bench.run(50);
        EXPECT_TRUE(bench.framesReceived().isEmpty()) << typed;
        EXPECT_FALSE(bench.prompter.prompts().isEmpty()) << typed;
    }
}

TEST_F(CoefficientKitTest, SixCharacterTextsSendTheTopWordInTheEightByteFrame) {
    makeKit(CoefficientFrame::Word16);
    // Six characters are the code 6c and the word 40C6, sent as 0x6C, 0x40 and 0xC6 in the vendor
    // frame. The box then falls back to the code.
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("6c40C6"));
    click(panel, QStringLiteral("Comfzjz"));
    bench.run(100);
    EXPECT_EQ(bench.lastFrame(), modbus::vendor(kKitsAddress, 0x1A, 0x6C, 0x40, 0xC6));
    EXPECT_EQ(textOf(panel, QStringLiteral("checkoutsendtxt")), QStringLiteral("6c"));
}

// ---- the address box

TEST_F(DisplayKitsTest, AnAddressBoxRetargetsEveryLaterRequest) {
    // A second module at 12 holds a different value, so the shown number tells which address
    // answered.
    sim::Module* other = bench.addStillModule(12, QStringLiteral("generic"));
    other->setReg(0x0000, 77);
    bench.selectModule(kKitsAddress);
    module->setReg(0x0000, 11);
    make({}, [](KitPanel& p) {
        p.pageLayout()->addWidget(addressBox(&p, QStringLiteral("Text8(0)")));
        ReadBlock b = testBlock(0x0000, 1);
        b.fields.push_back(plain(1, box(0)));
        p.addBlock(b);
    });
    // The address box starts empty, even though module 4 is selected.
    EXPECT_EQ(textOf(panel, QStringLiteral("Text8(0)")), QString());
    bench.run(250);
    EXPECT_EQ(text(0), QStringLiteral("11"));

    // A valid address updates CurrentAddress as soon as it is typed, before any run.
    setText(panel, QStringLiteral("Text8(0)"), QStringLiteral("12"));
    EXPECT_EQ(bench.state.CurrentAddress, QStringLiteral("12"));
    bench.clearFrames();
    bench.run(250);
    EXPECT_EQ(text(0), QStringLiteral("77"));
    EXPECT_EQ(bench.lastFrame(), modbus::readRegisters(12, 0x0000, 1));

    // Each bad text turns the box red and leaves CurrentAddress at 12, so polling keeps going to
    // 12, as the last frame shows.
    for (const char* bad : {"300", "-1", "1a"}) {
        setText(panel, QStringLiteral("Text8(0)"), QLatin1String(bad));
        EXPECT_TRUE(isRed(panel, QStringLiteral("Text8(0)"))) << bad;
        EXPECT_EQ(bench.state.CurrentAddress, QStringLiteral("12")) << bad;
    }
    bench.clearFrames();
    bench.run(250);
    EXPECT_EQ(bench.lastFrame(), modbus::readRegisters(12, 0x0000, 1));
}

} // namespace
