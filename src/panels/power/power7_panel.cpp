#include "panels/power/power7_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/calibration_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/power/channel_phase_run.h"
#include "panels/power/power_fields.h"
#include "panels/power/sixty_degree_phase.h"
#include "workbench/prompter.h"

using namespace power_fields;

const QString Power7Panel::kTitle = QStringLiteral("QX-75567 7路单相功率产品测试窗口");

namespace {

constexpr int kChannels = 7;
constexpr int kPowerFactorBox = 22; // channel k's power factor is Text3(22 + k)
constexpr std::uint8_t kPhaseSub = 0x2A;
constexpr std::uint8_t kPhaseChannelBase = 0x40;
constexpr int kSingleAwaited = 6;
constexpr int kSingleTimeoutMs = 300;

const QString kCommandBox = QStringLiteral("checkoutsendtxt");
const QString kAutoButton = QStringLiteral("Command5");
const QString kAutoCaption = QStringLiteral("相位自动(60度)");
const QString kAutoStopCaption = QStringLiteral("停止相位自动");
const QString kNotAtSixty = QStringLiteral("请输入电压电流的满量程,相位角在60度时调试校准！");
const QString kPhaseTitle = QStringLiteral("调试错误提示");
const QString kCodeOutOfRange = QStringLiteral("相位偏差超出可校准范围,未发送相位校准命令！");
const QString kNotAtSixtyNote = QStringLiteral("功率因数不在60度");

PanelDefinition panelDefinition() {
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
    s.voltageRangeBox = kVoltageRange;
    s.currentRangeBox = kCurrentRange;
    return s;
}

PowerPanelDesign panelDesign() {
    PowerPanelDesign d;
    d.rows = kChannels;
    PowerPanel::addBoxes(d.values, 1, kChannels, QStringLiteral("V%1:"));
    PowerPanel::addBoxes(d.values, 8, kChannels, QStringLiteral("I%1:"));
    PowerPanel::addBoxes(d.values, 16, kChannels, QStringLiteral("P%1:"));
    PowerPanel::addBoxes(d.values, 23, kChannels, QStringLiteral("PF%1:"));
    PowerPanel::addBoxes(d.values, 30, kChannels, QStringLiteral("Q%1:"));
    PowerPanel::addBoxes(d.values, 37, kChannels, QStringLiteral("+kWh%1:"));
    PowerPanel::addBoxes(d.values, 44, kChannels, QStringLiteral("-kWh%1:"));
    d.values.push_back({box(15), QStringLiteral("频率:"), QString()});
    d.voltageRange = QStringLiteral("10000");
    d.currentRange = QStringLiteral("10000");
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    return d;
}

ReadBlock pollBlock() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = 64;
    block.timeoutMs = 1000;
    for (int k = 0; k < kChannels; ++k) {
        block.fields.push_back(volts(k, 1 + k));
        block.fields.push_back(amps(7 + k, 8 + k));
        block.fields.push_back(watts(15 + k, 16 + k));
        block.fields.push_back(powerFactor(22 + k, 23 + k));
        block.fields.push_back(watts(29 + k, 30 + k, Quantity::ReactivePower));
        block.fields.push_back(energy(36 + 2 * k, 37 + k));
        block.fields.push_back(energy(50 + 2 * k, 44 + k));
    }
    block.fields.push_back(hertz(14, 15));
    return block;
}

// V1..V7 and I1..I5 select channels 1 to 12, I6 and I7 13 and 14, C1..C7 the channel whose
// phase is calibrated, and three more the module's spare channels.
std::vector<ChannelButton> channelButtons() {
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

CalCommand phaseCommand(int awaited, int timeoutMs) {
    CalCommand command;
    command.sub = kPhaseSub;
    command.awaited = awaited;
    command.timeoutMs = timeoutMs;
    // The reply is shown as its first eight bytes at most, each followed by a blank.
    command.dump = {8, ByteSpacing::After, DumpPlacement::Replace, CountMode::Set, {}};
    return command;
}

} // namespace

