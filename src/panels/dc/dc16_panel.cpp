#include "panels/dc/dc16_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

const QString Dc16Panel::kTitle = QStringLiteral("QX-7781 16路直流产品测试窗口");

namespace {

constexpr int kChannels = 16;
constexpr int kGroupSize = 8;
constexpr int kFirstGainRegister = 214; // channel k's gain is register 214 + k
constexpr int kLastGainRegister = 230;
constexpr int kFirstCountedClass = 656; // ranges that also count a reply per channel
const QString kChannelBox = QStringLiteral("Text7");
const QString kCoefficient[2] = {QStringLiteral("Text1"), QStringLiteral("Text2")};
const QString kGainOptions[4] = {QStringLiteral("Option3"), QStringLiteral("Option4"),
                                 QStringLiteral("Option5"), QStringLiteral("Option6")};
const int kGains[4] = {1, 2, 4, 8};
const QString kNoGainOption = QStringLiteral("Option7");

// Channel 1 is Command5, channels 2 to 16 are Command14 to Command28.
QString channelButton(int channel) {
    return channel == 1 ? QStringLiteral("Command5")
                        : QStringLiteral("Command%1").arg(12 + channel);
}

ReadBlock pollBlock(std::uint16_t start, std::uint16_t count, int timeoutMs) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = timeoutMs;
    b.test = LengthTest::AtLeast;
    b.onFail = OnFail::Continue;
    b.pauseBeforeMs = start == 0 ? 0 : 50;
    b.successCounter = QStringLiteral("Labtx1");
    return b;
}

// A high word above 65530 marks a negative count; the modules never report counts beyond that.
RegisterValue highWordSigned(const RegisterValue& raw) {
    constexpr qint64 kNegativeHighWord = 65530;
    constexpr qint64 kWrap = qint64{1} << 32;
    if ((raw.magnitude >> 16) > kNegativeHighWord) {
        return {true, kWrap - raw.magnitude};
    }
    return raw;
}

} // namespace

Dc16Panel::Dc16Panel(Workbench& bench)
    : DcPanel(bench, [] {
          PanelDefinition d;
          d.name = QStringLiteral("Dc16Panel");
          d.title = kTitle;
          d.pollIntervalMs = 300;
          d.secondCounter = true;
          d.clearEchoEachTick = true;
          d.debugControls = {QStringLiteral("Command11"), QStringLiteral("comi"),
                             QStringLiteral("Command8"),  QStringLiteral("Command10"),
                             QStringLiteral("Command12"), QStringLiteral("Command13"),
                             QStringLiteral("Command7"),  QStringLiteral("Command29")};
          d.portToggle = QStringLiteral("Command30");
          d.portToggleStyle = PortToggleStyle::SwitchModeFirst;
          d.voltageRangeBox = kCoefficient[0];
          d.currentRangeBox = kCoefficient[1];
          return d;
      }()) {
    addValueFrame(QStringLiteral("Frame6"), QStringLiteral("万分之一分辨率"),
                  channelBoxes(QStringLiteral("Text3"), 0, kChannels), kGroupSize);
    addValueFrame(QStringLiteral("Frame7"), QStringLiteral("最大值"),
                  channelBoxes(QStringLiteral("Text3"), 16, kChannels), kGroupSize);
    addValueFrame(QStringLiteral("Frame8"), QStringLiteral("十万分之一分辨率"),
                  channelBoxes(QStringLiteral("Text3"), 32, kChannels), kGroupSize);
    addValueFrame(QStringLiteral("Frame9"), QStringLiteral("极性测量"),
                  channelBoxes(QStringLiteral("Text3"), 48, kChannels), kGroupSize);
    addValueFrame(QStringLiteral("Frame10"), QStringLiteral("放大倍数"),
                  channelBoxes(QStringLiteral("Text5"), 0, kChannels, QStringLiteral("AD%1:")),
                  kGroupSize);
    buildInputs();
    buildCommands();
    addBlocks();
    open();
    const bool coefficientsUsed = bench.state->VoltageRange == 1 && bench.state->CurrentRange == 1;
    for (const QString& box : kCoefficient) {
        control(box)->setEnabled(coefficientsUsed);
    }
}

