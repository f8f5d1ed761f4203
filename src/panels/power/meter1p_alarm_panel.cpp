/*
 * Builds the test panel for a single-phase meter with an alarm relay. The constructor hands
 * PowerPanel a panel definition and a value-box design, then adds two read blocks: the 22-register
 * meter block and the six alarm registers. It also adds the calibration, range, energy-clear and
 * alarm commands. The alarm write button passes five alarm parameters to writeAlarmParameters,
 * while the pulse button only calls m_pulse->request(). calibratePhase turns a phase code from the
 * power-factor box or the command box into a meter1pPhaseFrame, the same frame Command7 sends with
 * the fixed initial code, and modeEntered makes the calibration set leave debug whenever a reading
 * mode starts.
 */
#include "panels/power/meter1p_alarm_panel.h"
#include "panels/framework/window/panel_texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/commands/three_phase_calibration.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/decoding/phase_code.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/power/power_fields.h"
#include "workbench/prompter.h"

using namespace power_fields;

const QString Meter1pAlarmPanel::kTitle = QStringLiteral("QX-7539/7588/7583产品测试窗口");

namespace {

// Object name of the command box; in manual phase mode calibratePhase reads its first two
// characters.
const QString kMeter1pCommandBox = QStringLiteral("checkoutsendtxt");
const QString kMeter1pManualPhase = QStringLiteral("Check_Phase");
const QString kMeter1pPowerFactorBox = QStringLiteral("Text3(4)");
// Six alarm boxes are read and laid out, but meter1pAlarmParameters writes only five of them and
// leaves out 0x0130, the relay state.
constexpr int kMeter1pAlarmValues = 6; // 0x012C ... 0x0131, the relay state fifth
// Code sent by Command7 as the initial phase; calibratePhase never uses it.
constexpr std::uint8_t kMeter1pInitialPhase = 0x18;
const QString kMeter1pBadPhaseCode = QStringLiteral(
    "相位值须为0到255之间：请检查功率因数，或在调试命令发送框中输入两位十六进制相位值！");

// Describes the panel frame: counter layout B, a command box preset to "6C", two modes and the
// module range boxes.
PanelDefinition meter1pDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Meter1pAlarmPanel");
    s.title = Meter1pAlarmPanel::kTitle;
    s.counters = CounterLayout::B;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    // Only the second mode, with reading false, lists controls (comi, Command7, FraOrder,
    // Command8); the reading mode lists none.
    s.modes = {
        {QStringLiteral("Option2"), QStringLiteral("开始读数,关闭设置"), true, {}},
        {QStringLiteral("Option1"),
         QStringLiteral("停止读数,进入配置"),
         false,
         {QStringLiteral("comi"), QStringLiteral("Command7"), QStringLiteral("FraOrder"),
          QStringLiteral("Command8")}},
    };
    // The quantity buttons of the phases this single-phase meter does not have.
    s.neverEnabled = {QStringLiteral("Comv"),  QStringLiteral("comzbzj"), QStringLiteral("Com6F"),
                      QStringLiteral("Com72"), QStringLiteral("Com78"),   QStringLiteral("Com7B")};
    s.voltageRangeBox = kVoltageRange;
    s.currentRangeBox = kCurrentRange;
    return s;
}

PowerPanelDesign meter1pDesign() {
    PowerPanelDesign d;
    // Seven rows for fourteen values give two columns of seven.
    d.rows = 7;
    const char* labels[] = {
        "电压:",   "电流:", "有功功率:", "无功功率:", "功率因数:", "频率:",     "+kWh:",
        "+kVarh:", "-kWh:", "-kVarh:",   "视在功率:", "谐波有功:", "基波有功:", "基波无功:"};
    // The bound 14 must match the size of labels; box i takes labels[i], so box 0 is the voltage
    // and box 13 the fundamental reactive power.
    for (int i = 0; i < 14; ++i) {
        d.values.push_back({box(i), QString::fromUtf8(labels[i]), QString()});
    }
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("5");
    d.note = QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)");
    d.pointLists = PowerPanelDesign::PointLists::WithPhase;
    return d;
}

