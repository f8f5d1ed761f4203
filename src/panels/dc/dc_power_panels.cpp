/*
 * Builds the single-phase DC power test panels on a shared base. The base lays out the voltage,
 * current, power and energy boxes and the two range inputs, describes the measurement read block,
 * and adds the calibration and phase-debug controls. DcPower8Panel adds the energy clear, a
 * polarity write and an automatic quantity check over its eight-channel block. DcPower4Panel uses
 * a settings mode and adds a second read block from register 0x0038, range and model writes
 * reported in a status label, a manual poll, and its own single-channel correction. Each
 * constructor adds its controls and blocks first and calls open() last.
 */
#include "panels/dc/dc_power_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/number_format.h"
#include "workbench/prompter.h"

const QString DcPower8Panel::kTitle =
    QStringLiteral("QX-77527/77528/77523 8路单相直流功率产品测试－Korvel");
const QString DcPower4Panel::kTitle =
    QStringLiteral("QX-77577/77578/77573 4路单相直流功率产品测试－Korvel");

namespace {

// These box names are shared by the fields, definitions and commands below; the range boxes start
// at 250 and 10 and scale every measured field.
const QString kVoltageRange = QStringLiteral("Text1");
const QString kCurrentRange = QStringLiteral("Text2");
const QString kCommandBox = QStringLiteral("checkoutsendtxt");
const QString kPhaseBox = QStringLiteral("Txt_Phase");
const QString kManual = QStringLiteral("Check_Phase");
// Register count of the measurement block, the same for four and for eight channels.
constexpr std::uint16_t kMeasurementCount = 56;
constexpr int kButtonChannels = 12; // ComI1..12 and ComV1..12: channel numbers 1 to 24
// The phase command's second byte is this plus the channel number, so channel 12 gives 0x4C.
constexpr std::uint8_t kPhaseChannelBase = 0x40;

// Builds a definition from scratch with the range boxes named directly; the mode word defaults to
// the debug word, and power4Definition passes the settings word instead.
PanelDefinition powerDefinition(const QString& name, const QString& title,
                                const QString& modeWord = panel_text::kDebugWord) {
    PanelDefinition d;
    d.name = name;
    d.title = title;
    d.clearEchoEachTick = true;
    d.commandBox = true;
    d.modeWord = modeWord;
    d.voltageRangeBox = kVoltageRange;
    d.currentRangeBox = kCurrentRange;
    d.debugControls = {QStringLiteral("comi"),          QStringLiteral("Comv"),
                       QStringLiteral("ComPhaseAngle"), QStringLiteral("Comfzjz"),
                       QStringLiteral("comzbzj"),       QStringLiteral("Command7"),
                       QStringLiteral("Command10"),     QStringLiteral("FraOrder")};
    return d;
}

// Channel k's current is selected as 2k - 1, its voltage as 2k.
std::vector<ChannelButton> channelButtons() {
    std::vector<ChannelButton> buttons;
    // The twelve current buttons come before the twelve voltage ones; ComI3 selects 5 and ComV3
    // selects 6.
    for (int k = 1; k <= kButtonChannels; ++k) {
        buttons.push_back({QStringLiteral("ComI%1").arg(k), QStringLiteral("I%1").arg(k),
                           QString::number(2 * k - 1)});
    }
    for (int k = 1; k <= kButtonChannels; ++k) {
        buttons.push_back({QStringLiteral("ComV%1").arg(k), QStringLiteral("V%1").arg(k),
                           QString::number(2 * k)});
    }
    return buttons;
}

// The scale defaults to the range scale; powerField passes the power scale instead.
Field valueField(int reg, int box, const QString& range, Scale scale = Scale::range()) {
    Field f;
    f.reg = reg;
    f.form = RegisterForm::TwosComplement;
    f.scale = scale;
    f.range = range;
    f.display = DisplayForm::SignedFixed;
    f.box = widgets::valueBox(box);
    return f;
}

// A power field is scaled by the voltage range and, as its second range, the current range.
Field powerField(int reg, int box) {
    Field f = valueField(reg, box, kVoltageRange, Scale::power());
    f.secondRange = kCurrentRange;
    f.quantity = Quantity::ActivePower;
    return f;
}

// The energy counters follow every reply that brought the whole block, even one of the wrong
// length.
Field energyField(int reg, int box) {
    Field f;
    f.reg = reg;
    f.form = RegisterForm::Magnitude31;
    f.scale = Scale::energy();
    f.range = kVoltageRange;
    f.secondRange = kCurrentRange;
    f.display = DisplayForm::Fixed;
    f.box = widgets::valueBox(box);
    f.sticky = true;
    f.quantity = Quantity::ActiveEnergy;
    return f;
}

// Label numbers start at 1 whatever the first box, so labelled(8, 8, ...) labels boxes 8 to 15 as
// 1 to 8.
std::vector<widgets::LabelledBox> labelled(int first, int count, const char* format) {
    std::vector<widgets::LabelledBox> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(
            {widgets::valueBox(first + i), QString::fromUtf8(format).arg(i + 1), QString()});
    }
    return list;
}

