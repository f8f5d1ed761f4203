/*
 * Builds the 24-channel alarm-control panel and the reads it polls. addBlocks registers reads of
 * the four channel tables, the relay states and the alarm delay; the constructor and build methods
 * then lay out the range frame, table grids, table writes, relay and calibration frames. The
 * automatic calibration gets this panel's single-channel read, a range-scaled decode and
 * calibrateChannel. calibrateChannel sends the vendor calibration frame, then hands over to
 * waitForSignalToGo, which waits for the signal to fall before the step ends and the run moves on.
 */
#include "panels/alarm/alarm_control24_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/modbus_frame.h"
#include "panels/alarm/alarm_auto_calibration.h"
#include "panels/alarm/alarm_channel_tables.h"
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

const QString kAlarm24RangeBox = QStringLiteral("Text1(0)");
const QString kAlarm24DelayBox = QStringLiteral("Txtbjys");

constexpr std::uint16_t kAlarm24VoltageRegs = 0x0000;
constexpr std::uint16_t kAlarm24RelayStateRegs = 0x0018;
constexpr std::uint16_t kAlarm24DelayReg = 0x0061;
constexpr std::uint16_t kAlarm24Threshold1Regs = 0x0064;
constexpr std::uint16_t kAlarm24FunctionRegs = 0x007C;
constexpr std::uint16_t kAlarm24Threshold2Regs = 0x0094;
constexpr std::uint16_t kAlarm24StartReg = 0x00FA;
constexpr std::uint16_t kAlarm24ResetReg = 0x00FE;
constexpr std::uint16_t kAlarm24SpecialRelayReg = 0x00FF;
// Each group write covers twelve channels; the same number is handed to boxGrid for the table
// grids.
constexpr int kAlarm24Group = 12;

// Bytes awaited by the four zero and rated calibration commands; kAlarm24ChannelReply is awaited
// by the single-channel calibrations, manual and automatic.
constexpr int kAlarm24CalibrationReply = 38;
constexpr int kAlarm24ChannelReply = 5;
constexpr int kAlarm24FallReadPauseMs = 200;
// Example: with 10000 in the range box, the signal counts as gone below 700.
constexpr double kAlarm24SignalGone = 0.07;

// The tables the poll reads, each shown in a frame of its own: the voltages, then the
// thresholds and functions.
struct Alarm24Table {
    QString frame;
    QString title;
    QString label;
    std::uint16_t base;
    int firstElement;
};

// The first elements are 24 apart, one box per channel: the voltages use box(0..23), threshold 1
// box(24..47), functions box(48..71) and threshold 2 box(72..95).
const Alarm24Table kAlarm24Tables[] = {
    {QStringLiteral("FraVoltage"), kVoltageFrame, kVoltageLabel, kAlarm24VoltageRegs, 0},
    {QStringLiteral("FraThreshold1"), kThreshold1Frame, kThresholdLabel, kAlarm24Threshold1Regs,
     24},
    {QStringLiteral("FraFunction"), kFunctionFrame, kFunctionLabel, kAlarm24FunctionRegs, 48},
    {QStringLiteral("FraThreshold2"), kThreshold2Frame, kThresholdLabel, kAlarm24Threshold2Regs,
     72},
};

// The table writes: one channel, or twelve at a time. The boxes say "%" and the warning names
// 5-110: the bound the technician is told holds for the single writes as for the groups.
const TableWriteRules kAlarm24WriteRules = {.channels = AlarmControl24Panel::kChannels,
                                            .groupSizes = {kAlarm24Group, kAlarm24Group},
                                            .groupCaptions = {kSetFirstTwelve, kSetSecondTwelve},
                                            .lowestThreshold = 5,
                                            .thresholdRefusal = kThresholdRefusal,
                                            .unitColumn = true};

