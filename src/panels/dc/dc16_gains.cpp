// Dc16Panel's amplifier gains: the gain options and channel buttons that choose a gain register,
// and the writes of all channels' gains and of one channel's.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/dc/dc16_panel.h"
#include "panels/dc/dc_commands.h"
#include "panels/framework/commands/command_runner.h"

namespace {

constexpr int kDc16FirstGainRegister = 214; // channel k's gain is register 214 + k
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

// Channel 1 is Command5, channels 2 to 16 are Command14 to Command28.
QString dc16ChannelButton(int channel) {
    return channel == 1 ? QStringLiteral("Command5")
                        : QStringLiteral("Command%1").arg(12 + channel);
}

} // namespace

void Dc16Panel::addGainChoice() {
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
    for (int k = 1; k <= kChannels; ++k) {
        QPushButton* button =
            widgets::button(channels, dc16ChannelButton(k), QStringLiteral("%1路").arg(k));
        connect(button, &QPushButton::clicked, this, [this, k] { chooseChannel(k); });
        grid->addWidget(button, (k - 1) / kGroupSize, (k - 1) % kGroupSize);
    }
    inputs()->addWidget(channels);
}

void Dc16Panel::addGainCommands() {
    addCommand(widgets::caption(debugFrame(), QStringLiteral("16路放大倍数更改")));
    for (const dc_commands::FixedWrite& g : kDc16AllGains) {
        addCommand(commands::button(*this, debugFrame(),
                                    dc_commands::fixedWrite(g, 25000, CountMode::Set)));
    }
    addCommand(QStringLiteral("Command7"), QStringLiteral("单路放大"),
               [this] { setChannelGain(); });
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
        setTextOf(kChannelBox, QString::number(kDc16FirstGainRegister + channel));
    } else if (control<QRadioButton>(kDc16NoGainOption)->isChecked()) {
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
    const int gain = selectedGain().value_or(0);
    WriteCommand write = dc_commands::registerWrite(
        QString(), QString(), *reg, CommandValue::fixed(static_cast<std::uint16_t>(gain)), 5000,
        QStringLiteral(" "), CountMode::Add);
    write.echoFromBox = kChannelBox;
    write.emptyReply = dc_commands::kNoReply;
    write.emptyReplaces = true;
    commands::run(*this, write);
}
