/*
 * Builds the single-channel DC meter window in the three forms that the DcMeterVariant constants
 * describe, on top of the DcPanel layout. The constructor hands meterDefinition(variant) to the
 * base. It then builds the value boxes, the alarm frame, the debug-box commands and the two read
 * blocks, in that order, and opens the window last. The widget names declared below are the shared
 * keys: the range, value and Text7 alarm boxes built here are the ones that the read fields, the
 * quantity check, the coefficient kit and the write commands look up by name.
 */
#include "panels/dc/dc_meter_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/address_box.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/kits/relay_alarm.h"
#include "workbench/prompter.h"

namespace {

// Text1 and Text2 are named from the definition, from every read field's scaling and from the
// coefficient kit, so each must stay equal to the box that buildValues creates.
const QString kVoltageRange = QStringLiteral("Text1");
const QString kCurrentRange = QStringLiteral("Text2");
const QString kPulseBox = QStringLiteral("Txtmc");
// LabTX counts successful value reads through the block's successCounter, and the block's onReply
// adds one to Laberr for each rejected reply.
const QString kSentCounter = QStringLiteral("LabTX");
const QString kErrorCounter = QStringLiteral("Laberr");
// Loop bound for buildAlarms and writeAlarms, and the size of kAlarmFieldsShown.
constexpr int kAlarmFields = 7; // Text7(0) .. Text7(6)
// Byte count awaited and dumped for the replies to this panel's register writes: the delay, model
// code, energy clear, relay coil and coefficient writes.
constexpr int kWriteReply = 8;

QString text7(int i) {
    return widgets::indexed(QStringLiteral("Text7"), i);
}

// Names of the four relay radio buttons: buildAlarms creates them only for relay-switching
// variants, and switchRelay reads which one is ticked.
QString relayOption(int i) {
    return widgets::indexed(QStringLiteral("Option3"), i);
}

// Built before the DcPanel base runs, because the base reads it to decide its shared frames.
// Counters stay None, so the base adds no counter frame and this panel builds its own. The
// debug-control list grows with the variant's flags.
PanelDefinition meterDefinition(const DcMeterVariant& v) {
    PanelDefinition d;
    d.name = v.name;
    d.title = v.title;
    d.counters = CounterLayout::None;
    d.commandBox = true;
    d.debugControls = {QStringLiteral("Comv"),     QStringLiteral("comi"),
                       QStringLiteral("Comajfw"),  QStringLiteral("comzbzj"),
                       QStringLiteral("Command8"), QStringLiteral("FraOrder")};
    // Only kPlain keeps the model-code button Command10 to debug mode.
    if (v.modelWriteInDebug) {
        d.debugControls << QStringLiteral("Command10");
    }
    // Only kSecond switches relays: its on and off buttons join the debug controls, and Command13
    // toggles the port with the GateReading style.
    if (v.relaySwitching) {
        d.debugControls << QStringLiteral("Command11") << QStringLiteral("Command12");
        d.portToggle = QStringLiteral("Command13");
        d.portToggleStyle = PortToggleStyle::GateReading;
    }
    d.voltageRangeBox = kVoltageRange;
    d.currentRangeBox = kCurrentRange;
    return d;
}

// Design of one alarm box: its caption, its starting text and whether writeAlarms sends it as a
// 16-bit word; wide only counts for variants with alarmWordsWide.
struct AlarmField {
    const char* label;
    const char* text;
    bool wide; // a 16-bit value (else one byte behind a zero)
};
// Text7(0) .. Text7(6): registers 0x012C .. 0x0132.
constexpr AlarmField kAlarmFieldsShown[kAlarmFields] = {
    {"报警参数;7电压 8电流,其它对应说明书寄存器；", "1", false},
    {"报警阀值1:", "10", true},
    {"报警阀值2:", "80", true},
    {"报警功能:", "1", false},
    {"继电器状态：", "", false},
    {"回差:", "20", false},
    {"延时报警;1 代表持续 100ms:", "1", true},
};

// A calibration button whose request carries sub-byte 0x0A and the given command byte. It waits up
// to timeoutMs for `awaited` reply bytes and appends that many bytes to the dump. For example, the
// zero button Comv sends command 0x31, shows the echo "CE 0A 31>" and waits up to 10 s for 18
// bytes.
CalCommand meterCalibration(const char* button, const QString& caption, std::uint8_t command,
                            int awaited, int timeoutMs, const char* echo) {
    CalCommand c;
    c.button = QLatin1String(button);
    c.caption = caption;
    c.sub = 0x0A;
    c.command = CalByte::fixed(command);
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    c.echoText = QLatin1String(echo);
    c.dump = {awaited, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

} // namespace

// Fields follow DcMeterVariant's declaration order: two's-complement values, four energy decimals,
// six polled alarm registers, word-wide thresholds, the delay write, and the model write kept to
// debug mode, with no relay switching.
const DcMeterVariant DcMeterPanel::kPlain = {
    QStringLiteral("DcMeterPanel"),
    QStringLiteral("7339/7388/7383产品测试窗口"),
    QStringLiteral("500"),
    QStringLiteral("直流电压:"),
    QStringLiteral("直流电流："),
    Quantity::Voltage,
    RegisterForm::TwosComplement,
    4,
    QStringLiteral("交流零点调试"),
    18,
    6,
    true,
    true,
    true,
    false,
};

// The H meter: no title, a voltage range box starting at 200, sign-magnitude values, three energy
// decimals and five alarm registers written as bytes. It has none of the delay, model-in-debug or
// relay options.
const DcMeterVariant DcMeterPanel::kHigh = {
    QStringLiteral("DcMeterHPanel"),
    QString(),
    QStringLiteral("200"),
    QStringLiteral("直流电压:"),
    QStringLiteral("直流电流："),
    Quantity::Voltage,
    RegisterForm::SignMagnitude,
    3,
    QStringLiteral("交流零点调试"),
    18,
    5,
    false,
    false,
    false,
    false,
};

// The second meter shows two currents, so its first value is a Current. Its zero calibration waits
// for 22 bytes instead of 18. It is the only variant with relay switching, and its model write is
// not kept to debug mode.
const DcMeterVariant DcMeterPanel::kSecond = {
    QStringLiteral("DcMeter2Panel"),
    QStringLiteral("7339/7388/7383产品测试窗口"),
    QStringLiteral("500"),
    QStringLiteral("第一路电流:"),
    QStringLiteral("第二路电流:"),
    Quantity::Current,
    RegisterForm::TwosComplement,
    3,
    QStringLiteral("零点调试"),
    22,
    6,
    true,
    true,
    false,
    true,
};

// m_variant is a copy, so the static variants only seed it. addBlocks must follow buildValues and
// buildAlarms, because its fields and alarm reads name the boxes those create. buildCommands
// creates m_coefficients, which modeEntered uses once the window is open.
DcMeterPanel::DcMeterPanel(Workbench& bench, const DcMeterVariant& variant)
    : DcPanel(bench, meterDefinition(variant)), m_variant(variant) {
    buildValues();
    buildAlarms();
    buildCommands();
    addBlocks();
    open();
}

// Frame4's five boxes sit five to a column, so they form a single column; boxes 1 and 2 take the
// variant's labels.
void DcMeterPanel::buildValues() {
    addValueFrame(QStringLiteral("Frame4"), QString(),
                  {{widgets::valueBox(1), m_variant.voltageLabel, QString()},
                   {widgets::valueBox(2), m_variant.currentLabel, QString()},
                   {widgets::valueBox(3), QStringLiteral("直流功率："), QString()},
                   {widgets::valueBox(4), QStringLiteral("正向电度："), QString()},
                   {widgets::valueBox(5), QStringLiteral("反向电度："), QString()}},
                  5);
    // Range and address row: Text1 opens with the variant's voltage range and Text2 with 20,
    // followed by the module address box.
    auto* ranges = new QHBoxLayout;
    ranges->addWidget(widgets::caption(this, QStringLiteral("电压量程:")));
    ranges->addWidget(widgets::lineEdit(this, kVoltageRange, m_variant.voltageRange));
    ranges->addWidget(widgets::caption(this, QStringLiteral("电流量程:")));
    ranges->addWidget(widgets::lineEdit(this, kCurrentRange, QStringLiteral("20")));
    ranges->addWidget(widgets::caption(this, QStringLiteral("模块地址:")));
    ranges->addWidget(addressBox(this, QStringLiteral("Text8(0)")));
    ranges->addStretch(1);
    inputs()->addLayout(ranges);

    // The panel's own counter frame, needed because the definition turns off the base's counter
    // frame.
    QGroupBox* counters = widgets::frame(this, QStringLiteral("Frame5"), QStringLiteral("计数"));
    auto* grid = new QGridLayout(counters);
    grid->addWidget(widgets::caption(counters, QStringLiteral("通讯次数：")), 0, 0);
    grid->addWidget(widgets::label(counters, kSentCounter, QStringLiteral("0")), 0, 1);
    grid->addWidget(widgets::caption(counters, QStringLiteral("通讯错误：")), 1, 0);
    grid->addWidget(widgets::label(counters, kErrorCounter, QStringLiteral("0")), 1, 1);
    side()->addWidget(counters);
    side()->addWidget(pointListFrames(true, false));
    side()->addWidget(autoCheckBox());
}

// Seven alarm boxes come from kAlarmFieldsShown, four rows to a column, followed by the pulse row
// and the mode note under the grid's last row.
void DcMeterPanel::buildAlarms() {
    std::vector<widgets::LabelledBox> boxes;
    for (int i = 0; i < kAlarmFields; ++i) {
        boxes.push_back({text7(i), QString::fromUtf8(kAlarmFieldsShown[i].label),
                         QString::fromUtf8(kAlarmFieldsShown[i].text)});
    }
    QGroupBox* alarms =
        widgets::boxGrid(this, QStringLiteral("Frame6"), QStringLiteral("报警设置"), boxes, 4);
    // Relies on boxGrid giving the frame a QGridLayout. rowCount is the first free row, so the
    // pulse controls go below the boxes and the note goes on the row after, across four columns.
    auto* grid = static_cast<QGridLayout*>(alarms->layout());
    const int row = grid->rowCount();
    grid->addWidget(widgets::caption(alarms, QStringLiteral("脉冲值")), row, 0);
    grid->addWidget(widgets::lineEdit(alarms, kPulseBox, QStringLiteral("20")), row, 1);
    // The pulse is checked when it is asked for and sent after the next poll's reads.
    auto* pending =
        new PendingCommand(*this, QStringLiteral("pulse"), relay_alarm::relayPulse(kPulseBox));
    QPushButton* pulse =
        widgets::button(alarms, QStringLiteral("Command9"), QStringLiteral("继电器脉冲输出"));
    connect(pulse, &QPushButton::clicked, pending, &PendingCommand::request);
    grid->addWidget(pulse, row, 2);
    grid->addWidget(
        widgets::caption(
            alarms, QStringLiteral("报警阀值设置为量程的%比关系; 0关闭 1下限报警 2上限报警 "
                                   "3上下限报警 4区域; 5-8时阀值为1-1200(对应量程0.1-120%); ")),
        row + 1, 0, 1, 4);
    inputs()->addWidget(alarms);

    // Four radio buttons captioned 1 to 4; the index 0..3 of the ticked one becomes the coil that
    // switchRelay writes.
    if (m_variant.relaySwitching) {
        QGroupBox* relays =
            widgets::frame(this, QStringLiteral("Frame7"), QStringLiteral("继电器路数:"));
        auto* relayRow = new QHBoxLayout(relays);
        for (int i = 0; i < 4; ++i) {
            relayRow->addWidget(widgets::option(relays, relayOption(i), QString::number(i + 1)));
        }
        inputs()->addWidget(relays);
    }
}

// Each addCommand takes the next cell of the debug box's six-column grid, so the order here is the
// button order. For kPlain, Comv, comi, comzbzj, Comajfw, Command8 and Command5 fill the first
// row, and Command7 starts the second. kHigh has no Command5, so its Command7 ends the first row.
void DcMeterPanel::buildCommands() {
    addCommand(calibrationButton(
        meterCalibration("Comv", QStringLiteral("直流零点调试"), 0x31, 18, 10000, "CE 0A 31>")));
    // The zero button differs by variant in its caption and its reply length: 22 bytes for kSecond
    // and 18 otherwise.
    addCommand(calibrationButton(meterCalibration("comi", m_variant.zeroCaption, 0x30,
                                                  m_variant.zeroAwaited, 10000, "CE 0A 30>")));
    // The rated-value calibration asks for confirmation first and shows no echo text. Its dump
    // replaces the echo and adds to the byte count, instead of appending and setting it.
    CalCommand rated =
        meterCalibration("comzbzj", QStringLiteral("额定值校准"), 0x37, 18, 8000, "");
    rated.confirm = QStringLiteral("你确定要置标准数吗？按ENTER确认");
    rated.confirmTitle = QStringLiteral("产品复位");
    rated.dump = {18, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Add, {}};
    addCommand(calibrationButton(rated));
    // The module takes no reset command from the window: the button only says so.
    addCommand(inertButton(debugFrame(), QStringLiteral("Comajfw"), QStringLiteral("产品复位")));

    addCommand(QStringLiteral("Command8"), QStringLiteral("参数设置"), [this] { writeAlarms(); });
    // The delay-only write sends Text7(6) as one word to 0x0132, the last alarm register, so the
    // delay can be set without writing the other fields.
    if (m_variant.delayWrite) {
        WriteCommand delay;
        delay.button = QStringLiteral("Command5");
        delay.caption = QStringLiteral("延时设置");
        delay.reg = 0x0132;
        delay.values = {CommandValue::word(text7(6), QStringLiteral("报警延时"))};
        delay.timeoutMs = 10000;
        delay.echoText = QStringLiteral("06 01 32>");
        delay.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
        addCommand(commands::button(*this, debugFrame(), delay));
    }
    // Ranges are written with the FollowBank choice of register bank.
    addCommand(QStringLiteral("Command7"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank); });
    // Characters 3 and 4 of the model code become "88": a 7339 module answers as a 7388.
    WriteCommand model;
    model.button = QStringLiteral("Command10");
    model.caption = QStringLiteral("7388写入");
    model.layout = FrameLayout::WriteRegisters;
    model.reg = 0x0056;
    // '8' << 8 | '8' packs the two characters into one register, high byte first, giving 0x3838.
    model.values = {CommandValue::fixed(std::uint16_t{'8' << 8 | '8'})};
    model.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    model.dumpWhen = DumpWhen::CompleteReply;
    addCommand(commands::button(*this, debugFrame(), model));
    // Energy clear at register 0x0080, with an 8-byte reply and a 500 ms timeout, rather than the
    // default register of DcPanel::addEnergyClear.
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x0080, kWriteReply, 500, kWriteReply});
    });
    if (m_variant.relaySwitching) {
        addCommand(QStringLiteral("Command11"), QStringLiteral("继电器开"),
                   [this] { switchRelay(true); });
        addCommand(QStringLiteral("Command12"), QStringLiteral("继电器关"),
                   [this] { switchRelay(false); });
    }

    // Coefficient kit: one button per quantity, each tied to its value box and range box. Replies
    // of 8 bytes are awaited for up to 8 s and dumped without spacing.
    CoefficientKitDesign kit;
    kit.frame = CoefficientFrame::Tail24;
    // This module's code map: its voltage is quantity 75, its current 6C.
    kit.quantities = {{QStringLiteral("Com54"), QStringLiteral("U"), QStringLiteral("75"),
                       widgets::valueBox(1), kVoltageRange},
                      {QStringLiteral("Com57"), QStringLiteral("I"), QStringLiteral("6c"),
                       widgets::valueBox(2), kCurrentRange}};
    kit.awaited = kWriteReply;
    kit.timeoutMs = 8000;
    kit.dump = {kWriteReply, ByteSpacing::None, DumpPlacement::Replace, CountMode::Set, {}};
    kit.unityCaption = QStringLiteral("40 00 00");
    m_coefficients = new CoefficientKit(this, kit);
    QGroupBox* order = widgets::frame(this, QStringLiteral("FraOrder"), panel_text::kChannelFrame);
    auto* grid = new QGridLayout(order);
    // The returned row follows the quantity buttons, and the unity button spans two columns there.
    const int row = m_coefficients->addQuantityButtons(order, grid, 2);
    grid->addWidget(m_coefficients->unityButton(order), row, 0, 1, 2);
    side()->addWidget(order);
    // The kit's write button joins the debug command grid after every other command.
    addCommand(m_coefficients->writeButton(debugFrame()));
    // Starts that box with 75, the voltage quantity's code above.
    setTextOf(QStringLiteral("checkoutsendtxt"), QStringLiteral("75"));
}