ReadBlock meter1pBlock() {
    ReadBlock block;
    block.start = 0x0000;
    // Reads registers 0 to 21 in one exchange; the fields below take registers 0-5, 6-13 for the
    // energies and 14-17 for the four extra powers.
    block.count = 22;
    block.timeoutMs = 300;
    // A failed read does not stop the tick, so the alarm block added after this one is still read.
    block.onFail = OnFail::Continue;
    block.successCounter.clear(); // layout B counts ticks
    block.fields.push_back(volts(0, 0));
    block.fields.push_back(amps(1, 1));
    block.fields.push_back(watts(2, 2));
    block.fields.push_back(watts(3, 3, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(4, 4));
    block.fields.push_back(hertz(5, 5));
    // Four energies at two registers each fill registers 6-13 and boxes 6-9, which is why the next
    // powers start at register 14 but box 10.
    addTotalEnergies(block, 6, 6);
    // Apparent, harmonic active, fundamental active and fundamental reactive power.
    const Quantity powers[] = {Quantity::ApparentPower, Quantity::ActivePower,
                               Quantity::ActivePower, Quantity::ReactivePower};
    for (int i = 0; i < 4; ++i) {
        // Register 14+i goes to box 10+i: for example, i = 0 puts register 14 into box 10, the
        // apparent-power box.
        block.fields.push_back(watts(14 + i, 10 + i, powers[i]));
    }
    return block;
}

std::vector<relay_alarm::AlarmParameter> meter1pAlarmParameters() {
    using relay_alarm::alarmBox;
    // Both thresholds are written as words and the other three parameters as bytes; each register
    // is paired with the alarm box of the same offset from 0x012C, and box 4 is skipped.
    return {
        {0x012C, CommandValue::byte(alarmBox(0), command_text::kAlarmParameter)},
        {0x012D, CommandValue::word(alarmBox(1), command_text::kAlarmThreshold1)},
        {0x012E, CommandValue::word(alarmBox(2), command_text::kAlarmThreshold2)},
        {0x012F, CommandValue::byte(alarmBox(3), command_text::kAlarmFunction)},
        {0x0131, CommandValue::byte(alarmBox(5), command_text::kAlarmHysteresis)},
    };
}

// The phase frame: address, 0xCE, 0x1A, 0x40, the CRC of those four bytes, the code and the
// second guard byte twice.
WriteCommand meter1pPhaseFrame(std::uint8_t code, DumpPlacement placement) {
    WriteCommand c;
    // Under this layout the CRC sits inside the frame rather than only at its end; crcAfter = 2
    // places it after the first two listed values, ahead of the code.
    c.layout = FrameLayout::VendorCrcInside;
    c.values = {CommandValue::fixed(0x1A), CommandValue::fixed(0x40), CommandValue::fixed(code),
                CommandValue::guardSecond(), CommandValue::guardSecond()};
    c.crcAfter = 2;
    // Eight reply bytes are awaited, and the dump shows the same eight.
    c.awaited = 8;
    c.timeoutMs = 500;
    c.dump = {8, ByteSpacing::After, placement, CountMode::Set, {}};
    return c;
}

// Each note becomes one caption row under the alarm grid, starting at row 2.
const char* const kMeter1pAlarmNotes[] = {
    "报警功能：0-关闭；1-下限报警；2-上限报警；3-上下限报警;4-区域",
    "特殊报警功能：5-下限报警；6-上限报警；7-上下限报警;8-区域",
    "报警功能1-4时阀值设置为1-120(对应量程1-120%); 5-8时阀值为1-1200(对应量程0.1-120%); ",
    "报警阀值设置为量程的%比关系;  报警回差设置范围为1-100(代表量程的0.1-10%)",
};

} // namespace

