/*
 * Builds the three-phase safety panel. The definition and design lay out 20 meter boxes and 27
 * TxtP boxes. The constructor adds one 60-register poll block whose fields decode into those
 * boxes; the layout of registers 41 to 46 depends on whether the current model, read once at
 * construction, is in kGroupT. It then adds the three-phase calibration set, the module's own
 * guarded calibration commands, and the pending range, energy and relay actions. The block's
 * onAccepted hook writes the wiring and sequence texts, which no field decodes, from the low byte
 * of their registers.
 */
#include "panels/power/safety3p_panel.h"
#include "panels/framework/window/panel_texts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/guard_pattern.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/commands/three_phase_calibration.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/kits/relay_alarm.h"
#include "panels/power/power_fields.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace power_fields;

const QString Safety3pPanel::kTitle = QStringLiteral("QX-7573 三相用电安全产品测试窗口");

namespace {

// The models with a fourth temperature input, whose registers 41 to 46 shift by one.
const QStringList kGroupT = {QStringLiteral("7593B7"), QStringLiteral("7593B8"),
                             QStringLiteral("7573B7"), QStringLiteral("7573B8")};
// In TxtP order, TxtP(0) to TxtP(16) hold the extras, TxtP(17) to TxtP(22) registers 41 to 46, and
// TxtP(23) to TxtP(26) the tail.
constexpr int kModelRegisters = 6; // 41 ... 46
constexpr int kModelBoxes = 17;    // TxtP(17) ...

QString extra(int index) {
    return widgets::indexed(QStringLiteral("TxtP"), index);
}

// These labels can be renamed after construction, unlike the other captions.
QString safety3pModelLabel(int index) {
    return widgets::indexed(QStringLiteral("LabP"), index);
}

// Registers 41 to 46 in each model group: their label, and how their box shows them.
enum class Shown { Temperature, Wiring, Sequence, Volts, Amps, Plain };
struct ModelRegister {
    const char* label;
    Shown shown;
};
// In group T, temperature 4 takes register 41, so wiring moves from 41 to 42 and sequence from 42
// to 43.
constexpr ModelRegister kOtherModels[kModelRegisters] = {
    {"接线:", Shown::Wiring},     {"相序:", Shown::Sequence}, {"电压矢量和:", Shown::Volts},
    {"电流矢量和:", Shown::Amps}, {"继电器1:", Shown::Plain}, {"继电器2:", Shown::Plain},
};
constexpr ModelRegister kGroupTModels[kModelRegisters] = {
    {"温度4:", Shown::Temperature}, {"接线方式:", Shown::Wiring}, {"相序:", Shown::Sequence},
    {"电压矢量和:", Shown::Volts},  {"电流矢量和:", Shown::Amps}, {"开关量:", Shown::Plain},
};

PanelDefinition safety3pPanelDefinition() {
    PanelDefinition s;
    s.name = QStringLiteral("Safety3pPanel");
    s.title = Safety3pPanel::kTitle;
    s.counters = CounterLayout::B;
    s.commandBox = true;
    s.commandBoxText = QStringLiteral("6C");
    s.debugControls = {QStringLiteral("comi"), QStringLiteral("comzbzj"),
                       QStringLiteral("FraOrder")};
    // These ten buttons are the ones ownCalibration creates for the temperature inputs.
    for (const char* button : {"ComPT0", "ComPT1", "ComPT2", "ComPT3", "ComPT0_1", "ComPT1_1",
                               "ComPT2_1", "ComPT3_1", "ComPTALL", "ComPTALL_1"}) {
        s.debugControls << QLatin1String(button);
    }
    s.voltageRangeBox = kVoltageRange;
    s.currentRangeBox = kCurrentRange;
    return s;
}

// It lays out 20 meter boxes, 17 extras, 6 model boxes and 4 tail boxes, 47 in all; at 12 per
// column that makes four columns, the last holding 11.
PowerPanelDesign safety3pPanelDesign() {
    PowerPanelDesign d;
    d.rows = 12;
    const char* meter[] = {
        "A相电压:",  "B相电压:", "C相电压:", "A相电流:", "B相电流:", "C相电流:", "Pa:",
        "Pb:",       "Pc:",      "COSA:",    "COSB:",    "COSC:",    "总有功:",  "总无功:",
        "功率因数:", "频率1:",   "+kWH:",    "+kVarH:",  "-kWH:",    "-kVarH:"};
    for (int i = 0; i < 20; ++i) {
        d.values.push_back({box(i), QString::fromUtf8(meter[i]), QString()});
    }
    const char* extras[] = {
        "无功A:",    "无功B:",    "无功C:",    "视在功率A:", "视在功率B:", "视在功率C:",
        "总视在:",   "零序I:",    "总谐波UA:", "总谐波UB:",  "总谐波UC:",  "总谐波IA:",
        "总谐波IB:", "总谐波IC:", "温度1:",    "温度2:",     "温度3:"};
    for (int i = 0; i < kModelBoxes; ++i) {
        d.values.push_back({extra(i), QString::fromUtf8(extras[i]), QString()});
    }
    // Each model box gets a LabP name, so onAccepted can relabel it; the captions shown at first
    // are those of kOtherModels.
    for (int i = 0; i < kModelRegisters; ++i) {
        d.values.push_back({extra(kModelBoxes + i), QString::fromUtf8(kOtherModels[i].label),
                            QString(), safety3pModelLabel(kModelBoxes + i)});
    }
    const char* tail[] = {"UAB:", "UBC:", "UCA:", "频率2:"};
    for (int i = 0; i < 4; ++i) {
        d.values.push_back({extra(23 + i), QString::fromUtf8(tail[i]), QString()});
    }
    d.voltageRange = QStringLiteral("250");
    d.currentRange = QStringLiteral("5");
    d.note = QStringLiteral("量程值不可随意更改,只能按产品铭牌标签上的值写入.");
    // The panel shows no point lists.
    d.pointLists = PowerPanelDesign::PointLists::None;
    return d;
}

// Stores `reg` one higher than the register-map number it is given, the same shift lowByteText
// applies before decodeRegister.
Field safety3pField(int reg, const QString& box, RegisterForm form, Scale scale,
                    DisplayForm display, const QString& range = {},
                    Quantity quantity = Quantity::FromRange) {
    Field field;
    field.quantity = quantity;
    field.reg = reg + 1;
    field.form = form;
    field.scale = scale;
    field.display = display;
    field.box = box;
    field.range = range;
    return field;
}

// Scales the field by both ranges and replaces any single range it had.
Field withCurrentRange(Field field, Quantity quantity) {
    field.range = kVoltageRange;
    field.secondRange = kCurrentRange;
    field.quantity = quantity;
    return field;
}

// Divides the register by 10 and applies no range.
Field tenths(int reg, const QString& box, RegisterForm form, Quantity quantity) {
    return safety3pField(reg, box, form, Scale::divideBy(10), DisplayForm::Plain, {}, quantity);
}

// Fills slots 41 + i into TxtP(17 + i) by the chosen layout. Wiring and sequence get only a show
// entry, because their text comes from onAccepted.
void addModelRegisters(ReadBlock& block, bool groupT) {
    const ModelRegister* layout = groupT ? kGroupTModels : kOtherModels;
    for (int i = 0; i < kModelRegisters; ++i) {
        const QString target = extra(kModelBoxes + i);
        switch (layout[i].shown) {
        case Shown::Temperature:
            block.fields.push_back(
                tenths(41 + i, target, RegisterForm::TwosComplement, Quantity::Temperature));
            break;
        case Shown::Volts:
            block.fields.push_back(safety3pField(41 + i, target, RegisterForm::MagnitudeOnly,
                                                 Scale::range(), DisplayForm::Plain,
                                                 kVoltageRange));
            break;
        case Shown::Amps:
            block.fields.push_back(safety3pField(41 + i, target, RegisterForm::MagnitudeOnly,
                                                 Scale::range(), DisplayForm::Plain,
                                                 kCurrentRange));
            break;
        case Shown::Plain:
            block.fields.push_back(safety3pField(41 + i, target, RegisterForm::MagnitudeOnly,
                                                 Scale::unscaled(), DisplayForm::Plain, {},
                                                 Quantity::State));
            break;
        case Shown::Wiring:
        case Shown::Sequence:
            block.shows.push_back({target, Quantity::State}); // by the block's particular
            break;
        }
    }
}

// Only the low byte matters, so 0x0133 reads as 0x33, "三相三线". A register that fails to decode
// counts as 0, which gives "三相四线" for wiring and "正序" for sequence.
QString lowByteText(const QByteArray& data, int reg, Shown shown) {
    const auto value = decodeRegister(data, reg + 1, RegisterForm::Unsigned);
    const int low = value ? static_cast<int>(value->magnitude & 0xFF) : 0;
    if (shown == Shown::Wiring) {
        return low == 0x33 ? QStringLiteral("三相三线") : QStringLiteral("三相四线");
    }
    return low == 0x01 ? QStringLiteral("错序") : QStringLiteral("正序");
}

// Polls registers 0 to 59 in one read with a 500 ms timeout.
ReadBlock safety3pPollBlock(PanelWindow* panel, bool groupT) {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 60;
    block.timeoutMs = 500;
    block.successCounter.clear(); // layout B counts ticks
    // For phase p, registers p, 3+p, 6+p and 9+p go to boxes of the same number. Reactive power
    // from 24+p (two's complement) goes to TxtP(p), and apparent power from 27+p (sign-magnitude)
    // goes to TxtP(3+p).
    for (int p = 0; p < 3; ++p) {
        block.fields.push_back(volts(p, p));
        block.fields.push_back(amps(3 + p, 3 + p));
        block.fields.push_back(watts(6 + p, 6 + p));
        block.fields.push_back(powerFactor(9 + p, 9 + p));
        block.fields.push_back(
            withCurrentRange(safety3pField(24 + p, extra(p), RegisterForm::TwosComplement,
                                           Scale::power(), DisplayForm::SignedFixed),
                             Quantity::ReactivePower));
        block.fields.push_back(
            withCurrentRange(safety3pField(27 + p, extra(3 + p), RegisterForm::SignMagnitude,
                                           Scale::power(), DisplayForm::SignedFixed),
                             Quantity::ApparentPower));
    }
    // Registers 12 to 15 hold the totals and the frequency, in their own boxes.
    block.fields.push_back(threePhaseWatts(12, 12));
    block.fields.push_back(threePhaseWatts(13, 13, Quantity::ReactivePower));
    block.fields.push_back(powerFactor(14, 14));
    block.fields.push_back(hertz(15, 15));
    // Each energy takes two registers, starting at 16, 18, 20 and 22, and goes to boxes 16 to 19.
    // Bit 31 is dropped and the value is divided by 1000. Sticky keeps them decoded from the last
    // full reply.
    for (int e = 0; e < 4; ++e) {
        Field energy = safety3pField(16 + 2 * e, box(16 + e), RegisterForm::Magnitude31,
                                     Scale::divideBy(1000), DisplayForm::Fixed, {}, totalEnergy(e));
        energy.sticky = true;
        block.fields.push_back(energy);
    }
    // Total apparent power from register 30 goes to TxtP(6), and zero-sequence current from
    // register 31 to TxtP(7).
    block.fields.push_back(
        withCurrentRange(safety3pField(30, extra(6), RegisterForm::SignMagnitude,
                                       Scale::threePhasePower(), DisplayForm::SignedFixed),
                         Quantity::ApparentPower));
    block.fields.push_back(safety3pField(31, extra(7), RegisterForm::MagnitudeOnly, Scale::range(),
                                         DisplayForm::Plain, kCurrentRange));
    // Harmonic distortion, registers 32 to 37, goes to TxtP(8) to TxtP(13) in tenths of a percent.
    for (int h = 0; h < 6; ++h) {
        block.fields.push_back(
            tenths(32 + h, extra(8 + h), RegisterForm::MagnitudeOnly, Quantity::Percent));
    }
    // Temperatures from registers 38 to 40 are signed tenths, shown in TxtP(14) to TxtP(16).
    for (int t = 0; t < 3; ++t) {
        block.fields.push_back(
            tenths(38 + t, extra(14 + t), RegisterForm::TwosComplement, Quantity::Temperature));
    }
    addModelRegisters(block, groupT);
    // Line voltages from registers 47 to 49 go to TxtP(23) to TxtP(25), scaled by the voltage
    // range.
    for (int l = 0; l < 3; ++l) {
        block.fields.push_back(safety3pField(47 + l, extra(23 + l), RegisterForm::MagnitudeOnly,
                                             Scale::range(), DisplayForm::Plain, kVoltageRange));
    }
    // Register 59, the last polled, holds the second frequency in tenths.
    block.fields.push_back(tenths(59, extra(26), RegisterForm::Unsigned, Quantity::Frequency));
    // Runs on each accepted reply. For group T it re-sets the LabP captions every time, and for
    // either group it rewrites the wiring and sequence texts from the reply's data.
    block.onAccepted = [panel, groupT](const BlockReply& reply) {
        const ModelRegister* layout = groupT ? kGroupTModels : kOtherModels;
        for (int i = 0; i < kModelRegisters; ++i) {
            if (groupT) {
                panel->setTextOf(safety3pModelLabel(kModelBoxes + i),
                                 QString::fromUtf8(layout[i].label));
            }
            if (layout[i].shown == Shown::Wiring || layout[i].shown == Shown::Sequence) {
                panel->setTextOf(extra(kModelBoxes + i),
                                 lowByteText(reply.data, 41 + i, layout[i].shown));
            }
        }
    };
    return block;
}

// The module's own calibration frames: [address, 0xCE, guard pattern bytes 1 and 2, command].
WriteCommand guarded(const QString& button, const QString& caption, std::uint8_t command,
                     int awaited, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    // The frame carries two guard-pattern bytes and then the command. The reply's `awaited` bytes
    // are appended to the echo box, with a space after each.
    c.values = {CommandValue::patternByte(0), CommandValue::patternByte(1),
                CommandValue::fixed(command)};
    c.awaited = awaited;
    c.timeoutMs = timeoutMs;
    c.dump = {awaited, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

// Formats the first `count` guard-pattern bytes as hex, joined by spaces.
QString patternHex(int count) {
    QStringList bytes;
    for (int i = 0; i < count; ++i) {
        bytes << numfmt::hexByte(kGuardPattern.at(static_cast<std::size_t>(i)));
    }
    return bytes.join(u' ');
}

// For input 0 to 3 the zero command is 0x20 + 0x10 * input (0x20, 0x30, 0x40, 0x50) and the rated
// command adds 0x0F (0x2F to 0x5F). Each awaits one byte within 3 s, on ComPT<input> and
// ComPT<input>_1.
std::vector<WriteCommand> ownCalibration() {
    std::vector<WriteCommand> set;
    // The same echo text serves all eight per-input commands and ComPTALL.
    const QString temperatureEcho = QLatin1Char(' ') + patternHex(2) + QStringLiteral(" 20 =>");
    const char* zero[] = {"1路温度零点", "2路温度零点", "3路温度零点", "4路温度零点"};
    const char* rated[] = {"1路温度额定", "2路温度额定", "3路温度额定", "4路温度额定"};
    for (int input = 0; input < 4; ++input) {
        const auto base = static_cast<std::uint8_t>(0x20 + 0x10 * input);
        for (bool isRated : {false, true}) {
            WriteCommand c =
                guarded(QStringLiteral("ComPT%1%2")
                            .arg(input)
                            .arg(isRated ? QStringLiteral("_1") : QString()),
                        QString::fromUtf8(isRated ? rated[input] : zero[input]),
                        static_cast<std::uint8_t>(base + (isRated ? 0x0F : 0)), 1, 3000);
            c.lead = EchoLead::Address;
            c.echoText = temperatureEcho;
            set.push_back(c);
        }
    }
    // Both all-input commands await 3 bytes: 0x00 zeroes all inputs and 0x01 corrects all of them.
    WriteCommand allZero =
        guarded(QStringLiteral("ComPTALL"), QStringLiteral("全部温度零点"), 0x00, 3, 3000);
    allZero.lead = EchoLead::Address;
    allZero.echoText = temperatureEcho;
    set.push_back(allZero);
    WriteCommand allRated =
        guarded(QStringLiteral("ComPTALL_1"), QStringLiteral("全部温度校正"), 0x01, 3, 3000);
    allRated.lead = EchoLead::Address;
    allRated.echoText = QLatin1Char(' ') + patternHex(2) + QStringLiteral(" 21 =>");
    set.push_back(allRated);

    // Zero-sequence correction awaits 24 bytes within 10 s.
    WriteCommand zeroSequence =
        guarded(QStringLiteral("comi"), QStringLiteral("零序电流校正"), 0x55, 24, 10000);
    zeroSequence.echoText = numfmt::signColumn(kGuardPattern[0]) + QLatin1Char(' ') +
                            numfmt::hexByte(kGuardPattern[1]) + QStringLiteral(" 55 =>");
    set.push_back(zeroSequence);

    // The command byte is the third guard-pattern byte. It asks for confirmation first and accepts
    // only exactly 80 bytes within 30 s. The byte count is added to the running total rather than
    // set, and bytes are dumped only for a complete reply.
    WriteCommand ratedValues = guarded(QStringLiteral("comzbzj"), QStringLiteral("额定值校正"),
                                       kGuardPattern[2], 80, 30000);
    ratedValues.confirm = panel_text::kConfirmRated;
    ratedValues.test = LengthTest::Exactly;
    ratedValues.echoText = numfmt::signColumn(kGuardPattern[0]) + QLatin1Char(' ') +
                           numfmt::hexByte(kGuardPattern[1]) + QLatin1Char(' ') +
                           numfmt::hexByte(kGuardPattern[2]) + QStringLiteral(" =>");
    ratedValues.dump = {80, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    ratedValues.dumpWhen = DumpWhen::CompleteOrNothing;
    set.push_back(ratedValues);
    return set;
}

// Relay `number` writes kRelayRegister + number - 1. Only an exact 8-byte echo within 200 ms is
// dumped.
relay_alarm::RelayToggle relay(const QString& button, int number) {
    WriteCommand write;
    write.layout = FrameLayout::WriteRegister;
    write.reg = static_cast<std::uint16_t>(relay_alarm::kRelayRegister + number - 1);
    write.awaited = 8;
    write.timeoutMs = 200;
    write.test = LengthTest::Exactly;
    write.discardFirst = false;
    write.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    write.dumpWhen = DumpWhen::CompleteReply;
    write.failedReply = command_text::kFailed; // a short reply fails as much as none
    return {button,
            QStringLiteral("继电器%1合").arg(number),
            QStringLiteral("继电器%1分").arg(number),
            write,
            relay_alarm::kRelayClose,
            0,
            true};
}

} // namespace

Safety3pPanel::Safety3pPanel(Workbench& bench)
    : PowerPanel(bench, safety3pPanelDefinition(), safety3pPanelDesign()) {
    // The model is read once here; a later change of model does not rebuild the block.
    addBlock(safety3pPollBlock(this, kGroupT.contains(bench.state->CurrentModel)));
    // Voltages come from boxes 0 to 2, currents from 3 to 5 and power factors from 9 to 11.
    m_calibrationSet = new ThreePhaseCalibration(
        this, {{{box(0), box(1), box(2)}, {box(3), box(4), box(5)}, {box(9), box(10), box(11)}},
               6,
               500,
               6,
               500,
               QString()});
    // This order sets the grid cells. The 12 own commands fill rows 0 and 1 and the start of row
    // 2, the coefficient button comes 13th, Command5 and Command4 end row 2, and the relays open
    // row 3.
    addOwnCalibration();
    addPendingActions();
    setTextOf(QStringLiteral("Command9"), QStringLiteral("清零计数"));
    side()->addWidget(widgets::check(this, panel_text::kAutoCheckBox, panel_text::kAutoCheck));
    side()->addWidget(m_calibrationSet->quantityFrame(this));
    valueColumn()->addWidget(widgets::caption(
        this, QStringLiteral("零点样准100欧0度；   额定校准200欧266.3度；\n"
                             "线性点测试300欧558度； 80欧-50.77度；\n 线性测试为自动跟踪")));
    open();
}

void Safety3pPanel::addOwnCalibration() {
    for (const WriteCommand& c : ownCalibration()) {
        addCommand(commands::button(*this, debugFrame(), c));
    }
    addCommand(m_calibrationSet->coefficientButton(debugFrame()));
}

// The range write, energy clear and relays wait for the end of the next tick, in that order.
void Safety3pPanel::addPendingActions() {
    // The name "ranges" links this hold to the fileRequest on Command5; done() is called as soon
    // as writeRanges returns.
    holdRequest(QStringLiteral("ranges"), [this](std::function<void()> done) {
        // The reply is shown on its own: earlier replies are not repeated with it.
        module_writes::writeRanges(*this, module_writes::RangeBank::FollowBank, kVoltageRange,
                                   kCurrentRange, module_writes::RangeEcho::AppendReply);
        done();
    });
    addCommand(QStringLiteral("Command5"), QStringLiteral("量程值写入"),
               [this] { fileRequest(QStringLiteral("ranges")); });

    // Clears eight registers from 0x0010 instead of the default 0x00E0.
    module_writes::EnergyClear clear{0x0010, 8, 500, 8};
    clear.registers = 8;
    clear.spacing = ByteSpacing::Before;
    clear.messages = true;
    // A press only requests the clear; the PendingCommand sends it later.
    auto* energy = new PendingCommand(*this, QStringLiteral("energy"),
                                      module_writes::energyClearCommand(clear));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"),
               [energy] { energy->request(); });

    // Relay 2 sits on Command10 here, not on Command11 as in relay_pair.
    for (int number : {1, 2}) {
        const QString button =
            number == 1 ? QStringLiteral("Command8") : QStringLiteral("Command10");
        addCommand((new relay_alarm::RelayToggleButton(*this, debugFrame(), relay(button, number)))
                       ->button());
    }
}

// Entering a reading mode takes the calibration set out of debug; other modes change nothing here.
void Safety3pPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_calibrationSet->leaveDebug();
    }
}
