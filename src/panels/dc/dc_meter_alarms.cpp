// The DC meters' alarm settings: the alarm fields read and written, the relay pulse and the
// relay coils switched by hand.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/dc/dc_meter_panels.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/window/echo_box.h"
#include "panels/kits/relay_alarm.h"

namespace {

const QString kDcMeterPulseBox = QStringLiteral("Txtmc");
// One radio option per relay, Option3(0) to Option3(3); switchRelay turns the checked option into
// a coil number.
constexpr int kDcMeterRelays = 4;

QString dcMeterRelayOption(int i) {
    return widgets::indexed(QStringLiteral("Option3"), i);
}

struct DcMeterAlarmField {
    const char* label;
    const char* text;
    // Consulted only for variants whose thresholds are written as words.
    bool wide; // a 16-bit value (else one byte behind a zero)
};
// Text7(0) .. Text7(6): registers 0x012C .. 0x0132.
constexpr DcMeterAlarmField kDcMeterAlarmFields[] = {
    {"报警参数;7电压 8电流,其它对应说明书寄存器；", "1", false},
    {"报警阀值1:", "10", true},
    {"报警阀值2:", "80", true},
    {"报警功能:", "1", false},
    {"继电器状态：", "", false},
    {"回差:", "20", false},
    {"延时报警;1 代表持续 100ms:", "1", true},
};

} // namespace

void DcMeterPanel::buildAlarms() {
    std::vector<widgets::LabelledBox> boxes;
    // Box Text7(i) takes the label and default text of entry i, so kAlarmFields must not go beyond
    // the table's seven entries.
    for (int i = 0; i < kAlarmFields; ++i) {
        boxes.push_back({alarmBox(i), QString::fromUtf8(kDcMeterAlarmFields[i].label),
                         QString::fromUtf8(kDcMeterAlarmFields[i].text)});
    }
    QGroupBox* alarms =
        widgets::boxGrid(this, QStringLiteral("Frame6"), QStringLiteral("报警设置"), boxes, 4);
    auto* grid = static_cast<QGridLayout*>(alarms->layout());
    // The pulse row goes below the alarm boxes, and the help caption spans four columns on the row
    // after it.
    const int row = grid->rowCount();
    grid->addWidget(widgets::caption(alarms, QStringLiteral("脉冲值")), row, 0);
    grid->addWidget(widgets::lineEdit(alarms, kDcMeterPulseBox, QStringLiteral("20")), row, 1);
    // The pulse is checked when it is asked for and sent after the next poll's reads.
    auto* pending = new PendingCommand(*this, QStringLiteral("pulse"),
                                       relay_alarm::relayPulse(kDcMeterPulseBox));
    QPushButton* pulse =
        widgets::button(alarms, QStringLiteral("Command9"), QStringLiteral("继电器脉冲输出"));
    // A click only requests the pulse; PendingCommand decides when it is sent.
    connect(pulse, &QPushButton::clicked, pending, &PendingCommand::request);
    grid->addWidget(pulse, row, 2);
    grid->addWidget(
        widgets::caption(
            alarms, QStringLiteral("报警阀值设置为量程的%比关系; 0关闭 1下限报警 2上限报警 "
                                   "3上下限报警 4区域; 5-8时阀值为1-1200(对应量程0.1-120%); ")),
        row + 1, 0, 1, 4);
    inputs()->addWidget(alarms);

    // Only variants with relay switching get the relay options that switchRelay reads.
    if (m_variant.relaySwitching) {
        QGroupBox* relays =
            widgets::frame(this, QStringLiteral("Frame7"), QStringLiteral("继电器路数:"));
        auto* relayRow = new QHBoxLayout(relays);
        for (int i = 0; i < kDcMeterRelays; ++i) {
            relayRow->addWidget(
                widgets::option(relays, dcMeterRelayOption(i), QString::number(i + 1)));
        }
        inputs()->addWidget(relays);
    }
}

ReadBlock DcMeterPanel::alarmBlock() const {
    QStringList boxes;
    // Polls alarmRegisters boxes from the start of the alarm block: six for kPlain and kSecond,
    // five for kHigh.
    for (int i = 0; i < m_variant.alarmRegisters; ++i) {
        boxes << alarmBox(i);
    }
    return relay_alarm::alarmReads(relay_alarm::kAlarmBlock, boxes, 300);
}

// The plain meters write five fields, thresholds as words; the H meters the first four, each
// as one byte behind a zero. A field that does not fit stops everything before the first write.
void DcMeterPanel::writeAlarms() {
    std::vector<relay_alarm::AlarmParameter> parameters;
    for (int i = 0; i < kAlarmFields; ++i) {
        const auto reg = static_cast<std::uint16_t>(relay_alarm::kAlarmBlock + i);
        // Word-wide variants skip the relay register and the last field, the delay, which Command5
        // writes. Byte variants write indices below alarmRegisters - 1; for kHigh, with 5
        // registers, that is indices 0 to 3.
        const bool written = m_variant.alarmWordsWide
                                 ? reg != relay_alarm::kRelayRegister && i != kAlarmFields - 1
                                 : i < m_variant.alarmRegisters - 1;
        if (!written) {
            continue;
        }
        const QString what = QStringLiteral("报警参数");
        // A field is sent as a word only when both the variant and the field are wide, as with
        // thresholds 1 and 2 on kPlain. On kHigh every field is sent as a byte.
        parameters.push_back({reg, m_variant.alarmWordsWide && kDcMeterAlarmFields[i].wide
                                       ? CommandValue::word(alarmBox(i), what)
                                       : CommandValue::byte(alarmBox(i), what)});
    }
    relay_alarm::writeAlarmParameters(*this, parameters);
}

void DcMeterPanel::switchRelay(bool on) {
    // The last checked option wins; with none checked, coil 0 is switched.
    int coil = 0;
    for (int i = 0; i < kDcMeterRelays; ++i) {
        if (control<QRadioButton>(dcMeterRelayOption(i))->isChecked()) {
            coil = i;
        }
    }
    WriteCommand relay;
    relay.layout = FrameLayout::WriteCoil;
    relay.reg = static_cast<std::uint16_t>(coil);
    // The coil value is 1 to switch on and 0 to switch off.
    relay.values = {CommandValue::fixed(on ? 1 : 0)};
    relay.timeoutMs = 10000;
    relay.echoText = on ? QStringLiteral("FF 00>") : QString();
    relay.dump = {kWriteReply, ByteSpacing::Before, DumpPlacement::Append, CountMode::Set, {}};
    // Switching off clears the echo box first and shows no echo prefix.
    if (!on) {
        echo()->clear();
    }
    commands::run(*this, relay);
}
