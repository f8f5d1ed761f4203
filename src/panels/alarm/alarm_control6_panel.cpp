/*
 * Drives the six-channel alarm-control module from one window. The constructor registers the read
 * blocks, then lays out the measured values, the four relay tables with their write frames, the
 * relay controls, the alarm timing and the calibrations. The register map is contiguous: measured
 * values at 0x0000-0x0019, forward energies from 0x001A, reverse ones from 0x0032, over-range and
 * hysteresis at 0x012A-0x012B, the four seven-register tables from 0x012C, and the relays at
 * 0x0148. Read fields and displayed boxes meet through alarm_control::box element numbers, so a
 * field and its label must use the same element. Button writes go through writeButton and fall
 * back to the read option when they finish, while close-all and open-all are filed as
 * PendingCommands.
 */
#include "panels/alarm/alarm_control6_panel.h"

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
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace alarm_text;
using namespace alarm_control;

// The window title comes from the shared alarm texts.
const QString AlarmControl6Panel::kTitle = alarm_text::kTitle6;

namespace {

// The read-mode option. It is the only mode flagged true in alarm6Definition, and writeButton
// selects it after every write.
const QString kAlarm6ReadOption = QStringLiteral("Option2");
const QString kAlarm6VoltageRangeBox = QStringLiteral("Text10");
const QString kAlarm6CurrentRangeBox = QStringLiteral("Text11");
// Range box of the automatic calibration. buildCalibration creates it with 500, and the
// constructor then overwrites it with the workbench's stored voltage range.
const QString kAlarm6AutoRangeBox = QStringLiteral("Text1(0)");
// Relay close time in steps of 100 ms, written as a word by Command20.
const QString kAlarm6TimedCloseBox = QStringLiteral("Txtbjys");
// Each of these two boxes is filled by its register read in addBlocks and written back by its
// button in buildAlarmTiming.
const QString kAlarm6OverRangeBox = QStringLiteral("Text12");
const QString kAlarm6HysteresisBox = QStringLiteral("Text13");

// Relay-state register, read only on demand by readRelayState and never by the poll.
constexpr std::uint16_t kAlarm6RelayStateReg = 0x004A;
// Register passed to module_writes::clearEnergy by the clear-energy button.
constexpr std::uint16_t kAlarm6EnergyClearReg = 0x00E0;
// Sits just below the parameter table at 0x012C, so the alarm settings run from 0x012A to 0x0147
// without gaps.
constexpr std::uint16_t kAlarm6OverRangeReg = 0x012A;
constexpr std::uint16_t kAlarm6HysteresisReg = 0x012B;
// First relay register, just past the function table: 0x0141 + 7 = 0x0148. Each relay write
// combines this base with the relay box and kRelays.
constexpr std::uint16_t kAlarm6RelayRegs = 0x0148;

// Timeout of every relay write and alarm-timing write.
constexpr int kAlarm6RelayTimeoutMs = 1000;
// Reply length, in bytes, that the channel reading of the automatic calibration waits for.
constexpr int kAlarm6AutoReply = 65;
// Second body byte of the channel reading.
constexpr std::uint8_t kAlarm6AutoRead = 0x32;

// The four per-relay tables, shown side by side from Text3(50), each with its write frame.
struct Alarm6RelayTable {
    // Index of the table's first box. Each table has kRelays boxes, so 50, 57, 64 and 71 cover
    // boxes 50 to 77 with no overlap.
    int firstElement;
    QString label;
    // Write description whose base is also the register the poll reads the table from.
    TableWrites writes;
};

// Order matters here. addBlocks unpacks the array as threshold 1, function, threshold 2,
// parameters, and the constructor places entry t at grid row t/2, column t%2. The bases are seven
// registers apart: 0x012C parameters, 0x0133 threshold 1, 0x013A threshold 2, 0x0141 function.
const Alarm6RelayTable kAlarm6Tables[] = {
    {50, kRelayThresholdLabel, threshold1Writes(0x0133, kThreshold1Set6, QStringLiteral("10"))},
    {57, kRelayFunctionLabel, functionWrites(0x0141)},
    {64, kRelayThreshold2Label, threshold2Writes(0x013A)},
    {71,
     kRelayParameterLabel,
     {.frame = QStringLiteral("Frame6(2)"),
      .title = kParameterSet,
      .base = 0x012C,
      .value = TableValue::Threshold,
      .channelBox = QStringLiteral("Text14"),
      .valueBox = QStringLiteral("Text1(4)"),
      .valueDefault = QStringLiteral("10"),
      .buttons = {QStringLiteral("Command17"), QStringLiteral("Command18"),
                  QStringLiteral("Command21")},
      .groupTimeoutsMs = {2000, 2000}}},
};

// The table writes: one relay, relays 1-3 or relays 4-7; no unit after the value.
const TableWriteRules kAlarm6WriteRules = {.channels = AlarmControl6Panel::kRelays,
                                           .groupSizes = {3, 4},
                                           .groupCaptions = {kSetFirstThree, kSetLastFour},
                                           .lowestThreshold = 1,
                                           .thresholdRefusal = kThresholdRefusal6,
                                           .unitColumn = false};

PanelDefinition alarm6Definition() {
    PanelDefinition d =
        definition(QStringLiteral("AlarmControl6Panel"), AlarmControl6Panel::kTitle);
    d.voltageRangeBox = kAlarm6VoltageRangeBox;
    d.currentRangeBox = kAlarm6CurrentRangeBox;
    // Object names of the calibration buttons; Comv is the relay-state button built in
    // buildCalibration.
    const QStringList calibration = {QStringLiteral("comi"), QStringLiteral("Comv"),
                                     QStringLiteral("Comfzjz"), QStringLiteral("comzbzj")};
    const QStringList writes = {
        QStringLiteral("Frame1"),    QStringLiteral("Frame6(0)"), QStringLiteral("Frame6(1)"),
        QStringLiteral("Frame6(2)"), QStringLiteral("Command15"), QStringLiteral("Command16"),
        QStringLiteral("Command20"), QStringLiteral("Command10"), QStringLiteral("Cmd2")};
    // Read mode enables no extra widgets, debug mode enables the calibration buttons plus all
    // writes, and send-command mode enables only the writes. The calibrations, including the
    // relay-state read, are therefore usable only in debug mode.
    d.modes = {{kAlarm6ReadOption, panel_text::kRead + panel_text::kDebugWord, true, {}},
               {QStringLiteral("Option1"), panel_text::kDebug + panel_text::kDebugWord, false,
                calibration + writes},
               {QStringLiteral("Option3"), kSendCommand, false, writes}};
    return d;
}

Field alarm6Measured(int reg, int element, Scale scale, Quantity quantity,
                     const QString& range = {}, const QString& secondRange = {}, int decimals = 4) {
    // Builds a fixed-point field for register reg of its block, shown in box element. range and
    // secondRange name range boxes for the scale, so power fields pass both the voltage and the
    // current range box.
    Field f;
    f.quantity = quantity;
    f.reg = reg;
    f.scale = scale;
    f.range = range;
    f.secondRange = secondRange;
    f.display = DisplayForm::Fixed;
    f.decimals = decimals;
    f.box = alarm_control::box(element);
    return f;
}

// A failed read blanks only some of its boxes; the others keep their texts.
std::function<void(const BlockReply&)> alarm6BlankOnFailure(PanelWindow* panel, int first,
                                                            int last) {
    // An accepted reply leaves the boxes alone; any other reply sets boxes first to last inclusive
    // to a single space. Callers pass only the reactive boxes: 20-25 for the values block, and
    // 32-37 and 44-49 for the energy blocks.
    return [panel, first, last](const BlockReply& reply) {
        if (reply.accepted) {
            return;
        }
        for (int e = first; e <= last; ++e) {
            panel->setTextOf(alarm_control::box(e), QStringLiteral(" "));
        }
    };
}

ReadBlock alarm6EnergyBlock(std::uint16_t start, int firstElement) {
    // 24 registers hold twelve two-register fields. Field k starts at register 2k-1, so k = 12
    // takes registers 23 and 24.
    ReadBlock block = quietRead(start, 24, 900);
    block.test = LengthTest::AtLeast;
    block.statusLabel = kStatusLabel;
    block.pauseBeforeMs = 50;
    // The active energies of the six channels, then the reactive ones.
    for (int k = 1; k <= 12; ++k) {
        // Boxes run from firstElement. For the forward block, boxes 26-31 are active energies and
        // 32-37 reactive ones; the reverse block uses 38-49 the same way.
        Field f = alarm6Measured(2 * k - 1, firstElement + k - 1, Scale::divideBy(1000),
                                 k <= 6 ? Quantity::ActiveEnergy : Quantity::ReactiveEnergy);
        f.form = RegisterForm::Magnitude31;
        block.fields.push_back(f);
    }
    return block;
}

ReadBlock alarm6RelayTableRead(const Alarm6RelayTable& table) {
    // Reads kRelays registers from the table base into its seven boxes; a failed read marks them
    // with a red X.
    ReadBlock block = tableRead(table.writes.base, AlarmControl6Panel::kRelays, table.firstElement,
                                FailMark::RedX, kStatusLabel, DisplayForm::Fixed);
    block.pauseBeforeMs = 50;
    return block;
}

// A write of a relay or an alarm timing: the echo leads with the address, then `echoText`.
WriteCommand alarm6EchoedWrite(WriteCommand c, const QString& echoText) {
    // Works on the copy taken by value and returns it.
    c.lead = EchoLead::Address;
    c.echoText = echoText;
    return c;
}

// The channel reading of the automatic calibration: 1A 32 00 with the channel from 0.
ExchangeRequest alarm6ChannelRead(std::uint8_t address, int channel) {
    ExchangeRequest read;
    // The channel is 1-based but the module counts from 0: channel 1 sends 1A 32 00 00, and
    // channel 7 sends 1A 32 00 06.
    const char body[] = {0x1A, static_cast<char>(kAlarm6AutoRead), 0x00,
                         static_cast<char>(channel - 1)};
    read.frame = modbus::vendorFrame(address, QByteArrayView(body, sizeof body));
    read.awaited = kAlarm6AutoReply;
    read.timeoutMs = 900;
    return read;
}

void alarm6AppendBoxes(std::vector<widgets::LabelledBox>& to,
                       const std::vector<widgets::LabelledBox>& boxes) {
    // Appends in call order, which sets the order of the boxes in the grid.
    to.insert(to.end(), boxes.begin(), boxes.end());
}

} // namespace

