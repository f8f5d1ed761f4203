#include "panels/alarm/alarm_control24_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/modbus_frame.h"
#include "panels/alarm/alarm_control.h"
#include "panels/alarm/alarm_texts.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/commands/signal_wait.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"

using namespace alarm_text;
using namespace alarm_control;

const QString AlarmControl24Panel::kTitle = alarm_text::kTitle24;

namespace {

const QString kRangeBox = QStringLiteral("Text1(0)");
const QString kThreshold1Box = QStringLiteral("Text1(1)");
const QString kFunctionBox = QStringLiteral("Text1(2)");
const QString kThreshold2Box = QStringLiteral("Text1(3)");
const QString kDelayBox = QStringLiteral("Txtbjys");

constexpr std::uint16_t kVoltageRegs = 0x0000;
constexpr std::uint16_t kRelayStateRegs = 0x0018;
constexpr std::uint16_t kDelayReg = 0x0061;
constexpr std::uint16_t kThreshold1Regs = 0x0064;
constexpr std::uint16_t kFunctionRegs = 0x007C;
constexpr std::uint16_t kThreshold2Regs = 0x0094;
constexpr std::uint16_t kAlarmStartReg = 0x00FA;
constexpr std::uint16_t kResetReg = 0x00FE;
constexpr std::uint16_t kSpecialRelayReg = 0x00FF;
constexpr int kGroup = 12;

constexpr int kCalibrationReply = 38;
constexpr int kChannelReply = 5;
constexpr int kRiseReadPauseMs = 300;
constexpr int kFallReadPauseMs = 200;
constexpr int kCalibratePauseMs = 300;
constexpr double kSignalGone = 0.07;

// The boxes say "%" and the warning names 5-110: the bound the technician is told holds for
// the single writes as for the groups.
CommandValue thresholdIn(const QString& valueBox) {
    return threshold(valueBox, 5, 110, kThresholdRefusal);
}

PanelDefinition alarm24Definition() {
    PanelDefinition d;
    d.name = QStringLiteral("AlarmControl24Panel");
    d.title = AlarmControl24Panel::kTitle;
    d.clock = false;
    d.counters = CounterLayout::None;
    d.clearEchoButton = kClearEchoButton;
    d.debugControls = {
        QStringLiteral("comi"),      QStringLiteral("Comv"),      QStringLiteral("comzbzj"),
        QStringLiteral("Command10"), QStringLiteral("Comfzjz"),   QStringLiteral("Frame1"),
        QStringLiteral("Frame6(0)"), QStringLiteral("Frame6(1)"), QStringLiteral("Command13"),
        QStringLiteral("Command14"), QStringLiteral("Command15"), QStringLiteral("Command16"),
        QStringLiteral("Command18"), QStringLiteral("Command20")};
    return d;
}

// The echo shows the frame; the reply (whatever arrived) follows.
WriteCommand withFrameEcho(WriteCommand c) {
    c.echoFrame = WriteCommand::FrameEcho::Replace;
    return c;
}

} // namespace

AlarmControl24Panel::AlarmControl24Panel(Workbench& bench)
    : PanelWindow(bench, alarm24Definition()) {
    addBlocks();

    WriteCommand reset = registerWrite(QStringLiteral("Command21"), kConverterReset, kResetReg,
                                       CommandValue::fixed(0), 500);
    reset.echoFrame = WriteCommand::FrameEcho::Replace;
    reset.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    reset.dumpWhen = DumpWhen::CompleteReply;
    m_reset = new PendingCommand(*this, QStringLiteral("converterReset"), reset);

    // Frame1 is this panel's threshold frame, which the debug mode enables.
    modeFrame()->setObjectName(QStringLiteral("FraMode"));
    auto* top = new QHBoxLayout;
    top->addWidget(buildRangeFrame());
    top->addWidget(modeFrame());
    top->addStretch();

    auto* writes = new QHBoxLayout;
    const TableWrites tables[] = {
        {QStringLiteral("Frame1"),
         kThreshold1Set,
         kThreshold1Regs,
         QStringLiteral("Text2"),
         QStringLiteral("1"),
         kThreshold1Box,
         QStringLiteral("40"),
         thresholdIn(kThreshold1Box),
         kPercent,
         {QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command4")},
         {2000, 8000}},
        {QStringLiteral("Frame6(0)"),
         kFunctionFrame,
         kFunctionRegs,
         QStringLiteral("Text5"),
         QStringLiteral("1"),
         kFunctionBox,
         QStringLiteral("1"),
         functionCode(kFunctionBox),
         QString(),
         {QStringLiteral("Command7"), QStringLiteral("Command8"), QStringLiteral("Command5")},
         {8000, 8000}},
        {QStringLiteral("Frame6(1)"),
         kThreshold2Set,
         kThreshold2Regs,
         QStringLiteral("Text6"),
         QStringLiteral("1"),
         kThreshold2Box,
         QStringLiteral("10"),
         thresholdIn(kThreshold2Box),
         kPercent,
         {QStringLiteral("Command12"), QStringLiteral("Command11"), QStringLiteral("Command9")},
         {2000, 2000}},
    };
    for (const TableWrites& table : tables) {
        writes->addWidget(buildTableWrites(table));
    }

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildRelays());
    lower->addWidget(buildCalibration());
    lower->addWidget(debugFrame(), 1);

    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addLayout(buildTables());
    page->addLayout(writes);
    commandDock()->addLayout(lower); // the relays and calibrations stay in view
    open();
}