int Dc16Panel::groupRange(int channel) const {
    return channel <= kGroupSize ? bench().state->VoltageRange : bench().state->CurrentRange;
}

void Dc16Panel::buildInputs() {
    auto* row = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        row->addWidget(widgets::caption(this, g == 0 ? QStringLiteral("1-8量程系数:")
                                                     : QStringLiteral("9-16量程系数:")));
        QLineEdit* box = widgets::lineEdit(this, kCoefficient[g], QStringLiteral("1"));
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            if (text.isEmpty()) {
                box->setText(QStringLiteral("1"));
            }
        });
        row->addWidget(box);
    }
    row->addWidget(widgets::caption(this, QStringLiteral("通道/寄存器:")));
    row->addWidget(widgets::lineEdit(this, kChannelBox, QStringLiteral("1")));
    row->addStretch(1);
    inputs()->addLayout(row);

    QGroupBox* gains =
        widgets::frame(this, QStringLiteral("Frame11"), QStringLiteral("单路放大倍数"));
    auto* gainRow = new QHBoxLayout(gains);
    for (int i = 0; i < 4; ++i) {
        gainRow->addWidget(widgets::option(gains, kGainOptions[i], QString::number(kGains[i])));
    }
    gainRow->addWidget(widgets::option(gains, kNoGainOption, QStringLiteral("无")));
    inputs()->addWidget(gains);

    QGroupBox* channels =
        widgets::frame(this, QStringLiteral("Frame12"), QStringLiteral("通道选择"));
    auto* grid = new QGridLayout(channels);
    for (int k = 1; k <= kChannels; ++k) {
        QPushButton* button =
            widgets::button(channels, channelButton(k), QStringLiteral("%1路").arg(k));
        connect(button, &QPushButton::clicked, this, [this, k] { chooseChannel(k); });
        grid->addWidget(button, (k - 1) / kGroupSize, (k - 1) % kGroupSize);
    }
    inputs()->addWidget(channels);
}

void Dc16Panel::buildCommands() {
    addCommand(widgets::caption(debugFrame(), QStringLiteral("16路放大倍数更改")));
    const struct {
        const char* name;
        int reg;
        int gain;
    } allGains[] = {{"Command8", 0xD0, 1},
                    {"Command10", 0xD1, 2},
                    {"Command12", 0xD2, 4},
                    {"Command13", 0xD3, 8}};
    for (const auto& g : allGains) {
        const auto reg = static_cast<std::uint16_t>(g.reg);
        const auto gain = static_cast<std::uint8_t>(g.gain);
        addCommand(commands::button(
            *this, debugFrame(),
            dc_commands::registerWrite(
                QLatin1String(g.name), QString::number(g.gain), reg, CommandValue::fixed(gain),
                25000,
                QStringLiteral(" %1 %2 =>")
                    .arg(numfmt::hexByte(static_cast<std::uint8_t>(reg)), numfmt::hexByte(gain)),
                CountMode::Set)));
    }
    addCommand(QStringLiteral("Command7"), QStringLiteral("单路放大"),
               [this] { setChannelGain(); });

    addCommand(calibrationButton(dc_commands::zeroCalibration()));
    addCommand(calibrationButton(dc_commands::allRatedCalibration()));
    WriteCommand channel;
    channel.button = QStringLiteral("Command29");
    channel.caption = QStringLiteral("单路校准");
    channel.layout = FrameLayout::Vendor;
    channel.values = {
        CommandValue::fixed(0x1A), CommandValue::fixed(0x31), CommandValue::guardFirst(),
        CommandValue::byte(kChannelBox, QStringLiteral("通道号"), 0, kLastGainRegister)};
    channel.timeoutMs = 5000;
    channel.lead = EchoLead::Address;
    channel.echoText = QStringLiteral(" ce 1A 31 =>");
    channel.echoFromBox = kChannelBox;
    channel.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    channel.emptyReply = dc_commands::kNoReply;
    channel.emptyReplaces = true;
    addCommand(commands::button(*this, debugFrame(), channel));
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
}