double AlarmControl6Panel::autoCalibrationReading(const QByteArray& reply) {
    // A reply shorter than three bytes reads as 0, so the channelValue lambda in buildCalibration
    // always yields a value.
    if (reply.size() < 3) {
        return 0;
    }
    // Example: bytes 0x81 and 0x2C give (0x81 & 0x7F) * 256 + 0x2C = 256 + 44 = 300. The result
    // always lies between 0 and 32767.
    return (static_cast<std::uint8_t>(reply.at(1)) & 0x7F) * 256 +
           static_cast<std::uint8_t>(reply.at(2));
}

AlarmControl6Panel::AlarmControl6Panel(Workbench& bench) : PanelWindow(bench, alarm6Definition()) {
    addBlocks();

    // Filed: the next tick sends them after its reads, closing before opening.
    WriteCommand closeAll = allRelays(QStringLiteral("Command13"), kCloseAll, true);
    WriteCommand openAll = allRelays(QStringLiteral("Command14"), kOpenAll, false);
    // Each request byte is appended as it goes out; "返回" and the dump follow a complete reply.
    for (WriteCommand* c : {&closeAll, &openAll}) {
        c->echoFrame = WriteCommand::FrameEcho::AppendBare;
        c->dump.markers = {{0, kReplied}};
    }
    // Kept as members so the close-all and open-all buttons, built later in buildRelays, can
    // request them.
    m_closeAll = new PendingCommand(*this, QStringLiteral("closeAll"), closeAll);
    m_openAll = new PendingCommand(*this, QStringLiteral("openAll"), openAll);

    // Frame1 is this panel's threshold frame, which the write modes enable.
    modeFrame()->setObjectName(QStringLiteral("FraMode"));
    auto* top = new QHBoxLayout;
    top->addWidget(modeFrame());
    top->addWidget(widgets::caption(this, kSendCommandNote));
    top->addWidget(buildRanges());
    top->addStretch();

    auto* writes = new QGridLayout;
    // Hands tableWritesFrame this panel's writeButton, so the table writes also return to read
    // mode.
    const WriteButton button = [this](QWidget* parent, const WriteCommand& c) {
        return writeButton(parent, c);
    };
    // The four tables form a 2x2 grid: t = 0, 1, 2, 3 land at (0,0), (0,1), (1,0), (1,1).
    for (int t = 0; t < static_cast<int>(std::size(kAlarm6Tables)); ++t) {
        writes->addWidget(
            tableWritesFrame(this, kAlarm6Tables[t].writes, kAlarm6WriteRules, button), t / 2,
            t % 2);
    }

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildRelays());
    lower->addWidget(buildAlarmTiming());
    lower->addWidget(buildCalibration());

    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addLayout(buildValues());
    page->addLayout(writes);
    page->addWidget(widgets::caption(this, kFunctionCodes6));
    commandDock()->addLayout(lower); // the relays and calibrations stay in view
    page->addWidget(debugFrame());
    // Runs after buildCalibration has created this box with 500, so the stored voltage range
    // replaces that default.
    setTextOf(kAlarm6AutoRangeBox, QString::number(bench.state->VoltageRange));
    open();
}