const TableWrites kAlarm24Writes[] = {
    threshold1Writes(kAlarm24Threshold1Regs, kThreshold1Set, QStringLiteral("40")),
    functionWrites(kAlarm24FunctionRegs),
    threshold2Writes(kAlarm24Threshold2Regs),
};

PanelDefinition alarm24Definition() {
    PanelDefinition d =
        definition(QStringLiteral("AlarmControl24Panel"), AlarmControl24Panel::kTitle);
    // By object name, the debug controls are the calibration buttons, the three table-write frames
    // and the relay, start and delay buttons.
    d.debugControls = {
        QStringLiteral("comi"),      QStringLiteral("Comv"),      QStringLiteral("comzbzj"),
        QStringLiteral("Command10"), QStringLiteral("Comfzjz"),   QStringLiteral("Frame1"),
        QStringLiteral("Frame6(0)"), QStringLiteral("Frame6(1)"), QStringLiteral("Command13"),
        QStringLiteral("Command14"), QStringLiteral("Command15"), QStringLiteral("Command16"),
        QStringLiteral("Command18"), QStringLiteral("Command20")};
    return d;
}

// The echo shows the frame; the reply (whatever arrived) follows.
WriteCommand alarm24WithFrameEcho(WriteCommand c) {
    c.echoFrame = WriteCommand::FrameEcho::Replace;
    return c;
}

// The alarm delay and the converter reset: the first eight reply bytes replace the echo, each
// after a blank, once the reply is complete.
WriteCommand alarm24WithReplyInPlace(WriteCommand c) {
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    c.dumpWhen = DumpWhen::CompleteReply;
    return c;
}

// A channel's voltage, read by itself during the automatic calibration.
ExchangeRequest alarm24ChannelRead(std::uint8_t address, int channel) {
    ExchangeRequest read;
    // Channel n is register n-1 read alone: channel 1 reads 0x0000 and channel 24 reads 0x0017,
    // the range the voltage table polls.
    read.frame = modbus::readRegisters(address, static_cast<std::uint16_t>(channel - 1), 1);
    read.awaited = 7;
    read.timeoutMs = 900;
    return read;
}

} // namespace

AlarmControl24Panel::AlarmControl24Panel(Workbench& bench)
    : PanelWindow(bench, alarm24Definition()) {
    // The read blocks are registered before any widget exists; their fields name boxes that the
    // build methods create afterwards.
    addBlocks();

    WriteCommand reset = alarm24WithReplyInPlace(
        alarm24WithFrameEcho(registerWrite(QStringLiteral("Command21"), kConverterReset,
                                           kAlarm24ResetReg, CommandValue::fixed(0), 500)));
    // The converter reset runs through a PendingCommand rather than a command button; the button
    // made in buildRelays only calls request().
    m_reset = new PendingCommand(*this, QStringLiteral("converterReset"), reset);

    // Frame1 is this panel's threshold frame, which the debug mode enables.
    modeFrame()->setObjectName(QStringLiteral("FraMode"));
    auto* top = new QHBoxLayout;
    top->addWidget(buildRangeFrame());
    top->addWidget(modeFrame());
    top->addStretch();

    auto* writes = new QHBoxLayout;
    // The same button maker serves all three write frames, so each table write runs as the panel's
    // other command buttons do.
    const WriteButton button = [this](QWidget* parent, const WriteCommand& c) {
        return commands::button(*this, parent, c);
    };
    for (const TableWrites& table : kAlarm24Writes) {
        writes->addWidget(tableWritesFrame(this, table, kAlarm24WriteRules, button));
    }

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildRelays());
    lower->addWidget(buildCalibration());
    // The debug frame gets stretch 1 and takes the width the relay and calibration frames leave.
    lower->addWidget(debugFrame(), 1);

    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addLayout(buildTables());
    page->addLayout(writes);
    page->addWidget(widgets::caption(this, kFunctionCodes)); // what a function code means
    commandDock()->addLayout(lower); // the relays and calibrations stay in view
    open();
}