void AlarmControl24Panel::addBlocks() {
    ReadBlock voltages = tableRead(kVoltageRegs, kChannels, 0, FailMark::Blank, kStatusLabel);
    for (Field& f : voltages.fields) {
        f.scale = Scale::range();
        f.range = kRangeBox;
        f.display = DisplayForm::Fixed;
        f.decimals = 4;
    }
    addBlock(voltages);
    addBlock(tableRead(kThreshold1Regs, kChannels, 24, FailMark::RedX, kStatusLabel));
    addBlock(tableRead(kFunctionRegs, kChannels, 48, FailMark::RedX, kStatusLabel));
    addBlock(tableRead(kThreshold2Regs, kChannels, 72, FailMark::RedX, kStatusLabel));

    // Relays 1-16 in the first register, 17-24 in the low byte of the second.
    ReadBlock relays = quietRead(kRelayStateRegs, 2, 500);
    relays.onReply = [this](const BlockReply& reply) {
        QString text = kRelayState;
        if (reply.accepted) {
            const auto cell = [&](int i) {
                return numfmt::hexCell(static_cast<std::uint8_t>(reply.data.at(i)));
            };
            text += kRelayGroup1 + cell(0) + u' ' + kRelayGroup2 + cell(1) + u' ' + kRelayGroup3 +
                    cell(3) + u' ';
        }
        if (echo()) {
            echo()->setText(text);
        }
    };
    addBlock(relays);

    addBlock(registerRead(kDelayReg, kDelayBox, Quantity::State));
}

QLayout* AlarmControl24Panel::buildTables() {
    const struct {
        QString frame;
        QString title;
        QString label;
        int firstElement;
    } tables[] = {
        {QStringLiteral("FraVoltage"), kVoltageFrame, kVoltageLabel, 0},
        {QStringLiteral("FraThreshold1"), kThreshold1Frame, kThresholdLabel, 24},
        {QStringLiteral("FraFunction"), kFunctionFrame, kFunctionLabel, 48},
        {QStringLiteral("FraThreshold2"), kThreshold2Frame, kThresholdLabel, 72},
    };
    auto* row = new QHBoxLayout;
    for (const auto& table : tables) {
        std::vector<widgets::LabelledBox> boxes;
        for (int n = 1; n <= kChannels; ++n) {
            boxes.push_back({box(table.firstElement + n - 1), table.label.arg(n), QString()});
        }
        row->addWidget(widgets::boxGrid(this, table.frame, table.title, boxes, kGroup));
    }
    return row;
}

QGroupBox* AlarmControl24Panel::buildRangeFrame() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRange"), QString());
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kRangeLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, kRangeBox, QStringLiteral("10000")), 0, 1);
    grid->addWidget(widgets::caption(frame, kVolt), 0, 2);
    grid->addWidget(widgets::label(frame, kStatusLabel, kStatusOk), 0, 3);
    return frame;
}