Meter1pAlarmPanel::Meter1pAlarmPanel(Workbench& bench)
    : PowerPanel(bench, meter1pDefinition(), meter1pDesign()) {
    addBlock(meter1pBlock());
    // Reads the six alarm registers starting at relay_alarm::kAlarmBlock into the alarm boxes,
    // with a 300 ms timeout, on every tick after the meter block.
    addBlock(relay_alarm::alarmReads(relay_alarm::kAlarmBlock,
                                     relay_alarm::alarmBoxes(kMeter1pAlarmValues), 300));
    // The pulse button only calls request() on this object, so the pulse goes out through the poll
    // rather than straight from the click.
    m_pulse = new PendingCommand(*this, QStringLiteral("pulse"),
                                 relay_alarm::relayPulse(relay_alarm::kPulseBox));

    // "I" calibrates the current against the current range, "U" the voltage against the voltage
    // range: the meter's quantity codes 6C and 75 stand for them.
    ThreePhaseBoxes boxes;
    boxes.voltages = {box(1), QString(), QString()};
    boxes.currents = {box(0), QString(), QString()};
    boxes.voltageRange = kCurrentRange;
    boxes.currentRange = kVoltageRange;
    // The two pairs of 8 and 500 match the awaited length and timeout used by the other frames
    // here.
    m_calibrationSet = new ThreePhaseCalibration(this, {boxes, 8, 500, 8, 500, QString()});

    CalCommand zero = cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试"), 16, 10000);
    // The zero calibration echo is led by the sub-function.
    zero.lead = EchoLead::SubFunction;
    addCommand(calibrationButton(zero));
    addCommand(
        widgets::button(debugFrame(), QStringLiteral("Comv"), QStringLiteral("交流零点调试")));
    addCommand(
        widgets::button(debugFrame(), QStringLiteral("comzbzj"), QStringLiteral("额定值校正")));
    addCommand(m_calibrationSet->coefficientButton(debugFrame()));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"),
               [this] { calibratePhase(); });
    addCommand(widgets::check(debugFrame(), kMeter1pManualPhase, QStringLiteral("相位手动")));
    // Sends the fixed code 0x18 and appends its dump, where calibratePhase replaces the dump with
    // each new attempt.
    addCommand(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), [this] {
        commands::run(*this, meter1pPhaseFrame(kMeter1pInitialPhase, DumpPlacement::Append));
    });
    addCommand(QStringLiteral("Command10"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::Fixed); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        // Uses the same energy-clear parameters as the three-phase panels in this directory.
        module_writes::clearEnergy(*this, {0x0080, 6, 500, 6});
    });

    const relay_alarm::AlarmFrame alarm = relay_alarm::alarmFrame(this, kMeter1pAlarmValues);
    connect(alarm.write, &QPushButton::clicked, this,
            [this] { relay_alarm::writeAlarmParameters(*this, meter1pAlarmParameters()); });
    // The caption and the pulse button share row 1 of the alarm grid, to the right of the value
    // boxes.
    alarm.grid->addWidget(widgets::caption(alarm.frame, QStringLiteral("62580")), 1, 4);
    QPushButton* pulse =
        widgets::button(alarm.frame, QStringLiteral("Command5"), QStringLiteral("继电器脉冲输出"));
    connect(pulse, &QPushButton::clicked, this, [this] { m_pulse->request(); });
    alarm.grid->addWidget(pulse, 1, 5, 1, 2);
    // Each note spans 2 * 6 = 12 columns, the width of the six value boxes and their labels.
    for (int n = 0; n < static_cast<int>(std::size(kMeter1pAlarmNotes)); ++n) {
        alarm.grid->addWidget(
            widgets::caption(alarm.frame, QString::fromUtf8(kMeter1pAlarmNotes[n])), 2 + n, 0, 1,
            2 * kMeter1pAlarmValues);
    }
    valueColumn()->addWidget(alarm.frame);

    QCheckBox* autoCheck = widgets::check(this, panel_text::kAutoCheckBox, panel_text::kAutoCheck);
    connect(autoCheck, &QCheckBox::clicked, this, &Meter1pAlarmPanel::autoCheckClicked);
    side()->addWidget(autoCheck);
    side()->addWidget(m_calibrationSet->quantityFrame(this));
    // The quantity buttons for codes 6C and 75 are relabelled to match the swapped pairing of
    // boxes and ranges set above.
    setTextOf(QStringLiteral("Com6C"), QStringLiteral("I"));
    setTextOf(QStringLiteral("Com75"), QStringLiteral("U"));
    setTextOf(QStringLiteral("Command9"), QStringLiteral("清零计数"));
    // open() comes last, after every block, command and widget has been added.
    open();
}

// The code from the power factor at 45 degrees, odd codes kept and counted two lower as the
// firmware counts them; or, ticked manual, the first two characters of the command box in
// hexadecimal. A code that does not fit a byte is refused.
void Meter1pAlarmPanel::calibratePhase() {
    // Stays empty when manual hex parsing fails or phaseCode refuses the value, and the warning
    // below then stops the send.
    std::optional<int> code;
    if (control<QCheckBox>(kMeter1pManualPhase)->isChecked()) {
        // Only two hex digits are taken: with the box still holding its preset "6C", the manual
        // code is 0x6C (108).
        const auto typed = numfmt::parseHex(textOf(kMeter1pCommandBox).trimmed().left(2), 2);
        if (typed) {
            code = static_cast<int>(*typed);
        }
    } else {
        PhaseCodeRule rule;
        rule.makeEven = false;
        rule.offset = -2;
        // Reads the power factor from the box Text3(4) and applies the rule of the comment above,
        // with no rounding to even and an offset of -2.
        code = phaseCode(numberIn(kMeter1pPowerFactorBox), rule);
    }
    if (!code) {
        Prompter::instance().inform(kMeter1pBadPhaseCode, panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    // The cast cannot truncate, because both paths only produce codes that fit in a byte.
    commands::run(*this,
                  meter1pPhaseFrame(static_cast<std::uint8_t>(*code), DumpPlacement::Replace));
}

// The three frames are usable only while the auto-check box is ticked, and are disabled again as
// soon as it is unticked.
void Meter1pAlarmPanel::autoCheckClicked(bool ticked) {
    for (const char* frame : {"Fraline", "Fravolt", "Fraphase"}) {
        control(QLatin1String(frame))->setEnabled(ticked);
    }
}

void Meter1pAlarmPanel::modeEntered(const PanelMode& mode) {
    // Only reading modes act here; entering the settings mode leaves the calibration set as it is.
    if (mode.reading) {
        m_calibrationSet->leaveDebug();
    }
}