void AlarmControl24Panel::addBlocks() {
    // The voltages scaled by the range, the alarm tables as they are.
    for (const Alarm24Table& table : kAlarm24Tables) {
        // The voltage table is told apart by its base register: it is scaled and blanked on
        // failure, while the alarm tables are marked with a red X.
        if (table.base == kAlarm24VoltageRegs) {
            ReadBlock voltages =
                tableRead(table.base, kChannels, table.firstElement, FailMark::Blank, kStatusLabel);
            for (Field& f : voltages.fields) {
                // Each voltage is scaled by the value typed in the range box and shown with four
                // decimals, the same scaling the automatic calibration's channelValue applies.
                f.scale = Scale::range();
                f.range = kAlarm24RangeBox;
                f.display = DisplayForm::Fixed;
                f.decimals = 4;
            }
            addBlock(voltages);
        } else {
            addBlock(
                tableRead(table.base, kChannels, table.firstElement, FailMark::RedX, kStatusLabel));
        }
    }

    // Relays 1-16 in the first register, 17-24 in the low byte of the second.
    ReadBlock relays = quietRead(kAlarm24RelayStateRegs, 2, 500);
    relays.onReply = [this](const BlockReply& reply) {
        QString text = kRelayState;
        // A rejected reply leaves just the kRelayState heading in the echo.
        if (reply.accepted) {
            const auto cell = [&](int i) {
                // Bytes 0 and 1 are the first register, high byte first, and byte 3 is the second
                // register's low byte, so byte 2 is never shown.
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

    // The delay box is both where this read shows the delay and what the delay write in
    // buildRelays sends.
    addBlock(registerRead(kAlarm24DelayReg, kAlarm24DelayBox, Quantity::State));
}

QLayout* AlarmControl24Panel::buildTables() {
    auto* row = new QHBoxLayout;
    for (const Alarm24Table& table : kAlarm24Tables) {
        row->addWidget(widgets::boxGrid(this, table.frame, table.title,
                                        channelBoxes(table.firstElement, kChannels, table.label),
                                        kAlarm24Group));
    }
    return row;
}

QGroupBox* AlarmControl24Panel::buildRangeFrame() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRange"), QString());
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kRangeLabel), 0, 0);
    // The range starts at 10000; the voltage scaling and both signal tests of the calibration read
    // this box.
    grid->addWidget(widgets::lineEdit(frame, kAlarm24RangeBox, QStringLiteral("10000")), 0, 1);
    grid->addWidget(widgets::caption(frame, kVolt), 0, 2);
    grid->addWidget(widgets::label(frame, kStatusLabel, kStatusOk), 0, 3);
    return frame;
}

