/*
 * Builds the seven-channel power panel on PowerPanel. One channel table drives both the box layout
 * and the poll fields, the calibration buttons come from the shared catalogue, and the debug frame
 * gets phase controls, a range write, energy clear and a channel selector. Phase calibration goes
 * either one channel at a time through calibrateSelectedPhase or through a ChannelPhaseRun that
 * walks all seven channels. Both read channel k's power factor from box 22 + k, and entering a
 * reading mode stops a running walk.
 */
#include "panels/power/power7_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/power/channel_calibration.h"
#include "panels/power/channel_phase.h"
#include "panels/power/channel_phase_run.h"
#include "panels/power/channel_table.h"
#include "panels/power/power_fields.h"
#include "panels/power/sixty_degree_phase.h"
#include "workbench/prompter.h"

const QString Power7Panel::kTitle = QStringLiteral("QX-75567 7路单相功率产品测试窗口");

namespace {

constexpr int kPower7Channels = 7;
constexpr int kPower7FactorBox = 22; // channel k's power factor is Text3(22 + k)
constexpr int kPower7SingleAwaited = 6;
constexpr int kPower7SingleTimeoutMs = 300;

const QString kPower7AutoButton = QStringLiteral("Command5");
const QString kPower7AutoCaption = QStringLiteral("相位自动(60度)");

PanelDefinition power7Definition() {
    PanelDefinition s;
    s.name = QStringLiteral("Power7Panel");
    s.title = Power7Panel::kTitle;
    s.pollIntervalMs = 100;
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("comi"),         QStringLiteral("Comfzjz"),
                       QStringLiteral("comzbzj"),      QStringLiteral("Command7"),
                       QStringLiteral("FraOrder"),     QStringLiteral("Command10"),
                       QStringLiteral("ComPhaseAngle")};
    s.neverEnabled = {QStringLiteral("Comv")};
    s.voltageRangeBox = power_fields::kVoltageRange;
    s.currentRangeBox = power_fields::kCurrentRange;
    return s;
}

channel_table::Table power7Channels() {
    using channel_table::Reading;
    // Each row gives a reading kind, a register, a box and a caption. The power factor row's box
    // is kPower7FactorBox + 1, which lines it up with the 22 + k box the phase code reads for
    // channel k. The single-register rows start seven apart except for a gap at register 14, and
    // the two energy rows start fourteen apart, ending at register 63.
    return {.channels = kPower7Channels,
            .rows = {{Reading::Volts, 0, 1, QStringLiteral("V%1:")},
                     {Reading::Amps, 7, 8, QStringLiteral("I%1:")},
                     {Reading::ActivePower, 15, 16, QStringLiteral("P%1:")},
                     {Reading::PowerFactor, 22, kPower7FactorBox + 1, QStringLiteral("PF%1:")},
                     {Reading::ReactivePower, 29, 30, QStringLiteral("Q%1:")},
                     {Reading::Energy, 36, 37, QStringLiteral("+kWh%1:")},
                     {Reading::Energy, 50, 44, QStringLiteral("-kWh%1:")}}};
}

PowerPanelDesign power7Design() {
    PowerPanelDesign d;
    const channel_table::Table channels = power7Channels();
    d.rows = channel_table::columnRows(channels);
    channel_table::addColumns(d.values, channels);
    d.values.push_back({power_fields::box(15), QStringLiteral("频率:"), QString()});
    d.voltageRange = QStringLiteral("10000");
    d.currentRange = QStringLiteral("10000");
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    return d;
}

ReadBlock power7Poll() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 64;
    block.timeoutMs = 1000;
    channel_table::addFields(block, power7Channels());
    // Frequency takes register 14, between the currents and the powers, and box 15, between the
    // current boxes and the active power boxes.
    block.fields.push_back(power_fields::hertz(14, 15));
    return block;
}

// V1..V7 and I1..I5 select channels 1 to 12, I6 and I7 13 and 14, C1..C7 the channel whose
// phase is calibrated, and three more the module's spare channels.
std::vector<ChannelButton> power7ChannelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= 7; ++k) {
        buttons.push_back(
            {QStringLiteral("ComV%1").arg(k), QStringLiteral("V%1").arg(k), QString::number(k)});
    }
    for (int k = 8; k <= 12; ++k) {
        buttons.push_back({QStringLiteral("ComV%1").arg(k), QStringLiteral("I%1").arg(k - 7),
                           QString::number(k)});
    }
    for (int k = 1; k <= 2; ++k) {
        buttons.push_back({QStringLiteral("ComI%1").arg(k), QStringLiteral("I%1").arg(k + 5),
                           QString::number(k + 12)});
    }
    for (int k = 3; k <= 9; ++k) {
        buttons.push_back({QStringLiteral("ComI%1").arg(k), QStringLiteral("C%1").arg(k - 2),
                           QString::number(k - 2)});
    }
    for (int k = 10; k <= 12; ++k) {
        buttons.push_back(
            {QStringLiteral("ComI%1").arg(k), QString::number(k + 12), QString::number(k + 12)});
    }
    return buttons;
}

