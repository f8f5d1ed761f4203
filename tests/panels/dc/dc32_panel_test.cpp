// Dc32Panel against a simulated 32-channel DC module.
#include <QCheckBox>
#include <QRadioButton>

#include "dc_panel_fixture.h"
#include "panels/dc/dc32_panel.h"
#include "sim_line/sim_port.h"
#include "workbench/prompter.h"

namespace {

class Dc32PanelTest : public DcPanelTest<Dc32Panel> {
protected:
    Dc32PanelTest() : DcPanelTest("dc32", 0x0100, 32) {}

    void choose(const char* option) { child<QRadioButton>(panel, QLatin1String(option))->click(); }
    // Runs until a read of the block at `start` has been handled.
    void readFrom(std::uint16_t start) {
        const QByteArray read = modbus::readRegisters(kAddress, start, 32);
        // The lambda counts again on every call, so runUntil sees each new copy of the exact
        // 32-register read request for start.
        const auto count = [&] { return bench.framesReceived().count(read); };
        // The baseline keeps reads of the same block made before this call from ending the wait.
        const int before = static_cast<int>(count());
        // The helper waits for the read count to grow by at least two rather than one, because a
        // second request for the block is what shows the first was answered. The limit is 20000. A
        // failed ASSERT_TRUE here returns only from readFrom, so the calling test keeps running.
        ASSERT_TRUE(bench.runUntil([&] { return count() > before + 1; }, 20000));
    }
    bool checked(const QString& name) const {
        // Radio buttons are found by object name, so the name must match the panel's widget
        // exactly.
        return child<QRadioButton>(panel, name)->isChecked();
    }
};

TEST_F(Dc32PanelTest, ShowsTheQuantityChosen) {
    // The ranges are set before open(), and the panel copies them into Text1/Text2 (250) and
    // Text8/Text9 (5) when it opens.
    bench.state.VoltageRange = 250;
    bench.state.CurrentRange = 5;
    // 0xFFF6 is -10 as a signed 16-bit word, and with range 250 the test expects -10 × 250 / 10000
    // = -0.2500. 0x2710 is 10000, which gives +250.0000.
    setRegs(0x0100, {0xFFF6, 0x2710});
    // The register at offset 0x18 lands in box(24) and is scaled by the current range in Text9:
    // 10000 × 5 / 10000 = +5.0000.
    setRegs(0x0118, {0x2710}); // channel 25, Text9
    setRegs(0x0120, {0x0064});
    setRegs(0x0140, {0x9388}); // bit 15 cleared: 5000 / 100
    // 5000 read through Option6 is expected as 5000 / 0.01 = 500000, using the resolution code 0
    // below.
    setRegs(0x0060, {5000});
    // 200 read through Option5 is expected as 200 × 100 = 20000, using the pulse width unit code 2
    // below.
    setRegs(0x0080, {200});
    setRegs(0x00EA, {2}); // pulse width unit 100
    setRegs(0x00EB, {0}); // frequency resolution 0.01
    setRegs(0x00E9, {1});
    setRegs(0x00ED, {7}); // not a filter code: the box keeps its text
    // With bit 15 removed, 0x8032 is 0x32, which is 50 and shows in Text7.
    setRegs(0x00EE, {0x8032});
    // Every register is seeded before open(), so the panel's first reads already see these values.
    open();
    EXPECT_EQ(panel->windowTitle(),
              QStringLiteral("QX-73938/73933/73939 32路直流产品测试－Korvel"));
    EXPECT_EQ(text(QStringLiteral("Text1")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text2")), QStringLiteral("250"));
    EXPECT_EQ(text(QStringLiteral("Text8")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("Text9")), QStringLiteral("5"));
    // The combos, Text7 and the labels checked below are already set before any poll. The boxes
    // are filled only by this first poll.
    pollOnce();
    EXPECT_EQ(box(0), QStringLiteral("-0.2500"));
    EXPECT_EQ(box(1), QStringLiteral("+250.0000"));
    EXPECT_EQ(box(24), QStringLiteral("+5.0000"));
    EXPECT_EQ(text(QStringLiteral("Combo1")), QStringLiteral("100"));
    EXPECT_EQ(text(QStringLiteral("Combo2")), QStringLiteral("0.01"));
    EXPECT_EQ(text(QStringLiteral("Combo3")), QStringLiteral("时间减半"));
    EXPECT_EQ(text(QStringLiteral("Combo5")), QStringLiteral("不滤波"));
    EXPECT_EQ(text(QStringLiteral("Text7")), QStringLiteral("50"));
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("AD状态：正常"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));

    // Changing Text1 also changes Text9, so the OptReadPjz block below is scaled by 100: 100 × 100
    // / 10000 = +1.0000.
    setText(panel, QStringLiteral("Text1"), QStringLiteral("100"));
    EXPECT_EQ(text(QStringLiteral("Text9")), QStringLiteral("100"));
    const struct {
        const char* option;
        std::uint16_t start;
        const char* first;
    } cases[] = {
        {"OptReadPjz", 0x0120, "+1.0000"},
        {"Option3", 0x0140, "50"},
        {"Option6", 0x0060, "500000"}, // the count divided by the resolution
        {"Option5", 0x0080, "20000"},
    };
    // Each option switches the block the panel polls. readFrom waits until that block has been
    // answered, so box(0) holds the new block's first value and not the previous one.
    for (const auto& c : cases) {
        choose(c.option);
        readFrom(c.start);
        EXPECT_EQ(box(0), QLatin1String(c.first)) << c.option;
    }
}

TEST_F(Dc32PanelTest, TheAdStatusAndAWrongReplyLength) {
    // 0x000A at 0x00FF is expected both as the hex "0A" in Label4 and inside the Modbus reply
    // echoed in Text4: address 01, function 03, byte count 02, data 00 0A.
    setRegs(0x00FF, {0x000A});
    open();
    pollOnce();
    EXPECT_EQ(text(QStringLiteral("Label4")), QStringLiteral("AD状态异常(8421码6-1位):0A"));
    EXPECT_TRUE(
        text(QStringLiteral("Text4")).startsWith(QStringLiteral("AD状态： 01 03 02 00 0A")));
    // The value shown before the fault is kept so the test can prove that the bad reply was not
    // decoded.
    const QString shown = box(0);
    // This new value would change box(0) if the faulty reply were accepted.
    module->setReg(0x0100, 1234);
    // A Short fault makes the next reply the wrong length. LabErr must reach 1 while box(0) stays
    // the same.
    bench.bus.queueFault(sim::FaultKind::Short);
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("LabErr")) == QStringLiteral("1"); }, 5000));
    EXPECT_EQ(box(0), shown);
}