QGroupBox* AlarmControl24Panel::buildRelays() {
    QGroupBox* frame = relayFrame(this, QStringLiteral("FraRelay"), kRelayFrame);
    // The cast relies on relayFrame giving its frame a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(frame->layout());

    // One relay: function 6 on its coil, the relay typed in the relay box.
    const auto oneRelay = [](const QString& button, const QString& caption, std::uint16_t value) {
        WriteCommand c = alarm24WithFrameEcho(registerWrite(
            button, caption, kRelayCoils, CommandValue::fixed(value), kSingleTimeoutMs));
        // The relay box supplies the channel offset from kRelayCoils, as the table writes do from
        // their base, refused outside 1..kChannels.
        c.channel = CommandValue::channel(kRelayBox, 1, kChannels);
        return c;
    };
    const WriteCommand buttons[] = {
        allRelays(QStringLiteral("Command13"), kCloseAll, true),
        allRelays(QStringLiteral("Command14"), kOpenAll, false),
        oneRelay(QStringLiteral("Command15"), kCloseOne, kRelayClose),
        oneRelay(QStringLiteral("Command16"), kOpenOne, 0),
        registerWrite(QStringLiteral("Command17"), kSpecialClose, kAlarm24SpecialRelayReg,
                      CommandValue::fixed(kRelayClose), kSingleTimeoutMs),
        alarm24WithFrameEcho(registerWrite(QStringLiteral("Command18"), kStartAlarm,
                                           kAlarm24StartReg, CommandValue::fixed(0x00FF),
                                           kSingleTimeoutMs)),
    };
    int at = 0;
    for (const WriteCommand& c : buttons) {
        // Two buttons per row from row 1, under the relay prompt in row 0: the six buttons take
        // rows 1 to 3.
        grid->addWidget(commands::button(*this, frame, c), 1 + at / 2, at % 2);
        ++at;
    }

    const WriteCommand delay = alarm24WithReplyInPlace(
        registerWrite(QStringLiteral("Command20"), kDelayWrite, kAlarm24DelayReg,
                      CommandValue::word(kAlarm24DelayBox, kAlarmDelay), 500));
    // Rounding up puts the delay row after the last button row: with six buttons at is 6, so row
    // is 1 + 7 / 2 = 4; with five it is also 4.
    const int row = 1 + (at + 1) / 2;
    grid->addWidget(widgets::caption(frame, kAlarmDelay + u':'), row, 0);
    grid->addWidget(widgets::lineEdit(frame, kAlarm24DelayBox, QStringLiteral("1")), row, 1);
    grid->addWidget(widgets::caption(frame, kDelayLabel), row, 2);
    grid->addWidget(commands::button(*this, frame, delay), row + 1, 1);

    QPushButton* reset = widgets::button(frame, QStringLiteral("Command21"), kConverterReset);
    // The reset button is made plain and wired to m_reset instead of going through
    // commands::button.
    connect(reset, &QPushButton::clicked, this, [this] { m_reset->request(); });
    grid->addWidget(reset, row + 1, 0);
    return frame;
}

QGroupBox* AlarmControl24Panel::buildCalibration() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame7"), kCalibrationFrame);
    auto* grid = new QGridLayout(frame);
    const CalCommand commands[] = {
        cal::zeroFirst(QStringLiteral("comi"), kZero1, kAlarm24CalibrationReply,
                       kCalibrationTimeoutMs),
        cal::zeroSecond(QStringLiteral("Comv"), kZero2, kAlarm24CalibrationReply,
                        kCalibrationTimeoutMs, false),
        cal::firstGroup(QStringLiteral("comzbzj"), kRated1, kAlarm24CalibrationReply,
                        kCalibrationTimeoutMs),
        cal::secondGroup(QStringLiteral("Command10"), kRated2, kAlarm24CalibrationReply,
                         kCalibrationTimeoutMs),
    };
    int at = 0;
    for (const CalCommand& c : commands) {
        // Four buttons in two rows of two: the zero calibrations in row 0, the rated ones in row
        // 1.
        grid->addWidget(calibrationButton(c), at / 2, at % 2);
        ++at;
    }
    grid->addWidget(
        widgets::lineEdit(frame, QStringLiteral("checkoutsendtxt"), QStringLiteral("1")), 2, 0);
    grid->addWidget(
        calibrationButton(cal::singleChannel(QStringLiteral("Comfzjz"), kSingle,
                                             kAlarm24ChannelReply, kCalibrationTimeoutMs)),
        2, 1);

    grid->addWidget(widgets::lineEdit(frame, kFirstChannelBox, QStringLiteral("1")), 3, 0);
    grid->addWidget(widgets::lineEdit(frame, QStringLiteral("Text9"), QStringLiteral("24")), 3, 1);

    AutoCalibrationDesign design;
    design.lastChannel = kChannels;
    design.rangeBox = kAlarm24RangeBox;
    design.channelRead = [this](int channel) { return alarm24ChannelRead(address(), channel); };
    design.channelValue = [this](const QByteArray& reply) -> std::optional<double> {
        // A reply that does not decode gives no value, and channelWait then leaves the box alone;
        // a decoded one is scaled like the polled voltages, so the box shows the same quantity
        // during the run as during the poll.
        const auto value = decodeRegister(readReplyData(reply, 1), 1, RegisterForm::MagnitudeOnly);
        if (!value) {
            return std::nullopt;
        }
        return Scale::range().apply(value->value(), numberIn(kAlarm24RangeBox));
    };
    design.calibrate = [this](SequenceRunner::Step& step, int channel) {
        // The panel's calibrateChannel ends the step by passing, failing or stopping it, as the
        // design's calibrate must.
        calibrateChannel(step, channel);
    };
    m_auto = new AutoCalibration(*this, frame, std::move(design));
    grid->addWidget(m_auto->button(), 4, 0);
    grid->addWidget(m_auto->triesLabel(), 4, 1);
    return frame;
}