// The second group's echo starts with the sub-function (" 26 1A 33 =>").
CalCommand powerSecondGroup() {
    CalCommand c =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"), 26, 13000);
    // Only the echo lead is changed from the catalog command.
    c.lead = EchoLead::SubFunction;
    return c;
}

} // namespace

// ---- shared

DcPowerPanel::DcPowerPanel(Workbench& bench, PanelDefinition definition, int channels)
    : DcPanel(bench, std::move(definition)), m_channels(channels) {
    // The voltage, current and power frames hold one box per channel; the energy frame holds two
    // per channel, for example boxes 24 to 39 with 8 channels.
    addValueFrame(QStringLiteral("Frame4"), QStringLiteral("电压"), labelled(0, channels, "%1路:"),
                  channels);
    addValueFrame(QStringLiteral("Frame5"), QStringLiteral("电流"),
                  labelled(channels, channels, "%1路:"), channels);
    addValueFrame(QStringLiteral("Frame6"), QStringLiteral("功率"),
                  labelled(2 * channels, channels, "%1路:"), channels);
    addValueFrame(QStringLiteral("Frame7"), QStringLiteral("电能"),
                  labelled(3 * channels, 2 * channels, "%1:"), 8);

    // The range row goes into the inputs layout, and the trailing stretch keeps its captions and
    // boxes packed together at the start.
    auto* ranges = new QHBoxLayout;
    ranges->addWidget(widgets::caption(this, QStringLiteral("电压量程:")));
    ranges->addWidget(widgets::lineEdit(this, kVoltageRange, QStringLiteral("250")));
    ranges->addWidget(widgets::caption(this, QStringLiteral("电流量程:")));
    ranges->addWidget(widgets::lineEdit(this, kCurrentRange, QStringLiteral("10")));
    ranges->addWidget(
        widgets::caption(this, QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)")));
    ranges->addStretch(1);
    inputs()->addLayout(ranges);
}

QStringList DcPowerPanel::boxes(int first, int count) const {
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list << widgets::valueBox(first + i);
    }
    return list;
}

ReadBlock DcPowerPanel::measurementBlock(int firstEnergy) const {
    ReadBlock block;
    block.count = kMeasurementCount;
    block.timeoutMs = 3000;
    const int n = m_channels;
    // Voltage, current and power fields alternate per channel in the field list, each register one
    // above its box index; the energy fields follow all of them.
    for (int k = 1; k <= n; ++k) {
        block.fields.push_back(valueField(k, k - 1, kVoltageRange));
        block.fields.push_back(valueField(n + k, n + k - 1, kCurrentRange));
        block.fields.push_back(powerField(2 * n + k, 2 * n + k - 1));
    }
    // With n channels there are 2n energy fields, read two registers apart from firstEnergy into
    // boxes from 3n onward.
    for (int e = 0; e < 2 * n; ++e) {
        block.fields.push_back(energyField(firstEnergy + 2 * e, 3 * n + e));
    }
    return block;
}

void DcPowerPanel::addCalibrations(bool singleChannel, const QString& manualCaption) {
    std::vector<CalCommand> set = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 26, 13000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 26, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"), 26, 13000),
        powerSecondGroup(),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500)};
    // DcPower4Panel passes false and wires Comfzjz to correctChannel instead.
    if (singleChannel) {
        set.push_back(
            cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 5000));
    }
    for (const CalCommand& c : set) {
        addCommand(calibrationButton(c));
    }
    // The phase box defaults to 24; the check box gates whether calibratePhase sends anything.
    addCommand(widgets::lineEdit(debugFrame(), kPhaseBox, QStringLiteral("24")));
    addCommand(widgets::check(debugFrame(), kManual, manualCaption));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"),
               [this] { calibratePhase(); });
    side()->addWidget(channelSelector(channelButtons(), 6));
    setTextOf(kCommandBox, QStringLiteral("6C"));
}

