#include "panels/dc/dc16_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

const QString Dc16Panel::kTitle = QStringLiteral("QX-7781 16路直流产品测试窗口");

namespace {

constexpr int kDc16Channels = 16;
constexpr int kDc16GroupSize = 8;
constexpr int kDc16FirstGainRegister = 214; // channel k's gain is register 214 + k
constexpr int kDc16LastGainRegister = 230;
constexpr int kDc16FirstCountedClass = 656; // ranges that also count a reply per channel
const QString kDc16ChannelBox = QStringLiteral("Text7");
const QString kDc16Coefficients[2] = {QStringLiteral("Text1"), QStringLiteral("Text2")};
const QString kDc16NoGainOption = QStringLiteral("Option7");

struct Dc16GainOption {
    const char* option;
    int gain;
};
constexpr Dc16GainOption kDc16GainOptions[] = {
    {"Option3", 1}, {"Option4", 2}, {"Option5", 4}, {"Option6", 8}};

// The all-channel gain writes (label "16路放大倍数更改").
constexpr dc_commands::FixedWrite kDc16AllGains[] = {
    {"Command8", "1", 0x00D0, 1, " D0 01 =>"},
    {"Command10", "2", 0x00D1, 2, " D1 02 =>"},
    {"Command12", "4", 0x00D2, 4, " D2 04 =>"},
    {"Command13", "8", 0x00D3, 8, " D3 08 =>"},
};

PanelDefinition dc16Definition() {
    PanelDefinition d;
    d.name = QStringLiteral("Dc16Panel");
    d.title = Dc16Panel::kTitle;
    d.pollIntervalMs = 300;
    d.secondCounter = true;
    d.clearEchoEachTick = true;
    d.debugControls = {QStringLiteral("Command11"), QStringLiteral("comi"),
                       QStringLiteral("Command8"),  QStringLiteral("Command10"),
                       QStringLiteral("Command12"), QStringLiteral("Command13"),
                       QStringLiteral("Command7"),  QStringLiteral("Command29")};
    d.portToggle = QStringLiteral("Command30");
    d.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    d.voltageRangeBox = kDc16Coefficients[0];
    d.currentRangeBox = kDc16Coefficients[1];
    return d;
}

// Channel 1 is Command5, channels 2 to 16 are Command14 to Command28.
QString dc16ChannelButton(int channel) {
    return channel == 1 ? QStringLiteral("Command5")
                        : QStringLiteral("Command%1").arg(12 + channel);
}

// Command29 "单路校准": the rated value of the channel in Text7.
WriteCommand dc16ChannelCalibration() {
    WriteCommand c;
    c.button = QStringLiteral("Command29");
    c.caption = QStringLiteral("单路校准");
    c.layout = FrameLayout::Vendor;
    c.values = {
        CommandValue::fixed(0x1A), CommandValue::fixed(0x31), CommandValue::guardFirst(),
        CommandValue::byte(kDc16ChannelBox, QStringLiteral("通道号"), 0, kDc16LastGainRegister)};
    c.timeoutMs = 5000;
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" ce 1A 31 =>");
    c.echoFromBox = kDc16ChannelBox;
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    c.emptyReply = dc_commands::kNoReply;
    c.emptyReplaces = true;
    return c;
}

// A high word above 65530 marks a negative count; the modules never report counts beyond that.
RegisterValue dc16HighWordSigned(const RegisterValue& raw) {
    constexpr qint64 kNegativeHighWord = 65530;
    constexpr qint64 kWrap = qint64{1} << 32;
    if ((raw.magnitude >> 16) > kNegativeHighWord) {
        return {true, kWrap - raw.magnitude};
    }
    return raw;
}

} // namespace