TEST_F(Dc32PanelTest, ModesAndTheModelsWithoutFrequencyAndPulseWidth) {
    open();
    const struct {
        const char* option;
        bool reading;
        bool calibration;
        bool settings;
    } cases[] = {
        {"Option1", false, true, false},
        {"Option7", false, false, true},
        {"Option2", true, false, false},
    };
    // Option1 enables only the calibration buttons, Option7 only the settings buttons, and Option2
    // returns to reading. Command5 follows "not reading", and Command16 is expected enabled in
    // every mode.
    for (const auto& c : cases) {
        click(panel, QLatin1String(c.option));
        EXPECT_EQ(panel->isReading(), c.reading) << c.option;
        for (const char* name : {"Comv", "Com16pjz", "ComOneRms", "FraOrder"}) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), c.calibration) << c.option << name;
        }
        for (const char* name : {"Command4", "Command13"}) {
            EXPECT_EQ(enabled(panel, QLatin1String(name)), c.settings) << c.option << name;
        }
        EXPECT_EQ(enabled(panel, QStringLiteral("Command5")), !c.reading) << c.option;
        EXPECT_TRUE(enabled(panel, QStringLiteral("Command16"))) << c.option;
    }
    // With CheAutodata ticked, clicking Option7 leaves the panel reading and raises one prompt
    // instead of entering settings mode.
    child<QCheckBox>(panel, QStringLiteral("CheAutodata"))->click();
    click(panel, QStringLiteral("Option7"));
    EXPECT_TRUE(panel->isReading());
    EXPECT_EQ(bench.prompter.prompts().size(), 1);
    EXPECT_TRUE(child<QWidget>(panel, QStringLiteral("Option5"))->isVisibleTo(panel));

    // The panel is closed and opened again so that it is rebuilt for model 739338. That model
    // hides the frequency, pulse width and duty cycle controls but keeps OptReadPjz.
    PanelBench::closePanel(panel);
    bench.state.CurrentModel = QStringLiteral("739338");
    open();
    for (const char* name :
         {"Option3", "Option5", "Option6", "Command4", "Command15", "Combo2", "LabHz", "LabUs"}) {
        EXPECT_FALSE(child<QWidget>(panel, QLatin1String(name))->isVisibleTo(panel)) << name;
    }
    EXPECT_TRUE(child<QWidget>(panel, QStringLiteral("OptReadPjz"))->isVisibleTo(panel));
}