void AlarmControl6Panel::addBlocks() {
    // 26 registers from 0x0000, where field register r shows in box r-1. Frequency 1→0, voltage
    // 2→1, currents 3-8→2-7, active powers 9-14→8-13, power factors 15-20→14-19, reactive powers
    // 21-26→20-25.
    ReadBlock values = quietRead(0x0000, 26, 900);
    values.statusLabel = kStatusLabel;
    // The frequency is divided by 100 with two decimals: a raw 5000 shows as 50.00.
    values.fields.push_back(
        alarm6Measured(1, 0, Scale::divideBy(100), Quantity::Frequency, {}, {}, 2));
    values.fields.push_back(
        alarm6Measured(2, 1, Scale::range(), Quantity::FromRange, kAlarm6VoltageRangeBox));
    for (int k = 1; k <= 6; ++k) {
        values.fields.push_back(alarm6Measured(2 + k, 1 + k, Scale::range(), Quantity::FromRange,
                                               kAlarm6CurrentRangeBox));
        values.fields.push_back(alarm6Measured(8 + k, 7 + k, Scale::power(), Quantity::ActivePower,
                                               kAlarm6VoltageRangeBox, kAlarm6CurrentRangeBox));
        values.fields.push_back(
            alarm6Measured(14 + k, 13 + k, Scale::ratio(), Quantity::PowerFactor));
        values.fields.push_back(alarm6Measured(20 + k, 19 + k, Scale::power(),
                                               Quantity::ReactivePower, kAlarm6VoltageRangeBox,
                                               kAlarm6CurrentRangeBox));
    }
    values.onReply = alarm6BlankOnFailure(this, 20, 25);
    addBlock(values);

    // 0x001A = 26 and 0x0032 = 26 + 24, so the energy blocks follow the values block with no gap.
    // Forward boxes start at 26, reverse boxes at 38.
    ReadBlock forward = alarm6EnergyBlock(0x001A, 26);
    forward.onReply = alarm6BlankOnFailure(this, 32, 37);
    addBlock(forward);
    ReadBlock reverse = alarm6EnergyBlock(0x0032, 38);
    reverse.onReply = alarm6BlankOnFailure(this, 44, 49);
    addBlock(reverse);

    // The thresholds and functions, the alarm timing, then the parameters.
    const auto& [threshold1, function, threshold2, parameters] = kAlarm6Tables;
    // Threshold 1 at 0x0133, function at 0x0141 and threshold 2 at 0x013A are polled in that
    // order, before the timing registers.
    for (const Alarm6RelayTable* table : {&threshold1, &function, &threshold2}) {
        addBlock(alarm6RelayTableRead(*table));
    }
    ReadBlock overRange = registerRead(kAlarm6OverRangeReg, kAlarm6OverRangeBox);
    // Pauses 50 ms before the over-range read, as before each relay table and energy block; the
    // hysteresis read has no pause.
    overRange.pauseBeforeMs = 50;
    addBlock(overRange);
    addBlock(registerRead(kAlarm6HysteresisReg, kAlarm6HysteresisBox));
    addBlock(alarm6RelayTableRead(parameters));
}