Dc16Panel::Dc16Panel(Workbench& bench) : DcPanel(bench, dc16Definition()) {
    addValueFrames({
        {"Frame6", "万分之一分辨率", 0, kDc16Channels, kDc16GroupSize},
        {"Frame7", "最大值", 16, kDc16Channels, kDc16GroupSize},
        {"Frame8", "十万分之一分辨率", 32, kDc16Channels, kDc16GroupSize},
        {"Frame9", "极性测量", 48, kDc16Channels, kDc16GroupSize},
        {"Frame10", "放大倍数", 0, kDc16Channels, kDc16GroupSize, "AD%1:", "Text5"},
    });
    buildInputs();
    buildCommands();
    addBlocks();
    open();
    const bool coefficientsUsed = bench.state->VoltageRange == 1 && bench.state->CurrentRange == 1;
    for (const QString& box : kDc16Coefficients) {
        control(box)->setEnabled(coefficientsUsed);
    }
}

int Dc16Panel::groupRange(int channel) const {
    return channel <= kDc16GroupSize ? bench().state->VoltageRange : bench().state->CurrentRange;
}

void Dc16Panel::buildInputs() {
    addInputRow({{QStringLiteral("1-8量程系数:"), kDc16Coefficients[0], QStringLiteral("1")},
                 {QStringLiteral("9-16量程系数:"), kDc16Coefficients[1], QStringLiteral("1")},
                 {QStringLiteral("通道/寄存器:"), kDc16ChannelBox, QStringLiteral("1")}});
    for (const QString& name : kDc16Coefficients) {
        auto* box = control<QLineEdit>(name);
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            if (text.isEmpty()) {
                box->setText(QStringLiteral("1"));
            }
        });
    }

    QGroupBox* gains =
        widgets::frame(this, QStringLiteral("Frame11"), QStringLiteral("单路放大倍数"));
    auto* gainRow = new QHBoxLayout(gains);
    for (const Dc16GainOption& g : kDc16GainOptions) {
        gainRow->addWidget(
            widgets::option(gains, QLatin1String(g.option), QString::number(g.gain)));
    }
    gainRow->addWidget(widgets::option(gains, kDc16NoGainOption, QStringLiteral("无")));
    inputs()->addWidget(gains);

    // Not the framework's channel selector: what a button writes depends on the gain options,
    // and with none of them selected it writes nothing.
    QGroupBox* channels =
        widgets::frame(this, QStringLiteral("Frame12"), QStringLiteral("通道选择"));
    auto* grid = new QGridLayout(channels);
    for (int k = 1; k <= kDc16Channels; ++k) {
        QPushButton* button =
            widgets::button(channels, dc16ChannelButton(k), QStringLiteral("%1路").arg(k));
        connect(button, &QPushButton::clicked, this, [this, k] { chooseChannel(k); });
        grid->addWidget(button, (k - 1) / kDc16GroupSize, (k - 1) % kDc16GroupSize);
    }
    inputs()->addWidget(channels);
}

void Dc16Panel::buildCommands() {
    addCommand(widgets::caption(debugFrame(), QStringLiteral("16路放大倍数更改")));
    for (const dc_commands::FixedWrite& g : kDc16AllGains) {
        addCommand(commands::button(*this, debugFrame(),
                                    dc_commands::fixedWrite(g, 25000, CountMode::Set)));
    }
    addCommand(QStringLiteral("Command7"), QStringLiteral("单路放大"),
               [this] { setChannelGain(); });
    addCommand(calibrationButton(dc_commands::zeroCalibration()));
    addCommand(calibrationButton(dc_commands::allRatedCalibration()));
    addCommand(commands::button(*this, debugFrame(), dc16ChannelCalibration()));
    addEnergyClear();
}