TEST_F(Dc32PanelTest, CalibrationFramesAndWhatTheyShow) {
    open();
    enterDebug();
    const struct {
        const char* button;
        const char* channel; // typed in checkoutsendtxt first
        std::uint8_t kind;
        std::uint8_t target; // 0: refused, nothing sent
        const char* echo;    // the echo box starts with it
    } cases[] = {
        {"Comv", "", 0x30, 0x1A, " 1"},
        {"Comjl", "", 0x30, 0x2A, " 1"},
        {"comvi", "", 0x30, 0x0A, " 130 0A =>"},
        {"comzbzj", "", 0x31, 0x1A, " 1 31 1A=>"},
        {"Command10", "", 0x33, 0x1A, " 1 33 1A=>"},
        {"Com8pjz", "", 0x34, 0xE0, ""},
        {"Com32rms", "", 0x32, 0xE3, ""},
        {"ComOneRms", "27", 0x36, 0x1B, ""},
        {"ComOneRange", "32", 0x32, 0x20, ""},
        {"ComOnepjz", "33", 0x34, 0, ""},
        {"ComOnepjz", "0", 0x34, 0, ""},
        {"ComOneRms", "300", 0x36, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.channel);
        // Frames and prompts are cleared for each case, so every expectation counts only that
        // button's effects.
        bench.clearFrames();
        bench.prompter.clear();
        // Command2 empties Text4, so the prefix check below sees only this button's echo.
        click(panel, QStringLiteral("Command2")); // clear the echo box
        // Cases with an empty channel leave checkoutsendtxt as the previous case left it.
        if (*c.channel) {
            setText(panel, QStringLiteral("checkoutsendtxt"), QLatin1String(c.channel));
        }
        click(panel, QLatin1String(c.button));
        // Channels 33, 0 and 300 are refused. Nothing is sent and exactly one prompt appears,
        // while 27 and 32 go out as target bytes 0x1B and 0x20.
        if (c.target == 0) {
            EXPECT_TRUE(bench.framesReceived().isEmpty());
            EXPECT_EQ(bench.prompter.prompts().size(), 1);
            continue;
        }
        // An accepted click sends exactly one vendor frame of kind and target followed by the
        // fixture's two guard bytes.
        EXPECT_EQ(bench.framesReceived(),
                  QList<QByteArray>{
                      modbus::vendor(kAddress, c.kind, c.target, guard.first, guard.second)});
        const QString echo = text(QStringLiteral("Text4"));
        EXPECT_TRUE(echo.startsWith(QLatin1String(c.echo))) << echo.toStdString();
        // The reply from address 01 with code CE is appended to the echo after the button's own
        // prefix.
        EXPECT_TRUE(echo.contains(QStringLiteral("01 CE "))) << echo.toStdString();
    }
    // With the module gone, no reply arrives, and Com8rms reports the failure text in place of an
    // echo.
    bench.bus.remove(kAddress);
    click(panel, QStringLiteral("Command2"));
    click(panel, QStringLiteral("Com8rms"));
    EXPECT_EQ(text(QStringLiteral("Text4")), QStringLiteral("校准不成功"));
}