QLayout* AlarmControl6Panel::buildValues() {
    // Frequency and voltage take boxes 0 and 1. The per-channel groups follow at 2, 8, 14 and 20,
    // the same elements that addBlocks fills.
    std::vector<widgets::LabelledBox> measuredBoxes = {{alarm_control::box(0), kFrequencyLabel, QString()},
                                                       {alarm_control::box(1), kVoltageOnlyLabel, QString()}};
    const QString labels[] = {kCurrentLabel, kActivePowerLabel, kPowerFactorLabel,
                              kReactivePowerLabel};
    std::vector<widgets::LabelledBox> energies;
    for (int q = 0; q < 4; ++q) {
        alarm6AppendBoxes(measuredBoxes, channelBoxes(2 + 6 * q, 6, labels[q]));
        // The energy groups start at 26, 32, 38 and 44. kEnergyLabels must therefore keep the
        // order of the energy blocks' fields: forward active, forward reactive, reverse active,
        // reverse reactive.
        alarm6AppendBoxes(energies, channelBoxes(26 + 6 * q, 6, kEnergyLabels[q]));
    }
    std::vector<widgets::LabelledBox> relays;
    // 28 boxes, seven per table, in kAlarm6Tables order.
    for (const Alarm6RelayTable& table : kAlarm6Tables) {
        alarm6AppendBoxes(relays, channelBoxes(table.firstElement, kRelays, table.label));
    }
    // Each table on a row of its own, wide enough for its values.
    auto* column = new QVBoxLayout;
    column->addWidget(
        widgets::boxGrid(this, QStringLiteral("FraMeasured"), kMeasuredFrame, measuredBoxes, 4));
    column->addWidget(
        widgets::boxGrid(this, QStringLiteral("FraEnergy"), kEnergyFrame, energies, 4));
    column->addWidget(widgets::boxGrid(this, QStringLiteral("FraRelayTables"), kRelayTablesFrame,
                                       relays, kRelays));
    return column;
}