void Dc16Panel::addBlocks() {
    const auto rangeOf = [this](int channel) {
        return [this, channel] { return groupRange(channel); };
    };
    ReadBlock values = pollBlock(0x0000, 16, 5000);
    values.silent = true;
    values.successCounter.clear();
    values.onAccepted = [this](const BlockReply&) { countRangeClasses(); };
    ReadBlock maxima = pollBlock(0x0010, 16, 3000);
    ReadBlock fine = pollBlock(0x0020, 32, 3000);
    ReadBlock polar = pollBlock(0x0040, 32, 3000);
    ReadBlock gains = pollBlock(0x00D7, 16, 3000);
    for (int k = 1; k <= kChannels; ++k) {
        const QString& coefficient = kCoefficient[k > kGroupSize ? 1 : 0];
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
            return plain(highWordSigned(raw));
        };
        polar.fields.push_back(signedWide);

        Field gain;
        gain.reg = k;
        gain.form = RegisterForm::MagnitudeOnly;
        gain.box = widgets::indexed(QStringLiteral("Text5"), k - 1);
        gain.quantity = Quantity::State;
        gains.fields.push_back(gain);
    }
    for (ReadBlock* b : {&values, &maxima, &fine, &polar, &gains}) {
        addBlock(std::move(*b));
    }
}

void Dc16Panel::beforeTick() {
    const int ranges[2] = {bench().state->VoltageRange, bench().state->CurrentRange};
    for (int g = 0; g < 2; ++g) {
        if (ranges[g] >= 2) {
            control(kCoefficient[g])->setEnabled(false);
        }
    }
}

void Dc16Panel::countRangeClasses() {
    for (int k = 1; k <= kChannels; ++k) {
        const int range = groupRange(k);
        if (fieldmap::rangeClass(range) == fieldmap::RangeClass::TooLarge) {
            echo()->setText(panel_text::kPollError);
            bumpCounter(QStringLiteral("LabErr"));
        } else if (range >= kFirstCountedClass) {
            bumpCounter(QStringLiteral("Labtx1"));
        }
    }
}

void Dc16Panel::chooseChannel(int channel) {
    for (int i = 0; i < 4; ++i) {
        if (control<QRadioButton>(kGainOptions[i])->isChecked()) {
            setTextOf(kChannelBox, QString::number(kFirstGainRegister + channel));
            return;
        }
    }
    if (control<QRadioButton>(kNoGainOption)->isChecked()) {
        setTextOf(kChannelBox, QString::number(channel));
    }
}

// The gain register of one channel, typed or chosen with a channel button, takes the gain of
// the selected option (0 with none).
void Dc16Panel::setChannelGain() {
    const auto reg = resolveValue(
        *this, CommandValue::byte(kChannelBox, QStringLiteral("寄存器号"), 0, kLastGainRegister));
    if (!reg) {
        return;
    }
    int gain = 0;
    for (int i = 0; i < 4; ++i) {
        if (control<QRadioButton>(kGainOptions[i])->isChecked()) {
            gain = kGains[i];
        }
    }
    WriteCommand write = dc_commands::registerWrite(
        QString(), QString(), *reg, CommandValue::fixed(static_cast<std::uint16_t>(gain)), 5000,
        QStringLiteral(" "), CountMode::Add);
    write.echoFromBox = kChannelBox;
    write.emptyReply = dc_commands::kNoReply;
    write.emptyReplaces = true;
    commands::run(*this, write);
}