// Calibrates the channel whose rated signal is there, then waits for the signal to be taken
// away before the next channel; the last channel needs no wait for that.
void AlarmControl24Panel::calibrateChannel(SequenceRunner::Step& step, int channel) {
    ExchangeRequest request;
    const GuardPair guard = calibrationGuard();
    // The vendor frame carries the channel number and the two guard values taken from
    // calibrationGuard.
    request.frame = modbus::vendor(address(), 0x1A, static_cast<std::uint8_t>(channel), guard.first,
                                   guard.second);
    request.awaited = kAlarm24ChannelReply;
    request.timeoutMs = kCalibrationTimeoutMs;
    // With AtLeast, any reply of kAlarm24ChannelReply bytes or more meets the length test.
    request.test = LengthTest::AtLeast;
    echo()->setText(numfmt::signColumn(address()) + QStringLiteral(" 1A  =>") +
                    numfmt::signColumn(channel));
    step.exchange(request, [this, &step, channel](const ExchangeResult& result) {
        // Any reply bytes count as answered; an empty reply still goes through the wait for the
        // signal to go, and the step then fails with kNotAnswered.
        const bool answered = !result.reply.isEmpty();
        if (answered) {
            // The reply is dumped with a blank before each byte, appended, and its count added to
            // the one already shown.
            echo()->showReply(result.reply, kAlarm24ChannelReply,
                              {kAlarm24ChannelReply,
                               ByteSpacing::Before,
                               DumpPlacement::Append,
                               CountMode::Add,
                               {}});
        }
        waitForSignalToGo(step, channel, answered);
    });
}

void AlarmControl24Panel::waitForSignalToGo(SequenceRunner::Step& step, int channel,
                                            bool answered) {
    // end decides pass or fail from whether the calibration was answered, and runs either at once
    // or after the signal has gone.
    const auto end = [&step, answered] { answered ? step.pass() : step.fail(kNotAnswered); };
    // The channel equal to kChannels ends its step at once, with no reads.
    if (channel == kChannels) {
        end();
        return;
    }
    // channelWait makes each fall read show in the channel's box too, and reached below reads that
    // box.
    SignalWait fall = m_auto->channelWait(channel);
    fall.reached = [this, channel] {
        // Example: with range 10000 the signal counts as gone once the box shows less than 700.
        return numberIn(alarm_control::box(channel - 1)) < kAlarm24SignalGone * m_auto->range();
    };
    // The fall gets kSignalTries - 1 = 200 reads and pauses 200 ms before each read, where the
    // rise pauses 300 ms after each.
    fall.maxTries = kSignalTries - 1;
    fall.pauseBeforeMs = kAlarm24FallReadPauseMs;
    waitForSignal(step, fall, [this, &step, end](bool gone) {
        if (!gone) {
            echo()->setText(kSignalStays);
            // If the signal stays, the step is stopped with kSignalStays, not passed or failed,
            // and the echo shows the same text.
            step.stop(kSignalStays);
            return;
        }
        end();
    });
}