QGroupBox* AlarmControl6Panel::buildRanges() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRange"), QString());
    auto* grid = new QGridLayout(frame);
    // The voltage range defaults to 400 V and the current range to 500 A. Fields built with these
    // box names take their range from them.
    const struct {
        QString label;
        QString box;
        QString text;
        QString unit;
    } ranges[] = {{kRangeLabel, kAlarm6VoltageRangeBox, QStringLiteral("400"), kVolt},
                  {kCurrentRangeLabel, kAlarm6CurrentRangeBox, QStringLiteral("500"), kAmpere}};
    int row = 0;
    for (const auto& r : ranges) {
        grid->addWidget(widgets::caption(frame, r.label), row, 0);
        grid->addWidget(widgets::lineEdit(frame, r.box, r.text), row, 1);
        grid->addWidget(widgets::caption(frame, r.unit), row, 2);
        ++row;
    }
    // The status label spans all three columns, below both rows.
    grid->addWidget(widgets::label(frame, kStatusLabel, kStatusOk), row, 0, 1, 3);
    return frame;
}

QPushButton* AlarmControl6Panel::writeButton(QWidget* parent, const WriteCommand& command) {
    // The command is captured by value, and the completion ignores the ExchangeResult, so a failed
    // write also switches to read mode.
    QPushButton* b = widgets::button(parent, command.button, command.caption);
    connect(b, &QPushButton::clicked, this, [this, command] {
        commands::run(*this, command,
                      [this](const ExchangeResult&) { selectMode(kAlarm6ReadOption); });
    });
    return b;
}