Power7Panel::Power7Panel(Workbench& bench) : PowerPanel(bench, panelDefinition(), panelDesign()) {
    addBlock(pollBlock());

    CalCommand second =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正8-14"), 21, 13000);
    second.lead = EchoLead::SubFunction;
    CalCommand zero =
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 42, 10000);
    const CalCommand commands[] = {
        zero,
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 38, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1-7"), 21, 13000),
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500),
    };
    for (const CalCommand& command : commands) {
        addCommand(calibrationButton(command));
    }
    addCommand(widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("24")));
    addCommand(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")));
    addCommand(QStringLiteral("ComPhaseAngle"), QStringLiteral("单路相位调试"),
               [this] { calibrateSelectedPhase(); });
    addCommand(kAutoButton, kAutoCaption, [this] { runAutomaticPhase(); });
    addCommand(QStringLiteral("Command8"), QStringLiteral("量程写入"),
               [this] { module_writes::writeRanges(*this, module_writes::RangeBank::Fixed); });
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
    side()->addWidget(channelSelector(channelButtons(), 4));

    ChannelPhaseRunDesign run;
    run.channels = kChannels;
    run.rule = sixty_degree::kRule;
    run.button = kAutoButton;
    run.caption = kAutoCaption;
    run.stopCaption = kAutoStopCaption;
    m_phaseRun =
        new ChannelPhaseRun(this, run, [this](int channel) -> std::variant<double, QString> {
            const QString factorBox = box(kPowerFactorBox + channel);
            if (!sixty_degree::acceptsReading(textOf(factorBox))) {
                return kNotAtSixtyNote;
            }
            return numberIn(factorBox);
        });
    open();
}

void Power7Panel::calibrateSelectedPhase() {
    const auto channel = numfmt::parseInteger(textOf(kCommandBox), 1, kChannels);
    if (!channel) {
        Prompter::instance().inform(panel_text::kBadChannel.arg(kChannels), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    const QString factorBox = box(kPowerFactorBox + static_cast<int>(*channel));
    if (!sixty_degree::acceptsReading(textOf(factorBox))) {
        Prompter::instance().inform(kNotAtSixty, kPhaseTitle);
        return;
    }
    std::optional<std::uint8_t> code;
    if (control<QCheckBox>(QStringLiteral("Check_Phase"))->isChecked()) {
        const auto typed = numfmt::parseInteger(textOf(QStringLiteral("Txt_Phase")), 0, 255);
        if (!typed) {
            Prompter::instance().inform(panel_text::kBadByte.arg(QStringLiteral("相位值")),
                                        panel_text::kInputTitle, Prompter::Icon::Warning);
            return;
        }
        code = static_cast<std::uint8_t>(*typed);
    } else {
        code = sixty_degree::code(numberIn(factorBox));
        if (!code) {
            Prompter::instance().inform(kCodeOutOfRange, kPhaseTitle);
            return;
        }
    }
    calibration()->send(phaseCommand(kSingleAwaited, kSingleTimeoutMs),
                        static_cast<std::uint8_t>(kPhaseChannelBase + *channel), *code,
                        calibrationGuard().second);
}

// Every channel whose power factor reads about one half is calibrated in turn, one second
// apart; the others are skipped. A second click stops the run.
void Power7Panel::runAutomaticPhase() {
    if (m_phaseRun->running()) {
        m_phaseRun->stop();
        return;
    }
    bool anyAtSixty = false;
    for (int k = 1; k <= kChannels; ++k) {
        anyAtSixty = anyAtSixty || sixty_degree::acceptsReading(textOf(box(kPowerFactorBox + k)));
    }
    if (!anyAtSixty) {
        Prompter::instance().inform(kNotAtSixty, kPhaseTitle);
        return;
    }
    m_phaseRun->start();
}

void Power7Panel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_phaseRun->stop();
    }
}