QGroupBox* AlarmControl24Panel::buildTableWrites(const TableWrites& table) {
    QGroupBox* frame = widgets::frame(this, table.frame, table.title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kChannelLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, table.channelBox, table.channelDefault), 0, 1);
    grid->addWidget(widgets::caption(frame, kValueLabel), 0, 2);
    grid->addWidget(widgets::lineEdit(frame, table.valueBox, table.valueDefault), 0, 3);
    grid->addWidget(widgets::caption(frame, table.unit), 0, 4);

    const WriteCommand single = tableWrite(table.buttons.at(0), kSet, table.base, table.channelBox,
                                           kChannels, table.value, kSingleTimeoutMs);
    grid->addWidget(commands::button(*this, frame, single), 1, 0, 1, 2);
    const QString groupCaptions[] = {kSetFirstTwelve, kSetSecondTwelve};
    for (int g = 0; g < 2; ++g) {
        const WriteCommand group = groupWrite(table.buttons.at(g + 1), groupCaptions[g],
                                              static_cast<std::uint16_t>(table.base + g * kGroup),
                                              kGroup, table.value, table.groupTimeoutsMs[g]);
        grid->addWidget(commands::button(*this, frame, group), 1, 2 + g * 2, 1, 2);
    }
    return frame;
}

QGroupBox* AlarmControl24Panel::buildRelays() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRelay"), kRelayFrame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kRelayPrompt), 0, 0, 1, 2);
    grid->addWidget(widgets::lineEdit(frame, kRelayBox, QStringLiteral("1")), 0, 2);

    const CommandValue relay = CommandValue::channel(kRelayBox, 1, kChannels);
    WriteCommand closeOne =
        withFrameEcho(registerWrite(QStringLiteral("Command15"), kCloseOne, kRelayCoils,
                                    CommandValue::fixed(kRelayClose), kSingleTimeoutMs));
    closeOne.channel = relay;
    WriteCommand openOne = closeOne;
    openOne.button = QStringLiteral("Command16");
    openOne.caption = kOpenOne;
    openOne.values = {CommandValue::fixed(0)};

    const WriteCommand buttons[] = {
        allRelays(QStringLiteral("Command13"), kCloseAll, true),
        allRelays(QStringLiteral("Command14"), kOpenAll, false),
        closeOne,
        openOne,
        registerWrite(QStringLiteral("Command17"), kSpecialClose, kSpecialRelayReg,
                      CommandValue::fixed(kRelayClose), kSingleTimeoutMs),
        withFrameEcho(registerWrite(QStringLiteral("Command18"), kStartAlarm, kAlarmStartReg,
                                    CommandValue::fixed(0x00FF), kSingleTimeoutMs)),
    };
    int at = 0;
    for (const WriteCommand& c : buttons) {
        grid->addWidget(commands::button(*this, frame, c), 1 + at / 2, at % 2);
        ++at;
    }

    WriteCommand delay = registerWrite(QStringLiteral("Command20"), kDelayWrite, kDelayReg,
                                       CommandValue::word(kDelayBox, kAlarmDelay), 500);
    delay.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    delay.dumpWhen = DumpWhen::CompleteReply;
    const int row = 1 + (at + 1) / 2;
    grid->addWidget(widgets::caption(frame, kAlarmDelay + u':'), row, 0);
    grid->addWidget(widgets::lineEdit(frame, kDelayBox, QStringLiteral("1")), row, 1);
    grid->addWidget(widgets::caption(frame, kDelayLabel), row, 2);
    grid->addWidget(commands::button(*this, frame, delay), row + 1, 1);

    QPushButton* reset = widgets::button(frame, QStringLiteral("Command21"), kConverterReset);
    connect(reset, &QPushButton::clicked, this, [this] { m_reset->request(); });
    grid->addWidget(reset, row + 1, 0);
    return frame;
}

QGroupBox* AlarmControl24Panel::buildCalibration() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame7"), kCalibrationFrame);
    auto* grid = new QGridLayout(frame);
    const CalCommand commands[] = {
        cal::zeroFirst(QStringLiteral("comi"), kZero1, kCalibrationReply, kCalibrationTimeoutMs),
        cal::zeroSecond(QStringLiteral("Comv"), kZero2, kCalibrationReply, kCalibrationTimeoutMs,
                        false),
        cal::firstGroup(QStringLiteral("comzbzj"), kRated1, kCalibrationReply,
                        kCalibrationTimeoutMs),
        cal::secondGroup(QStringLiteral("Command10"), kRated2, kCalibrationReply,
                         kCalibrationTimeoutMs),
    };
    int at = 0;
    for (const CalCommand& c : commands) {
        grid->addWidget(calibrationButton(c), at / 2, at % 2);
        ++at;
    }
    grid->addWidget(
        widgets::lineEdit(frame, QStringLiteral("checkoutsendtxt"), QStringLiteral("1")), 2, 0);
    grid->addWidget(calibrationButton(cal::singleChannel(QStringLiteral("Comfzjz"), kSingle,
                                                         kChannelReply, kCalibrationTimeoutMs)),
                    2, 1);

    grid->addWidget(widgets::lineEdit(frame, kFirstChannelBox, QStringLiteral("1")), 3, 0);
    grid->addWidget(widgets::lineEdit(frame, QStringLiteral("Text9"), QStringLiteral("24")), 3, 1);
    QPushButton* automatic = widgets::button(frame, QStringLiteral("Command19"), kAutoCaption);
    grid->addWidget(automatic, 4, 0);
    grid->addWidget(widgets::label(frame, kTriesLabel, QStringLiteral("0")), 4, 1);
    m_auto = new AutoCalibration(
        *this, automatic, kFirstChannelBox, kChannels,
        [this](SequenceRunner::Step& step, int channel) { calibrateChannel(step, channel); });
    return frame;
}