QGroupBox* AlarmControl6Panel::buildRelays() {
    QGroupBox* frame = relayFrame(this, QStringLiteral("Frame5(5)"), kRelayControlFrame);
    // relayFrame's layout must be a QGridLayout for this cast.
    auto* grid = static_cast<QGridLayout*>(frame->layout());

    // Function 6 on the relay typed in the relay box.
    const auto relayWrite = [](const QString& button, const QString& caption,
                               const CommandValue& value, const QString& echo) {
        // Each relay write uses the relay register base with the relay box and kRelays, waits up
        // to 1000 ms, and echoes with the address first.
        return alarm6EchoedWrite(tableWrite(button, caption, kAlarm6RelayRegs, kRelayBox, kRelays,
                                            value, kAlarm6RelayTimeoutMs),
                                 echo);
    };
    grid->addWidget(writeButton(frame, relayWrite(QStringLiteral("Command15"), kCloseOne,
                                                  CommandValue::fixed(kRelayClose),
                                                  QStringLiteral(" FF 00 =>"))),
                    1, 0);
    grid->addWidget(
        writeButton(frame, relayWrite(QStringLiteral("Command16"), kOpenOne, CommandValue::fixed(0),
                                      QStringLiteral(" 00 00 =>"))),
        1, 1);
    // A timed close of the relay, its time typed in steps of 100 ms.
    grid->addWidget(widgets::lineEdit(frame, kAlarm6TimedCloseBox, QStringLiteral("1")), 2, 0);
    grid->addWidget(widgets::caption(frame, kTimedCloseLabel), 2, 1);
    // The timed close sends the box's value as a word: 5 in the box means 500 ms.
    grid->addWidget(
        writeButton(frame, relayWrite(QStringLiteral("Command20"), kConfirm,
                                      CommandValue::word(kAlarm6TimedCloseBox, kTimedClose),
                                      QStringLiteral(" 06 01 =>"))),
        2, 2);

    // These are plain buttons rather than writeButton. A click only files the PendingCommand, and
    // no switch to read mode follows.
    QPushButton* closeAll = widgets::button(frame, QStringLiteral("Command13"), kCloseAll);
    QPushButton* openAll = widgets::button(frame, QStringLiteral("Command14"), kOpenAll);
    connect(closeAll, &QPushButton::clicked, this, [this] { m_closeAll->request(); });
    connect(openAll, &QPushButton::clicked, this, [this] { m_openAll->request(); });
    grid->addWidget(closeAll, 3, 0);
    grid->addWidget(openAll, 3, 1);
    return frame;
}

QGroupBox* AlarmControl6Panel::buildAlarmTiming() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraTiming"), QString());
    auto* grid = new QGridLayout(frame);
    const struct {
        QString label;
        QString box;
        QString note;
        WriteCommand write;
    } rows[] = {
        {kOverRangeLabel, kAlarm6OverRangeBox, kOverRangeNote,
         alarm6EchoedWrite(registerWrite(QStringLiteral("Command10"), kConfirm, kAlarm6OverRangeReg,
                                         CommandValue::word(kAlarm6OverRangeBox, kOverRangeDelay),
                                         kAlarm6RelayTimeoutMs),
                           QStringLiteral(" 01 2A =>"))},
        // The hysteresis goes where the poll reads it back, as one byte.
        {kHysteresisLabel, kAlarm6HysteresisBox, kHysteresisNote,
         alarm6EchoedWrite(registerWrite(QStringLiteral("Cmd2"), kConfirm, kAlarm6HysteresisReg,
                                         CommandValue::byte(kAlarm6HysteresisBox, kHysteresis),
                                         kAlarm6RelayTimeoutMs),
                           QStringLiteral(" 01 2B =>"))},
    };
    // Each entry takes two grid rows: label, box and button on the first, and the note across
    // three columns on the second, so row advances by 2.
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(widgets::caption(frame, r.label), row, 0);
        // The box shows the not-yet-read text until the poll of 0x012A or 0x012B fills it.
        grid->addWidget(widgets::lineEdit(frame, r.box, kNotYetRead), row, 1);
        grid->addWidget(writeButton(frame, r.write), row, 2);
        grid->addWidget(widgets::caption(frame, r.note), row + 1, 0, 1, 3);
        row += 2;
    }
    return frame;
}

