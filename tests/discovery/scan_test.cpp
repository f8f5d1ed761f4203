/*
 * Drives the whole scan through the main window over a simulated bus. The fixture starts frmComm,
 * whose search dialog comes up in front. scan() fills the first and last address boxes and clicks
 * OK, and runToEnd() runs the bench clock until the scanning window has closed. Tests then check
 * the rows of the LV tree, the requests the simulated modules received, the prompts recorded by
 * b.prompter, and the main window's enabled state and status bar. Each module is added at one
 * address with a model code, two range values and an identification bank, and faults queued on the
 * bus shape the next reply.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

#include "link/modbus_frame.h"
#include "link/traffic_log.h"
#include "shell/frm_comm.h"
#include "sim/module.h"
#include "sim/profile_kit.h"
#include "support/qt_print.h"
#include "support/sim_bench.h"
#include "support/window_lookup.h"

namespace {

// The Part's text, and the option that may have hidden the modules.
const QString kNoneFound =
    QStringLiteral("没有找到模块,请查明原因!\n"
                   "未勾选“7393*系列…”：标识在高位寄存器区（0x00F0）的模块找不到");
// This text is shown when a stopped scan found nothing, with the same hint about the upper-bank
// option.
const QString kStoppedEmpty =
    QStringLiteral("没有搜索到模块!\n"
                   "未勾选“7393*系列…”：标识在高位寄存器区（0x00F0）的模块找不到");

// The main window at start-up, its search dialog in front, over a simulated bus.
class Scan : public ::testing::Test {
protected:
    Scan() { main.start(); }

    sim::Module& addModule(int address, const QString& code, std::int16_t voltage = 500,
                           std::int16_t current = 5, sim::IdBank bank = sim::IdBank::Lower) {
        return b.bus.add(static_cast<std::uint8_t>(address),
                         sim::baseProfile(QStringLiteral("test"), code, bank, voltage, current));
    }

    // Both windows are looked up by object name among the open windows, and nullptr means the
    // window is closed.
    QWidget* search() const { return openWindow(QStringLiteral("frmSearch")); }
    QWidget* scanWindow() const { return openWindow(QStringLiteral("frmSearching")); }

    // Sets the range in the search dialog and confirms it.
    void scan(const QString& first, const QString& last) {
        ASSERT_NE(search(), nullptr);
        // Text2 is the first address and Text1 the last.
        search()->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(first);
        search()->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(last);
        ASSERT_TRUE(clickButton(search(), QStringLiteral("OK")));
    }

    void runToEnd() {
        // The scan window gets up to 100 s of simulated time to close before the assertion fails.
        ASSERT_TRUE(b.runUntil([this] { return scanWindow() == nullptr; }, 100'000, 5));
        flushClosedWindows();
    }

    QStringList row(int index) const {
        QStringList texts;
        QTreeWidgetItem* item = list()->topLevelItem(index);
        // An index with no item gives an empty list instead of failing.
        for (int column = 0; item && column < list()->columnCount(); ++column) {
            texts << item->text(column);
        }
        return texts;
    }

    QTreeWidget* list() const { return main.findChild<QTreeWidget*>(QStringLiteral("LV")); }

    QList<int> askedAddresses() const {
        QList<int> addresses;
        for (const QByteArray& frame : b.framesReceived()) {
            // The first byte of each frame is the Modbus slave address. The cast through uint8_t
            // keeps addresses above 127 positive.
            addresses << static_cast<std::uint8_t>(frame.at(0));
        }
        return addresses;
    }

    SimBench b;
    frmComm main{b.bench};
};

QStringList fullRow(const QString& address, const QString& model, const QString& voltage,
                    const QString& current) {
    // A row has seven columns, and the last three stay empty for an identified module.
    return {address, model, voltage, current, QString(), QString(), QString()};
}

} // namespace

TEST_F(Scan, OneAddressWithAModuleListsItAndClosesQuietly) {
    addModule(5, QStringLiteral("753798"), 500, 5);
    scan(QStringLiteral("5"), QStringLiteral("5"));
    // The main window stays disabled while a scan runs.
    EXPECT_FALSE(main.isEnabled());
    runToEnd();

    ASSERT_EQ(b.framesReceived().size(), 1);
    // A single module is asked once: eight registers read from 0x0050.
    EXPECT_EQ(b.framesReceived().first(), modbus::closed(QByteArray::fromHex("050300500008")));
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), fullRow("5(05H)", "753798", "V 500", "A 5"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Scan, EmptyRangeAsksEachAddressOnceAtItsTimeLimitThenWarns) {
    scan(QStringLiteral("1"), QStringLiteral("3"));
    runToEnd();

    EXPECT_EQ(askedAddresses(), (QList<int>{1, 2, 3}));
    // The next address goes out as soon as the previous wait has ended: about 0.3 s apart.
    QList<qint64> sentAt;
    for (const TrafficEntry& entry : b.log().entries()) {
        if (entry.direction == TrafficEntry::Direction::Sent) {
            sentAt << entry.timeMs;
        }
    }
    ASSERT_EQ(sentAt.size(), 3);
    for (int i = 1; i < 3; ++i) {
        // Each address waits about 300 ms with no answer before the next request goes out, so the
        // send times sit 300 to 320 ms apart.
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 300);
        EXPECT_LE(sentAt[i] - sentAt[i - 1], 320);
    }
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    EXPECT_EQ(b.prompter.prompts().first().text, kNoneFound);
    EXPECT_EQ(b.prompter.prompts().first().title, QStringLiteral("搜索模块失败!"));
    EXPECT_EQ(b.prompter.prompts().first().icon, Prompter::Icon::Warning);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Scan, RowsCarryTheReplyAsReadAndTheLastModuleSetsTheSharedRanges) {
    addModule(1, QStringLiteral("753798"), 0x0105, 0x0010);
    addModule(2, QStringLiteral("739388"), -5, 20);
    sim::Module& shortCode = addModule(3, QStringLiteral("QMRV"), 100, 5);
    // A four-character code padded with zero bytes.
    shortCode.writeIdentification(sim::IdBank::Lower, QStringLiteral("QMRV"), 100, 5);
    addModule(4, QStringLiteral("758138"), 7, 8);
    scan(QStringLiteral("1"), QStringLiteral("4"));
    runToEnd();

    ASSERT_EQ(list()->topLevelItemCount(), 4);
    // The register values 0x0105 and 0x0010 appear as 261 and 16. A negative range has no space
    // after its letter.
    EXPECT_EQ(row(0), fullRow("1(01H)", "753798", "V 261", "A 16"));
    EXPECT_EQ(row(1), fullRow("2(02H)", "739388", "V-5", "A 20"));
    EXPECT_EQ(row(2), fullRow("3(03H)", "QMRV", "V 100", "A 5"));
    EXPECT_EQ(row(3), fullRow("4(04H)", "758138", "V 7", "A 8"));
    // The last module identified, at address 4, sets the shared ranges to 7 and 8.
    EXPECT_EQ(b.state.VoltageRange, 7);
    EXPECT_EQ(b.state.CurrentRange, 8);
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
}

TEST_F(Scan, UpperBankOptionReadsTheUpperBlock) {
    addModule(1, QStringLiteral("753798"));
    addModule(2, QStringLiteral("739388"), 10, 20, sim::IdBank::Upper);
    // Ticking CheckUP sets the shared upper-bank flag, and the read moves to 0x00F0.
    search()->findChild<QCheckBox*>(QStringLiteral("CheckUP"))->click();
    EXPECT_TRUE(b.state.UpperBank);
    scan(QStringLiteral("1"), QStringLiteral("2"));
    runToEnd();

    EXPECT_EQ(b.framesReceived().first(), modbus::closed(QByteArray::fromHex("010300F00008")));
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    // The lower-bank module refuses the upper block: there, but not identified.
    EXPECT_EQ(row(0).mid(0, 4), (QStringList{"1(01H)", QStringLiteral("未识别"), "", ""}));
    // The lower-bank module still answers, so it is listed as unrecognised, with a hint about the
    // lower block in column 6.
    EXPECT_TRUE(row(0)[6].contains(QStringLiteral("标识可能在低位区"))) << row(0)[6].toStdString();
    EXPECT_EQ(row(1), fullRow("2(02H)", "739388", "V 10", "A 20"));
}

TEST_F(Scan, BatteryOptionNamesEveryAnsweringModuleABatteryInstrument) {
    b.addModule(110, QStringLiteral("battery"));
    auto* battery = search()->findChild<QCheckBox*>(QStringLiteral("dianchi"));
    // Ticking the battery option sets the first address to 110, unticking it leaves 110 in place,
    // and the third click ticks it again for the scan.
    battery->click();
    auto* first = search()->findChild<QLineEdit*>(QStringLiteral("Text2"));
    EXPECT_EQ(first->text(), QStringLiteral("110"));
    EXPECT_TRUE(b.state.BatteryFlag);
    battery->click();
    EXPECT_EQ(first->text(), QStringLiteral("110"));
    EXPECT_FALSE(b.state.BatteryFlag);
    battery->click();

    scan(QStringLiteral("110"), QStringLiteral("111"));
    runToEnd();

    // The battery read starts at 0x0203.
    EXPECT_EQ(b.framesReceived().first(), modbus::closed(QByteArray::fromHex("6E0302030008")));
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    // The block holds cell voltages, not a code: the option decides what the row says.
    EXPECT_EQ(row(0), fullRow("110(06EH)", "793798", "V 1", "A 1"));
    EXPECT_EQ(b.state.VoltageRange, 1);
    EXPECT_EQ(b.state.CurrentRange, 1);
}

TEST_F(Scan, ALateReplyIsNotTakenForTheNextAddress) {
    addModule(1, QStringLiteral("753798"));
    sim::FaultPlan plan;
    // A reply 320 ms late arrives after the 300 ms wait has ended, so it counts neither for
    // address 1 nor for address 2.
    plan.lateMs = 320;
    b.bus.setFaultPlan(plan);
    b.bus.queueFault(sim::FaultKind::Late);
    scan(QStringLiteral("1"), QStringLiteral("2"));
    runToEnd();

    EXPECT_EQ(askedAddresses(), (QList<int>{1, 2}));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(b.prompter.texts(), QStringList{kNoneFound});
}

TEST_F(Scan, ProgressShowsDoneToGoAndTimeLeftAndTheEndASummary) {
    addModule(1, QStringLiteral("753798"));
    addModule(2, QStringLiteral("753798"));
    scan(QStringLiteral("1"), QStringLiteral("10"));
    ASSERT_TRUE(b.runUntil(
        [this] {
            return scanWindow()
                       ->findChild<QProgressBar*>(QStringLiteral("ProgressScan"))
                       ->value() == 3;
        },
        10'000));
    auto* bar = scanWindow()->findChild<QProgressBar*>(QStringLiteral("ProgressScan"));
    // The bar's maximum is the count of addresses from 1 to 10.
    EXPECT_EQ(bar->maximum(), 10);
    // Two quick answers and one silent address: about 1/3 s each for the 7 to go.
    const QString progress =
        scanWindow()->findChild<QLabel*>(QStringLiteral("LabProgress"))->text();
    EXPECT_TRUE(progress.startsWith(QStringLiteral("已扫描 3 个地址，还剩 7 个，约 ")))
        << progress.toStdString();
    runToEnd();
    EXPECT_EQ(main.statusBar()->currentMessage(),
              QStringLiteral("搜索结束：地址 1 到 10，找到 2 个模块"));
}

TEST_F(Scan, StopEndsTheScanAndWarnsOnlyWhenNothingWasFound) {
    addModule(3, QStringLiteral("753798"));
    scan(QStringLiteral("1"), QStringLiteral("250"));
    ASSERT_TRUE(b.runUntil([this] { return b.framesReceived().size() == 2; }, 10'000));
    ASSERT_TRUE(clickButton(scanWindow(), QStringLiteral("Command1")));
    b.run(5'000);
    flushClosedWindows();
    // Stop leaves the count at two requests, and because nothing was found it warns with the
    // stopped text.
    EXPECT_EQ(b.framesReceived().size(), 2);
    EXPECT_EQ(b.prompter.texts(), QStringList{kStoppedEmpty});
    EXPECT_EQ(b.prompter.prompts().first().title, QStringLiteral("停止搜索!"));
    EXPECT_TRUE(main.isEnabled());

    // Again, past the module: its row stays and no warning comes.
    b.prompter.clear();
    // Command1 on the main window opens the search dialog again.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
    scan(QStringLiteral("1"), QStringLiteral("250"));
    ASSERT_TRUE(b.runUntil([this] { return list()->topLevelItemCount() == 1; }, 10'000));
    // Label4 is checked while a module has been found and the scan is still running.
    EXPECT_FALSE(scanWindow()->findChild<QLabel*>(QStringLiteral("Label4"))->isHidden());
    ASSERT_TRUE(clickButton(scanWindow(), QStringLiteral("Command1")));
    b.run(5'000);
    flushClosedWindows();
    // A scan stopped after finding a module keeps its row and gives no warning.
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Scan, TheFirstRequestGoesBeforeTheWindowOpensAndNoWindowWithoutALine) {
    addModule(1, QStringLiteral("753798"));
    b.port().setPresent(false); // the adapter pulled out: the line is lost
    b.prompter.clear();
    scan(QStringLiteral("1"), QStringLiteral("10"));
    // Without a line no scan window opens and nothing is sent, and the main window becomes enabled
    // again.
    EXPECT_EQ(scanWindow(), nullptr);
    b.run(1'000);
    flushClosedWindows();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(b.framesReceived().isEmpty());
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    // Back again: the first request goes out before the scan window opens.
    b.port().setPresent(true);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command1")));
    std::optional<bool> windowAtFirstRequest;
    // The first Sent log entry records whether the scan window already existed when the first
    // request went out.
    QObject::connect(&b.log(), &TrafficLog::appended, &main, [&](const TrafficEntry& entry) {
        if (entry.direction == TrafficEntry::Direction::Sent && !windowAtFirstRequest) {
            windowAtFirstRequest = scanWindow() != nullptr;
        }
    });
    scan(QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(windowAtFirstRequest, false);
    EXPECT_NE(scanWindow(), nullptr);
    EXPECT_EQ(askedAddresses(), QList<int>{1});
    runToEnd();
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

TEST_F(Scan, ClosingTheScanWindowStopsItToo) {
    scan(QStringLiteral("0"), QStringLiteral("250"));
    b.run(10);
    scanWindow()->close();
    // The count of requests is taken once the window closes; it must not grow afterwards.
    const qsizetype asked = b.framesReceived().size();
    b.run(5'000);
    flushClosedWindows();
    EXPECT_EQ(b.framesReceived().size(), asked);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(Scan, RangesThatCannotBeScannedAreRefused) {
    const struct {
        const char* first;
        const char* last;
    } refused[] = {{"10", "5"}, {"0", "256"}, {"-1", "5"}, {"300", "400"}};
    for (const auto& range : refused) {
        b.prompter.clear();
        scan(QString::fromLatin1(range.first), QString::fromLatin1(range.last));
        // Each refused range gives exactly one prompt, and the search dialog stays open without a
        // scan window.
        EXPECT_EQ(b.prompter.prompts().size(), 1) << range.first << ".." << range.last;
        EXPECT_NE(search(), nullptr);
        EXPECT_EQ(scanWindow(), nullptr);
    }
    b.run(1'000);
    EXPECT_TRUE(b.framesReceived().isEmpty());
}

// A box that is not a whole number is refused with its reason on the dialog's status line,
// instead of scanning from its leading number (or from 0).
TEST_F(Scan, BoxesThatHoldNoWholeNumberAreRefusedOnTheStatusLine) {
    addModule(2, QStringLiteral("753798"));
    scan(QStringLiteral("abc"), QStringLiteral("12abc"));
    ASSERT_NE(search(), nullptr);
    EXPECT_EQ(scanWindow(), nullptr);
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    // The message quotes only "abc", the first box that is not a whole number, and no prompt is
    // shown.
    EXPECT_EQ(search()->findChild<QLabel*>(QStringLiteral("LabStatus"))->text(),
              QStringLiteral("搜索地址须为0到255之间的整数：“abc”"));
    b.run(1'000);
    EXPECT_TRUE(b.framesReceived().isEmpty());
}

namespace {

// The test panel that is open, or nullptr.
QWidget* openPanelWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A panel is recognised as a visible top-level widget with a non-empty kPanelProperty.
        if (widget->isVisible() && !widget->property(kPanelProperty).toString().isEmpty()) {
            return widget;
        }
    }
    return nullptr;
}

// Whatever a module sends as its code, no character of it below 0x20 reaches a cell.
bool printable(const QStringList& cells) {
    for (const QString& cell : cells) {
        for (QChar c : cell) {
            // Control characters below 0x20 and 0x7F count as not printable.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST_F(Scan, ModulesThatAnswerWithoutAModelCodeAreListedAsUnrecognisedWithTheBankToTry) {
    // The exception queued below answers the first request, the one for address 1.
    addModule(1, QStringLiteral("753798"), 250, 5); // will refuse the read with an exception
    sim::Module& garbled = addModule(2, QStringLiteral("739388"), 10, 20);
    // What a lower-bank read finds where another module keeps its live values.
    garbled.writeIdentification(sim::IdBank::Lower,
                                QString::fromLatin1("\x01\x1F"
                                                    "AB\xC3X",
                                                    6),
                                -5576, 1234);
    addModule(3, QStringLiteral("758138"), 7, 8);
    b.bus.queueFault(sim::FaultKind::Exception);
    scan(QStringLiteral("1"), QStringLiteral("3"));
    runToEnd();

    ASSERT_EQ(list()->topLevelItemCount(), 3);
    const QString tryUpper = QStringLiteral("标识可能在高位区：勾选“7393*系列…”（0x00F0）"
                                            "或“电池巡检仪”（0x0203）重新搜索");
    const QStringList refused = row(0);
    EXPECT_EQ(refused.mid(0, 4), (QStringList{"1(01H)", QStringLiteral("未识别"), "", ""}));
    // The refused read names its exception code in column 6 and ends with the hint to try the
    // upper bank.
    EXPECT_TRUE(refused[6].startsWith(QStringLiteral("应答异常 04"))) << refused[6].toStdString();
    EXPECT_TRUE(refused[6].endsWith(tryUpper));
    const QStringList unrecognised = row(1);
    EXPECT_EQ(unrecognised.mid(0, 4), (QStringList{"2(02H)", QStringLiteral("未识别"), "", ""}));
    // Bytes that are not a code appear in hex in column 6, and the same text is the tooltip.
    EXPECT_EQ(unrecognised[6], QStringLiteral("型号字节 01 1F 41 42 C3 58 不是型号；") + tryUpper);
    EXPECT_EQ(list()->topLevelItem(1)->toolTip(0), unrecognised[6]);
    EXPECT_EQ(row(2), fullRow("3(03H)", "758138", "V 7", "A 8"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(printable(row(i))) << i;
    }
    // Garbage ranges reach no panel; nor does the scan count the module as missing.
    EXPECT_EQ(b.state.VoltageRange, 7);
    EXPECT_EQ(main.statusBar()->currentMessage(),
              QStringLiteral("搜索结束：地址 1 到 3，找到 3 个模块"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
}

TEST_F(Scan, AnUnrecognisedModuleOpensAPanelOnlyWhenTheTechnicianSaysSo) {
    sim::Module& garbled = addModule(2, QStringLiteral("739388"), 10, 20);
    garbled.writeIdentification(sim::IdBank::Lower, QString::fromLatin1("\x02\x03\x04", 3), 1, 1);
    addModule(3, QStringLiteral("753798"));
    scan(QStringLiteral("2"), QStringLiteral("3"));
    runToEnd();
    ASSERT_EQ(list()->topLevelItemCount(), 2);

    list()->setCurrentItem(list()->topLevelItem(0));
    // Selecting an unrecognised row leaves the shared model empty.
    EXPECT_EQ(b.state.CurrentModel, QString()) << "no garbage model code in the shared state";
    b.prompter.answerNext(Prompter::Answer::Cancel);
    // Command4 first asks the technician, with Cancel as default; Cancel opens no panel, and a
    // queued Ok then opens one.
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    ASSERT_EQ(b.prompter.prompts().size(), 1);
    const Prompter::Prompt& question = b.prompter.prompts().first();
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("地址 2 的模块没有给出型号")))
        << question.text.toStdString();
    EXPECT_EQ(question.defaultButton, Prompter::Answer::Cancel);
    EXPECT_EQ(openPanelWindow(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    b.prompter.answerNext(Prompter::Answer::Ok);
    ASSERT_TRUE(clickButton(&main, QStringLiteral("Command4")));
    QWidget* panel = openPanelWindow();
    ASSERT_NE(panel, nullptr);
    panel->close();
    flushClosedWindows();

    // An identified module opens at once, by Enter as by a double-click.
    b.prompter.clear();
    list()->setFocus();
    list()->setCurrentItem(list()->topLevelItem(1));
    // Return on an identified row opens its panel straight away, without a question.
    QTest::keyClick(list(), Qt::Key_Return);
    panel = openPanelWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("Ac24Panel"));
    EXPECT_TRUE(b.prompter.prompts().isEmpty());
    panel->close();
    flushClosedWindows();
}

TEST_F(Scan, TheBatteryOptionSaysHowItChangedTheFirstAddress) {
    auto* first = search()->findChild<QLineEdit*>(QStringLiteral("Text2"));
    first->setText(QStringLiteral("5"));
    search()->findChild<QCheckBox*>(QStringLiteral("dianchi"))->click();
    // Ticking the battery option replaces 5 with 110, and the status line names both values.
    EXPECT_EQ(first->text(), QStringLiteral("110"));
    EXPECT_EQ(search()->findChild<QLabel*>(QStringLiteral("LabStatus"))->text(),
              QStringLiteral("电池巡检仪从地址110起：起始地址已由“5”改为“110”"));
}

TEST_F(Scan, TheTimeLeftCountsTheAddressesStillToGoAsSilent) {
    // Quick answers first, as on a bench, then silence: the mean so far would promise far less.
    for (int address = 1; address <= 5; ++address) {
        addModule(address, QStringLiteral("753798"));
    }
    scan(QStringLiteral("1"), QStringLiteral("40"));
    ASSERT_TRUE(b.runUntil(
        [this] {
            return scanWindow()
                       ->findChild<QProgressBar*>(QStringLiteral("ProgressScan"))
                       ->value() == 6;
        },
        10'000));
    // The time is taken when six addresses are done. The estimate must match the real remaining
    // time in whole seconds, or that time plus one, so the remaining 34 addresses are reckoned as
    // silent rather than at the quick mean.
    const qint64 askedAt = b.clock.nowMs();
    const QString progress =
        scanWindow()->findChild<QLabel*>(QStringLiteral("LabProgress"))->text();
    runToEnd();
    const qint64 took = (b.clock.nowMs() - askedAt) / 1000;
    const QString estimate = QStringLiteral("已扫描 6 个地址，还剩 34 个，约 %1 秒").arg(took);
    const QString nextSecond =
        QStringLiteral("已扫描 6 个地址，还剩 34 个，约 %1 秒").arg(took + 1);
    EXPECT_TRUE(progress == estimate || progress == nextSecond) << progress.toStdString();
}