void Dc16Panel::addBlocks() {
    const auto rangeOf = [this](int channel) {
        return [this, channel] { return groupRange(channel); };
    };
    ReadBlock values = dc_reads::counted(0x0000, 16, 0, 5000);
    values.silent = true;
    values.successCounter.clear();
    values.onAccepted = [this](const BlockReply&) { countRangeClasses(); };
    ReadBlock maxima = dc_reads::counted(0x0010, 16, 50, 3000);
    ReadBlock fine = dc_reads::counted(0x0020, 32, 50, 3000);
    ReadBlock polar = dc_reads::counted(0x0040, 32, 50, 3000);
    ReadBlock gains = dc_reads::counted(0x00D7, 16, 50, 3000);
    for (int k = 1; k <= kDc16Channels; ++k) {
        const QString& coefficient = kDc16Coefficients[k > kDc16GroupSize ? 1 : 0];
        Field value;
        value.reg = k;
        value.form = RegisterForm::MagnitudeOnly;
        value.box = widgets::valueBox(k - 1);
        value.shown = fieldmap::rangeClassScale(rangeOf(k), this, coefficient, 10000);
        value.quantity = Quantity::InputUnits;
        values.fields.push_back(value);
        value.box = widgets::valueBox(15 + k);
        maxima.fields.push_back(value);

        Field wide;
        wide.reg = 2 * k - 1;
        wide.form = RegisterForm::Magnitude31;
        wide.box = widgets::valueBox(31 + k);
        wide.quantity = Quantity::InputUnits;
        wide.shown =
            fieldmap::rangeClassScale(rangeOf(k), this, coefficient, 100000, DisplayForm::Plain);
        fine.fields.push_back(wide);

        Field signedWide = wide;
        signedWide.form = RegisterForm::Unsigned32;
        signedWide.box = widgets::valueBox(47 + k);
        signedWide.shown = [plain = wide.shown](const RegisterValue& raw) {
            return plain(dc16HighWordSigned(raw));
        };
        polar.fields.push_back(signedWide);

        gains.fields.push_back(dc_reads::state(widgets::indexed(QStringLiteral("Text5"), k - 1), k,
                                               RegisterForm::MagnitudeOnly));
    }
    for (ReadBlock* b : {&values, &maxima, &fine, &polar, &gains}) {
        addBlock(std::move(*b));
    }
}

void Dc16Panel::beforeTick() {
    const int ranges[2] = {bench().state->VoltageRange, bench().state->CurrentRange};
    for (int g = 0; g < 2; ++g) {
        if (ranges[g] >= 2) {
            control(kDc16Coefficients[g])->setEnabled(false);
        }
    }
}

void Dc16Panel::countRangeClasses() {
    for (int k = 1; k <= kDc16Channels; ++k) {
        const int range = groupRange(k);
        if (fieldmap::rangeClass(range) == fieldmap::RangeClass::TooLarge) {
            echo()->setText(panel_text::kPollError);
            bumpCounter(QStringLiteral("LabErr"));
        } else if (range >= kDc16FirstCountedClass) {
            bumpCounter(QStringLiteral("Labtx1"));
        }
    }
}

std::optional<int> Dc16Panel::selectedGain() const {
    for (const Dc16GainOption& g : kDc16GainOptions) {
        if (control<QRadioButton>(QLatin1String(g.option))->isChecked()) {
            return g.gain;
        }
    }
    return std::nullopt;
}

// With a gain selected a channel button chooses the channel's gain register, with "无" the
// channel itself, and with nothing selected nothing.
void Dc16Panel::chooseChannel(int channel) {
    if (selectedGain()) {
        setTextOf(kDc16ChannelBox, QString::number(kDc16FirstGainRegister + channel));
    } else if (control<QRadioButton>(kDc16NoGainOption)->isChecked()) {
        setTextOf(kDc16ChannelBox, QString::number(channel));
    }
}

// The gain register of one channel, typed or chosen with a channel button, takes the gain of
// the selected option (0 with none).
void Dc16Panel::setChannelGain() {
    const auto reg =
        resolveValue(*this, CommandValue::byte(kDc16ChannelBox, QStringLiteral("寄存器号"), 0,
                                               kDc16LastGainRegister));
    if (!reg) {
        return;
    }
    const int gain = selectedGain().value_or(0);
    WriteCommand write = dc_commands::registerWrite(
        QString(), QString(), *reg, CommandValue::fixed(static_cast<std::uint16_t>(gain)), 5000,
        QStringLiteral(" "), CountMode::Add);
    write.echoFromBox = kDc16ChannelBox;
    write.emptyReply = dc_commands::kNoReply;
    write.emptyReplaces = true;
    commands::run(*this, write);
}
