// What the DC power panels share.
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "panels/dc/dc_power_panels.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "workbench/prompter.h"

// The constructor creates the range boxes with 250 and 10, and every value, power and energy field
// in the measurement block is scaled by one or both of them.
const QString DcPowerPanel::kVoltageRange = QStringLiteral("Text1");
const QString DcPowerPanel::kCurrentRange = QStringLiteral("Text2");
const QString DcPowerPanel::kCommandBox = QStringLiteral("checkoutsendtxt");
const QString DcPowerPanel::kManual = QStringLiteral("Check_Phase");

namespace {

const QString kDcPowerPhaseBox = QStringLiteral("Txt_Phase");
// The measurement block reads this many registers whatever the channel count.
constexpr std::uint16_t kDcPowerMeasurementCount = 56;
constexpr int kDcPowerButtonChannels = 12; // ComI1..12 and ComV1..12: channel numbers 1 to 24
// Added to the channel number to form the phase command's second byte, so channel 5 gives 0x45.
constexpr std::uint8_t kDcPowerPhaseChannelBase = 0x40;

// Channel k's current is selected as 2k - 1, its voltage as 2k.
std::vector<ChannelButton> dcPowerChannelButtons() {
    std::vector<ChannelButton> buttons;
    // All twelve current buttons come first, then the twelve voltage ones; ComI12 selects 23 and
    // ComV12 selects 24.
    for (int k = 1; k <= kDcPowerButtonChannels; ++k) {
        buttons.push_back({QStringLiteral("ComI%1").arg(k), QStringLiteral("I%1").arg(k),
                           QString::number(2 * k - 1)});
    }
    for (int k = 1; k <= kDcPowerButtonChannels; ++k) {
        buttons.push_back({QStringLiteral("ComV%1").arg(k), QStringLiteral("V%1").arg(k),
                           QString::number(2 * k)});
    }
    return buttons;
}

// The second group's echo starts with the sub-function (" 26 1A 33 =>").
CalCommand dcPowerSecondGroup() {
    CalCommand c =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"), 26, 13000);
    // Only the echo lead differs from the catalog's second group; the name, the caption, 26 and
    // 13000 stay as given.
    c.lead = EchoLead::SubFunction;
    return c;
}

} // namespace

PanelDefinition DcPowerPanel::definition(const QString& name, const QString& title,
                                         const QString& modeWord) {
    // Starts from the ranged definition and adds the per-tick echo clear, the command box, the
    // given mode word and the names of the controls that belong to the debug mode.
    PanelDefinition d = rangedDefinition(name, title);
    d.clearEchoEachTick = true;
    d.commandBox = true;
    d.modeWord = modeWord;
    d.debugControls = {QStringLiteral("comi"),          QStringLiteral("Comv"),
                       QStringLiteral("ComPhaseAngle"), QStringLiteral("Comfzjz"),
                       QStringLiteral("comzbzj"),       QStringLiteral("Command7"),
                       QStringLiteral("Command10"),     QStringLiteral("FraOrder")};
    return d;
}

DcPowerPanel::DcPowerPanel(Workbench& bench, PanelDefinition definition, int channels)
    : DcPanel(bench, std::move(definition)), m_channels(channels) {
    // Box indices run on across the frames: with n channels, voltages take 0..n-1, currents
    // n..2n-1, powers 2n..3n-1 and the 2n energy counters 3n..5n-1, so n = 8 puts the energies in
    // boxes 24 to 39.
    addValueFrames({
        {"Frame4", "电压", 0, channels, channels, "%1路:"},
        {"Frame5", "电流", channels, channels, channels, "%1路:"},
        {"Frame6", "功率", 2 * channels, channels, channels, "%1路:"},
        {"Frame7", "电能", 3 * channels, 2 * channels, 8},
    });
    addInputRow({{QStringLiteral("电压量程:"), kVoltageRange, QStringLiteral("250")},
                 {QStringLiteral("电流量程:"), kCurrentRange, QStringLiteral("10")}},
                QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)"));
}

// Used for voltage and current fields; the power fields start from it and replace the scale.
Field DcPowerPanel::valueField(int reg, int box, const QString& range) {
    Field f;
    f.reg = reg;
    f.form = RegisterForm::TwosComplement;
    f.scale = Scale::range();
    f.range = range;
    f.display = DisplayForm::SignedFixed;
    f.box = widgets::valueBox(box);
    return f;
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
    block.count = kDcPowerMeasurementCount;
    block.timeoutMs = 3000;
    const int n = m_channels;
    // Each register number is one above its box index: with n = 8, channel 3 reads voltage from
    // register 3 into box 2, current from 11 into box 10, and power from 19 into box 18, with
    // power scaled by both ranges.
    for (int k = 1; k <= n; ++k) {
        block.fields.push_back(valueField(k, k - 1, kVoltageRange));
        block.fields.push_back(valueField(n + k, n + k - 1, kCurrentRange));
        Field power = valueField(2 * n + k, 2 * n + k - 1, kVoltageRange);
        power.scale = Scale::power();
        power.secondRange = kCurrentRange;
        power.quantity = Quantity::ActivePower;
        block.fields.push_back(power);
    }
    // The energy counters follow every reply that brought the whole block, even one of the
    // wrong length.
    for (int e = 0; e < 2 * n; ++e) {
        Field energy;
        energy.reg = firstEnergy + 2 * e;
        energy.form = RegisterForm::Magnitude31;
        energy.scale = Scale::energy();
        energy.range = kVoltageRange;
        energy.secondRange = kCurrentRange;
        energy.display = DisplayForm::Fixed;
        energy.box = widgets::valueBox(3 * n + e);
        energy.sticky = true;
        energy.quantity = Quantity::ActiveEnergy;
        block.fields.push_back(energy);
    }
    return block;
}

void DcPowerPanel::addCalibrations(bool singleChannel, const QString& manualCaption) {
    std::vector<CalCommand> set = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 26, 13000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 26, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"), 26, 13000),
        dcPowerSecondGroup(),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500)};
    // A panel with its own single-channel handler passes false, so the catalog button named
    // Comfzjz is not added.
    if (singleChannel) {
        set.push_back(
            cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 5000));
    }
    for (const CalCommand& c : set) {
        addCommand(calibrationButton(c));
    }
    // The phase box starts at 24 and calibratePhase reads it as a byte; the check box decides
    // whether anything is sent at all.
    addCommand(widgets::lineEdit(debugFrame(), kDcPowerPhaseBox, QStringLiteral("24")));
    addCommand(widgets::check(debugFrame(), kManual, manualCaption));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试"),
               [this] { calibratePhase(); });
    side()->addWidget(channelSelector(dcPowerChannelButtons(), 6));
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
    // The phase byte is resolved only when the channel resolves, and a failure of either ends the
    // method with nothing sent.
    const auto channel = resolveValue(*this, CommandValue::channel(kCommandBox, 1, kLastChannel));
    const auto code =
        channel
            ? resolveValue(*this, CommandValue::byte(kDcPowerPhaseBox, QStringLiteral("相位值")))
            : std::nullopt;
    if (!code) {
        return;
    }
    WriteCommand c;
    c.layout = FrameLayout::Vendor;
    // The frame bytes are 0x2A, then 0x40 plus the channel, then the typed phase code, then the
    // second guard byte.
    c.values = {
        CommandValue::fixed(0x2A),
        CommandValue::fixed(static_cast<std::uint16_t>(kDcPowerPhaseChannelBase + *channel)),
        CommandValue::fixed(*code), CommandValue::guardSecond()};
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    commands::run(*this, c);
}