// A DC module has no power factor to compute a phase code from: only a typed one is sent.
void DcPowerPanel::calibratePhase() {
    if (!control<QCheckBox>(kManual)->isChecked()) {
        Prompter::instance().inform(
            QStringLiteral("直流模块无功率因数可计算相位值，请勾选手动并输入相位值！"),
            panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    // The channel must resolve from the command box within 1 to 24; only then is the phase byte
    // asked for, and a failure of either returns without sending.
    const auto channel =
        resolveValue(*this, CommandValue::channel(kCommandBox, 1, 2 * kButtonChannels));
    const auto code =
        channel ? resolveValue(*this, CommandValue::byte(kPhaseBox, QStringLiteral("相位值")))
                : std::nullopt;
    if (!code) {
        return;
    }
    WriteCommand c;
    c.layout = FrameLayout::Vendor;
    // For example, channel 2 with code 0x10 sends 2A 42 10 followed by the guard byte.
    c.values = {CommandValue::fixed(0x2A),
                CommandValue::fixed(static_cast<std::uint16_t>(kPhaseChannelBase + *channel)),
                CommandValue::fixed(*code), CommandValue::guardSecond()};
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    commands::run(*this, c);
}

void DcPowerPanel::addEnergyClear() {
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
}

// ---- DcPower8Panel

DcPower8Panel::DcPower8Panel(Workbench& bench)
    : DcPowerPanel(bench, powerDefinition(QStringLiteral("DcPower8Panel"), kTitle), 8) {
    // Same value as the class constant and as the 8 passed to the base, so the block, the boxes
    // and the check agree.
    constexpr int kChannels = 8;
    addCalibrations(true, QStringLiteral("相位手动"));
    addEnergyClear();
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Text7"), QStringLiteral("1")));
    addCommand(QStringLiteral("Command5"), QStringLiteral("极性切换"),
               [this] { switchPolarity(); });
    // Both go in front of the side layout's last item, which stays at the end; the point lists
    // land above the automatic-check box.
    side()->insertWidget(side()->count() - 1, pointListFrames(true, true));
    side()->insertWidget(side()->count() - 1, autoCheckBox());

    // Energy counters start at register 25 (3 × 8 + 1), so the sixteen of them sit at 25, 27, up
    // to 55.
    ReadBlock block = measurementBlock(3 * kChannels + 1);
    QuantityCheckLayout layout;
    // Voltages 0 to 7, currents 8 to 15 and powers 16 to 23 are checked; energy boxes 24 to 39 are
    // not.
    layout.voltages = checklayout::channels(boxes(0, kChannels));
    layout.currents = checklayout::channels(boxes(kChannels, kChannels));
    for (const QString& box : boxes(2 * kChannels, kChannels)) {
        layout.dcPowers.push_back(box);
    }
    // The check is built on the layout and handed the block; what checking returns is the block
    // the panel adds.
    addBlock((new QuantityCheck(this, layout))->checking(block));
    open();
}

void DcPower8Panel::switchPolarity() {
    Prompter::instance().inform(QStringLiteral("量程切换在以下文本框中输入1时代表为正负极性测量；"
                                               "在文本框中输入0切换单极性测量！"),
                                QStringLiteral("提示"));
    WriteCommand polarity;
    // Written after the prompt: register 0x004E takes the Text7 value, which must resolve to 0 or
    // 1.
    polarity.reg = 0x004E;
    polarity.values = {CommandValue::word(QStringLiteral("Text7"), QStringLiteral("极性"), 0, 1)};
    polarity.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    commands::run(*this, polarity);
}

// ---- DcPower4Panel

namespace {

const QString kStatus = QStringLiteral("Label4");

PanelDefinition power4Definition() {
    PanelDefinition d = powerDefinition(QStringLiteral("DcPower4Panel"), DcPower4Panel::kTitle,
                                        panel_text::kSettingsWord);
    // Command12, the manual poll button, is a debug control and is also gated by the port toggle
    // Command11.
    d.debugControls << QStringLiteral("Command12");
    d.portToggle = QStringLiteral("Command11");
    d.portToggleStyle = PortToggleStyle::GateReading;
    d.portGated = {QStringLiteral("Command12")}; // the manual poll needs the line
    return d;
}

} // namespace

DcPower4Panel::DcPower4Panel(Workbench& bench) : DcPowerPanel(bench, power4Definition(), 4) {
    constexpr int kChannels = 4;
    // Frame8 holds boxes 20 to 27, right after the four-channel energy boxes 12 to 19, and the
    // second read block fills it.
    addValueFrame(QStringLiteral("Frame8"), QStringLiteral("其他数据"),
                  labelled(5 * kChannels, 2 * kChannels, "%1:"), 2 * kChannels);
    addCalibrations(false, QStringLiteral("相位与额定手动"));
    // Uses the same name the catalog single-channel button would have, which is free because
    // addCalibrations got false.
    addCommand(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), [this] { correctChannel(); });
    addEnergyClear();
    addCommand(QStringLiteral("Command8"), QStringLiteral("量程值写入"), [this] {
        module_writes::writeRangesShowingIn(*this, kStatus, kVoltageRange, kCurrentRange);
    });
    WriteCommand model;
    model.reg = 0x0057;
    // '8' << 8 | '8' is 0x3838, so both bytes are the character 8.
    model.values = {CommandValue::fixed(std::uint16_t{'8' << 8 | '8'})};
    addCommand(QStringLiteral("Command5"), QStringLiteral("4路电压型号写入"), [this, model] {
        commands::run(*this, model, [this](const ExchangeResult& result) {
            // The status label shows written only for an Accepted verdict; any other verdict shows
            // not written.
            setTextOf(kStatus, result.verdict == Verdict::Accepted ? panel_text::kWritten
                                                                   : panel_text::kNotWritten);
        });
    });
    addCommand(QStringLiteral("Command12"), QStringLiteral("手动读数"), [this] { pollByHand(); });
    side()->addWidget(widgets::label(this, kStatus, QString()));

    // Here the energy counters start at register 13: eight at 13, 15, up to 27, shown in boxes 12
    // to 19.
    addBlock(measurementBlock(3 * kChannels + 1));
    ReadBlock more;
    // 0x0038 is 56, the same number as the measurement block's register count.
    more.start = 0x0038;
    more.count = 2 * kChannels;
    more.timeoutMs = 300;
    // A failed read of this block, with its 300 ms timeout, lets the tick go on.
    more.onFail = OnFail::Continue;
    // k = 1 to 4 are voltage-scaled into boxes 20 to 23, and k = 5 to 8 are current-scaled into
    // boxes 24 to 27.
    for (int k = 1; k <= 2 * kChannels; ++k) {
        more.fields.push_back(
            valueField(k, 5 * kChannels + k - 1, k <= kChannels ? kVoltageRange : kCurrentRange));
    }
    addBlock(more);
    open();
}

// Ticked, the command box holds the channel in its first two characters and a coefficient of
// six hexadecimal digits after them, sent after the CRC-less head [2A 37 channel]; otherwise
// the channel's plain correction.
void DcPower4Panel::correctChannel() {
    const QString typed = textOf(kCommandBox);
    // Unticked, the catalog single-channel correction runs through the calibration runner and
    // nothing is taken from the command box.
    if (!control<QCheckBox>(kManual)->isChecked()) {
        calibration()->run(
            cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 5000));
        return;
    }
    // For example, 0312AB34 gives channel 3 and coefficient 0x12AB34; a channel outside 1 to 24, a
    // bad hex tail or a length other than eight characters is refused with a warning.
    const auto channel = numfmt::parseInteger(typed.left(2), 1, 2 * kButtonChannels);
    const auto coefficient = numfmt::parseHex(typed.mid(2), 6);
    if (!channel || !coefficient || typed.size() != 8) {
        Prompter::instance().inform(
            QStringLiteral("请在命令框中输入两位通道号和六位十六进制系数，未发送任何命令！"),
            panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    WriteCommand c;
    c.layout = FrameLayout::Vendor;
    c.values = {CommandValue::fixed(0x2A), CommandValue::fixed(0x37),
                CommandValue::fixed(static_cast<std::uint16_t>(*channel))};
    // Coefficient bytes go high byte first: 0x12AB34 appends 0x12, 0xAB and 0x34, so the frame is
    // 2A 37 03 12 AB 34.
    for (int shift : {16, 8, 0}) {
        c.values.push_back(
            CommandValue::fixed(static_cast<std::uint16_t>((*coefficient >> shift) & 0xFF)));
    }
    // Ten reply bytes are awaited, for up to 5000 ms.
    c.awaited = 10;
    c.timeoutMs = 5000;
    c.dump = {10, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    // Whatever the result, the command box is cut back to its two channel characters, for example
    // 03, so only the channel remains typed.
    commands::run(*this, c, [this, channel = typed.left(2)](const ExchangeResult&) {
        setTextOf(kCommandBox, channel);
    });
}