double AlarmControl24Panel::range() const {
    return numberIn(kRangeBox);
}

ExchangeRequest AlarmControl24Panel::channelRead(int channel) const {
    ExchangeRequest read;
    read.frame = modbus::readRegisters(address(), static_cast<std::uint16_t>(channel - 1), 1);
    read.awaited = 7;
    read.timeoutMs = 900;
    return read;
}

void AlarmControl24Panel::showChannel(int channel, const ExchangeResult& result) {
    if (result.verdict != Verdict::Accepted) {
        return;
    }
    const auto value =
        decodeRegister(readReplyData(result.reply, 1), 1, RegisterForm::MagnitudeOnly);
    if (value) {
        setTextOf(box(channel - 1),
                  numfmt::fixed(Scale::range().apply(value->value(), range()), 4));
    }
}

// Waits for the rated signal on the channel, calibrates it, and waits for the signal to be
// taken away before the next channel; the last channel needs no wait for that.
void AlarmControl24Panel::calibrateChannel(SequenceRunner::Step& step, int channel) {
    setTextOf(box(channel - 1), QStringLiteral("0"));
    setTextOf(kFirstChannelBox, QString::number(channel));
    SignalWait rise;
    rise.read = channelRead(channel);
    rise.show = [this, channel](const ExchangeResult& r) { showChannel(channel, r); };
    rise.reached = [this, channel] {
        return numberIn(box(channel - 1)) > kSignalPresent * range();
    };
    rise.counted = [this](int tries) { setTextOf(kTriesLabel, QString::number(tries)); };
    rise.maxTries = kSignalTries;
    rise.pauseAfterMs = kRiseReadPauseMs;
    waitForSignal(step, rise, [this, &step, channel](bool present) {
        if (!present) {
            echo()->setText(kNoSignal);
            step.stop(kNoSignal);
            return;
        }
        step.pause(kCalibratePauseMs, [this, &step, channel] {
            ExchangeRequest request;
            const GuardPair guard = calibrationGuard();
            request.frame = modbus::vendor(address(), 0x1A, static_cast<std::uint8_t>(channel),
                                           guard.first, guard.second);
            request.awaited = kChannelReply;
            request.timeoutMs = kCalibrationTimeoutMs;
            request.test = LengthTest::AtLeast;
            echo()->setText(numfmt::signColumn(address()) + QStringLiteral(" 1A  =>") +
                            numfmt::signColumn(channel));
            step.exchange(request, [this, &step, channel](const ExchangeResult& result) {
                const bool answered = !result.reply.isEmpty();
                if (answered) {
                    echo()->showReply(result.reply, kChannelReply,
                                      {kChannelReply,
                                       ByteSpacing::Before,
                                       DumpPlacement::Append,
                                       CountMode::Add,
                                       {}});
                }
                waitForSignalToGo(step, channel, answered);
            });
        });
    });
}

void AlarmControl24Panel::waitForSignalToGo(SequenceRunner::Step& step, int channel,
                                            bool answered) {
    const auto end = [&step, answered] { answered ? step.pass() : step.fail(kNotAnswered); };
    if (channel == kChannels) {
        end();
        return;
    }
    SignalWait fall;
    fall.read = channelRead(channel);
    fall.show = [this, channel](const ExchangeResult& r) { showChannel(channel, r); };
    fall.reached = [this, channel] { return numberIn(box(channel - 1)) < kSignalGone * range(); };
    fall.maxTries = kSignalTries - 1;
    fall.pauseBeforeMs = kFallReadPauseMs;
    waitForSignal(step, fall, [this, &step, end](bool gone) {
        if (!gone) {
            echo()->setText(kSignalStays);
            step.stop(kSignalStays);
            return;
        }
        end();
    });
}