// The calibration family with this module's reply lengths and captions: channels 1 to 7 are
// the first group, 8 to 14 the second.
std::vector<CalCommand> power7Calibration() {
    // The second group is the only one whose echo leads with the sub-function; the others keep the
    // catalogue's setting.
    CalCommand second =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正8-14"), 21, 13000);
    second.lead = EchoLead::SubFunction;
    return {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 42, 10000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 38, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1-7"), 21, 13000),
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000),
        channel_calibration::initialPhase(),
    };
}

} // namespace

Power7Panel::Power7Panel(Workbench& bench) : PowerPanel(bench, power7Definition(), power7Design()) {
    addBlock(power7Poll());
    for (const CalCommand& command : power7Calibration()) {
        addCommand(calibrationButton(command));
    }
    // The phase text box starts at 24. Check_Phase decides, in calibrateSelectedPhase, between a
    // typed phase and one derived from the power factor.
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("单路相位调试"),
               [this] { calibrateSelectedPhase(); });
    addCommand(kPower7AutoButton, kPower7AutoCaption, [this] { runAutomaticPhase(); });
    addCommand(QStringLiteral("Command8"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::Fixed); });
    addEnergyClear();
    side()->addWidget(channelSelector(power7ChannelButtons(), 4));

    ChannelPhaseRunDesign run;
    run.channels = kPower7Channels;
    run.rule = sixty_degree::kRule;
    run.button = kPower7AutoButton;
    run.caption = kPower7AutoCaption;
    run.stopCaption = QStringLiteral("停止相位自动");
    // For each channel, the run receives the power factor as a number, or a text explaining the
    // skip when the box text is not accepted as a sixty-degree reading.
    m_phaseRun =
        new ChannelPhaseRun(this, run, [this](int channel) -> std::variant<double, QString> {
            const QString factorBox = power_fields::box(kPower7FactorBox + channel);
            if (!sixty_degree::acceptsReading(textOf(factorBox))) {
                return QStringLiteral("功率因数不在60度");
            }
            return numberIn(factorBox);
        });
    open();
}

void Power7Panel::calibrateSelectedPhase() {
    // Returns without sending when no channel is chosen or its reading is not confirmed; both
    // checks run before any code is worked out.
    const auto channel = channel_phase::selectedChannel(*this, kPower7Channels);
    if (!channel) {
        return;
    }
    const QString factorBox = power_fields::box(kPower7FactorBox + *channel);
    if (!sixty_degree::confirmReading(textOf(factorBox))) {
        return;
    }
    std::optional<std::uint8_t> code;
    // Manual mode takes the typed code. Otherwise the code comes from the displayed power factor,
    // and a value that sixty_degree::code cannot map is reported as out of range.
    if (control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        code = channel_phase::typedPhase(*this);
        if (!code) {
            return;
        }
    } else {
        code = sixty_degree::code(numberIn(factorBox));
        if (!code) {
            Prompter::instance().inform(channel_phase::kCodeOutOfRange, channel_phase::kErrorTitle);
            return;
        }
    }
    // Sends one channel's phase command with the 300 ms timeout and the awaited count of 6.
    channel_phase::sendAs(*this,
                          channel_phase::command(kPower7SingleTimeoutMs, kPower7SingleAwaited),
                          *channel, *code);
}

// Every channel whose power factor reads about one half is calibrated in turn, one second
// apart; the others are skipped. A second click stops the run.
void Power7Panel::runAutomaticPhase() {
    if (m_phaseRun->running()) {
        m_phaseRun->stop();
        return;
    }
    bool anyAtSixty = false;
    // Once one channel is accepted, || skips the remaining checks.
    for (int k = 1; k <= kPower7Channels; ++k) {
        anyAtSixty = anyAtSixty ||
                     sixty_degree::acceptsReading(textOf(power_fields::box(kPower7FactorBox + k)));
    }
    if (!anyAtSixty) {
        Prompter::instance().inform(sixty_degree::kNotAtSixty, channel_phase::kErrorTitle);
        return;
    }
    m_phaseRun->start();
}

void Power7Panel::modeEntered(const PanelMode& mode) {
    // Entering a mode that reads stops the automatic walk.
    if (mode.reading) {
        m_phaseRun->stop();
    }
}