QGroupBox* AlarmControl6Panel::buildCalibration() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame7"), kCalibrationFrame);
    auto* grid = new QGridLayout(frame);
    QPushButton* clear = widgets::button(frame, QStringLiteral("Command22"), kClearEnergy);
    connect(clear, &QPushButton::clicked, this, [this] {
        module_writes::clearEnergy(*this, {kAlarm6EnergyClearReg, 8, 500, 8});
    });
    grid->addWidget(clear, 0, 0);
    QPushButton* relayState = widgets::button(frame, QStringLiteral("Comv"), kRelayStateButton);
    connect(relayState, &QPushButton::clicked, this, &AlarmControl6Panel::readRelayState);
    grid->addWidget(relayState, 0, 1);

    // The all-channel rated value is 1A 31 on this module: 1A 32 is its channel reading.
    CalCommand rated =
        cal::firstGroup(QStringLiteral("comzbzj"), kRated, 217, kCalibrationTimeoutMs);
    // Only the command byte changes; the button, caption, 217 and the timeout stay as firstGroup
    // set them.
    rated.command = CalByte::fixed(0x31);
    rated.echoText = QStringLiteral(" 1A 31 =>");
    grid->addWidget(calibrationButton(
                        cal::zeroFirst(QStringLiteral("comi"), kZero1, 38, kCalibrationTimeoutMs)),
                    1, 0);
    grid->addWidget(calibrationButton(rated), 1, 1);
    grid->addWidget(
        widgets::lineEdit(frame, QStringLiteral("checkoutsendtxt"), QStringLiteral("1")), 2, 0);
    grid->addWidget(calibrationButton(cal::singleChannel(QStringLiteral("Comfzjz"), kSingle, 5,
                                                         kCalibrationTimeoutMs)),
                    2, 1);

    grid->addWidget(widgets::caption(frame, kRangeLabel), 3, 0);
    grid->addWidget(widgets::lineEdit(frame, kAlarm6AutoRangeBox, QStringLiteral("500")), 3, 1);
    grid->addWidget(widgets::lineEdit(frame, kFirstChannelBox, QStringLiteral("1")), 4, 0);

    // The module calibrates the channel on its own once the signal is there: nothing more to
    // send.
    AutoCalibrationDesign design;
    // The automatic run stops at channel 7, the module's relay count.
    design.lastChannel = kRelays;
    design.rangeBox = kAlarm6AutoRangeBox;
    // address() is called each time the lambda runs, so every channel reading uses the panel's
    // current address.
    design.channelRead = [this](int channel) { return alarm6ChannelRead(address(), channel); };
    design.channelValue = [](const QByteArray& reply) -> std::optional<double> {
        return autoCalibrationReading(reply);
    };
    design.calibrate = [](SequenceRunner::Step& step, int) { step.pass(); };
    m_auto = new AutoCalibration(*this, frame, std::move(design));
    grid->addWidget(m_auto->button(), 4, 1);
    grid->addWidget(m_auto->triesLabel(), 5, 0);
    return frame;
}

void AlarmControl6Panel::readRelayState() {
    ExchangeRequest read;
    // Reads one register at 0x004A and waits for a 7-byte reply: address, function, byte count,
    // two data bytes and the CRC.
    read.frame = modbus::readRegisters(address(), kAlarm6RelayStateReg, 1);
    read.awaited = 7;
    read.timeoutMs = 500;
    // The echo box may be absent, so both writes to it check echo() first.
    if (echo()) {
        echo()->setText(QString::number(address()) + kAddressRelayState);
    }
    submit(read, [this](const ExchangeResult& result) {
        if (result.verdict == Verdict::Accepted && echo()) {
            // Shows reply byte 3, the first data byte, as hex after the group label. The second
            // data byte is not shown.
            echo()->append(kRelayGroup7 +
                           numfmt::hexCell(static_cast<std::uint8_t>(result.reply.at(3))) +
                           QStringLiteral("; "));
        }
    });
}