TEST_F(Dc32PanelTest, SettingsAreWrittenAndReadingResumes) {
    open();
    // The duty cycle option is chosen before entering settings mode, so the test can see that
    // leaving settings selects it afresh.
    choose("Option3");
    click(panel, QStringLiteral("Option7"));
    bench.run(20000);
    bench.clearFrames();
    setText(panel, QStringLiteral("Combo2"), QStringLiteral("0.1"));
    // Command7 writes the code for "0.1" (1) to 0x00EB and then resumes reading, which unchecks
    // Option3.
    click(panel, QStringLiteral("Command7"));
    EXPECT_EQ(module->reg(0x00EB), 1);
    EXPECT_TRUE(panel->isReading());
    EXPECT_FALSE(checked(QStringLiteral("Option3"))); // the duty cycle is chosen again

    // The zero mask is checked before it is sent.
    for (const char* typed : {"150", "-1", "abc"}) {
        bench.clearFrames();
        bench.prompter.clear();
        // Settings mode is entered again on every pass, because a refusal may leave the panel in
        // another mode.
        click(panel, QStringLiteral("Option7"));
        setText(panel, QStringLiteral("Text7"), QLatin1String(typed));
        click(panel, QStringLiteral("Command16"));
        EXPECT_FALSE(bench.framesReceived().contains(modbus::writeRegister(kAddress, 0x00EE, 150)));
        EXPECT_EQ(bench.prompter.prompts().size(), 1) << typed;
    }
    setText(panel, QStringLiteral("Text7"), QStringLiteral("30"));
    click(panel, QStringLiteral("Command16"));
    // A value in range is written to 0x00EE as it is typed.
    EXPECT_EQ(module->reg(0x00EE), 30);
}

TEST_F(Dc32PanelTest, TheSampleRateIsWrittenAndReadAfterTheTicksReads) {
    // 7 is not one of the listed rates, so it is seeded here and again below to show that it
    // leaves the chosen option alone.
    setRegs(0x00EF, {7});
    open();
    pollOnce();
    child<QRadioButton>(panel, QStringLiteral("Option4(5)"))->click();
    click(panel, QStringLiteral("Command11"));
    // The wait ends when Text4 holds the write-single-register frame for 0x00EF with value 5.
    ASSERT_TRUE(bench.runUntil(
        [&] {
            return text(QStringLiteral("Text4")).contains(QStringLiteral(" 01 06 00 EF 00 05"));
        },
        2000));
    EXPECT_EQ(module->reg(0x00EF), 5);
    // Labfhzj shows the byte count of the write's 8-byte reply.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));

    module->setReg(0x00EF, 7); // not a listed rate: the options stay as they are
    click(panel, QStringLiteral("Command12"));
    ASSERT_TRUE(bench.runUntil(
        [&] { return text(QStringLiteral("Text4")).startsWith(QStringLiteral("采样率返回：")); },
        2000));
    EXPECT_TRUE(checked(QStringLiteral("Option4(5)")));
    module->setReg(0x00EF, 2);
    click(panel, QStringLiteral("Command12"));
    // Once the register holds 2, a read checks Option4(2).
    ASSERT_TRUE(bench.runUntil([&] { return checked(QStringLiteral("Option4(2)")); }, 2000));
}

TEST_F(Dc32PanelTest, PollAndCalibrationOnAPacedLine) {
    // LineSpeed pacing makes each byte take line time, so the poll gets a longer limit (5000) than
    // on an unpaced line.
    bench.port().setPacing(SimPort::Pacing::LineSpeed);
    setRegs(0x0100, {0x2710});
    open();
    pollOnce(5000);
    EXPECT_EQ(box(0), QStringLiteral("+10.0000"));
    EXPECT_EQ(text(QStringLiteral("LabErr")), QStringLiteral("0"));
    enterDebug();
    setText(panel, QStringLiteral("checkoutsendtxt"), QStringLiteral("5"));
    click(panel, QStringLiteral("ComOnepjz"));
    // The single-channel calibration still reports an 8-byte reply when bytes arrive at line
    // speed.
    EXPECT_EQ(text(QStringLiteral("Labfhzj")), QStringLiteral("8"));
}

} // namespace