// The value block reads registers 0 to 8 in one request on each poll, with a 300 ms timeout;
// OnFail::Continue lets a failed read go on to the alarm block.
void DcMeterPanel::addBlocks() {
    ReadBlock values;
    values.start = 0x0000;
    values.count = 9;
    values.timeoutMs = 300;
    values.onFail = OnFail::Continue;
    values.silent = true; // the echo box keeps what the commands showed
    values.successCounter = kSentCounter;
    // Each reply that is not accepted adds one to Laberr; accepted replies count in LabTX through
    // successCounter.
    values.onReply = [this](const BlockReply& reply) {
        if (!reply.accepted) {
            bumpCounter(kErrorCounter);
        }
    };
    // Shared shape of the five fields: signed fixed-point display, both range boxes attached, and
    // a quantity that defaults to FromRange.
    const auto field = [](int reg, RegisterForm form, Scale scale, int decimals, int box,
                          Quantity quantity = Quantity::FromRange) {
        Field f;
        f.quantity = quantity;
        f.reg = reg;
        f.form = form;
        f.scale = scale;
        f.range = kVoltageRange;
        f.secondRange = kCurrentRange;
        f.display = DisplayForm::SignedFixed;
        f.decimals = decimals;
        f.box = widgets::valueBox(box);
        return f;
    };
    // Registers 1 to 3 hold the first value, the current and the power as 16-bit words in the
    // variant's sign form. The energies are 32-bit sign-magnitude pairs starting at 4 and 6, so
    // together they cover registers 4 to 7.
    values.fields = {
        field(1, m_variant.valueForm, Scale::range(), 4, 1, m_variant.firstValue),
        field(2, m_variant.valueForm, Scale::range(), 4, 2, Quantity::Current),
        field(3, m_variant.valueForm, Scale::power(), 4, 3, Quantity::ActivePower),
        field(4, RegisterForm::SignMagnitude32, Scale::energy(), m_variant.energyDecimals, 4,
              Quantity::ActiveEnergy),
        field(6, RegisterForm::SignMagnitude32, Scale::energy(), m_variant.energyDecimals, 5,
              Quantity::ActiveEnergy),
    };
    values.fields[1].range = kCurrentRange; // the current scales by the current range alone

    // The check treats box 1 as voltage, box 2 as current and box 3 as DC power under the DcMeter
    // rules. checking() returns the value block with the check attached, and that returned block
    // is the one added.
    QuantityCheckLayout layout;
    layout.voltages = {{widgets::valueBox(1), QString(), QString()}};
    layout.currents = {{widgets::valueBox(2), QString(), QString()}};
    layout.dcPowers = {widgets::valueBox(3)};
    layout.rules = CheckRules::DcMeter;
    addBlock((new QuantityCheck(this, layout))->checking(values));

    // The alarm read lists the first alarmRegisters boxes: Text7(0) to Text7(5) for six, or
    // Text7(0) to Text7(4) for the H meter's five. The delay box Text7(6) is not in the list.
    QStringList alarmBoxes;
    for (int i = 0; i < m_variant.alarmRegisters; ++i) {
        alarmBoxes << text7(i);
    }
    ReadBlock alarms = relay_alarm::alarmReads(relay_alarm::kAlarmBlock, alarmBoxes, 300);
    addBlock(alarms);
}

// Entering a reading mode takes the coefficient kit out of its debug state; other modes leave it
// as it is.
void DcMeterPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_coefficients->leaveDebug();
    }
}

// The plain meters write five fields, thresholds as words; the H meters the first four, each
// as one byte behind a zero. A field that does not fit stops everything before the first write.
void DcMeterPanel::writeAlarms() {
    std::vector<relay_alarm::AlarmParameter> parameters;
    for (int i = 0; i < kAlarmFields; ++i) {
        const auto reg = static_cast<std::uint16_t>(relay_alarm::kAlarmBlock + i);
        // With wide words (kPlain and kSecond), every field is written except the register equal
        // to relay_alarm::kRelayRegister and the delay field i = 6, which has its own write.
        // Otherwise, only i below alarmRegisters - 1 is written, so the H meter's five registers
        // give fields 0 to 3.
        const bool written = m_variant.alarmWordsWide
                                 ? reg != relay_alarm::kRelayRegister && i != kAlarmFields - 1
                                 : i < m_variant.alarmRegisters - 1;
        if (!written) {
            continue;
        }
        const QString what = QStringLiteral("报警参数");
        // A field goes as a word only when both the variant and the field are wide. With kPlain
        // that means the thresholds i = 1 and 2, since the wide delay field was skipped; every
        // other written field goes as one byte.
        parameters.push_back({reg, m_variant.alarmWordsWide && kAlarmFieldsShown[i].wide
                                       ? CommandValue::word(text7(i), what)
                                       : CommandValue::byte(text7(i), what)});
    }
    relay_alarm::writeAlarmParameters(*this, parameters);
}

void DcMeterPanel::switchRelay(bool on) {
    // The last ticked option wins; with none ticked, coil 0 is used.
    int coil = 0;
    for (int i = 0; i < 4; ++i) {
        if (control<QRadioButton>(relayOption(i))->isChecked()) {
            coil = i;
        }
    }
    WriteCommand relay;
    relay.layout = FrameLayout::WriteCoil;
    relay.reg = static_cast<std::uint16_t>(coil);
    relay.values = {CommandValue::fixed(on ? 1 : 0)};
    relay.timeoutMs = 10000;
    // Switching on shows "FF 00>" in the echo. Switching off clears the echo first and sets no
    // echo text.
    relay.echoText = on ? QStringLiteral("FF 00>") : QString();
    relay.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    if (!on) {
        echo()->clear();
    }
    commands::run(*this, relay);
}
