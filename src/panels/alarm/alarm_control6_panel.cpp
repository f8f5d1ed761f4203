#include "panels/alarm/alarm_control6_panel.h"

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
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/commands/pending_command.h"
#include "panels/framework/commands/signal_wait.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace alarm_text;
using namespace alarm_control;

const QString AlarmControl6Panel::kTitle = alarm_text::kTitle6;

namespace {

const QString kReadOption = QStringLiteral("Option2");
const QString kVoltageRangeBox = QStringLiteral("Text10");
const QString kCurrentRangeBox = QStringLiteral("Text11");
const QString kAutoRangeBox = QStringLiteral("Text1(0)");
const QString kTimedCloseBox = QStringLiteral("Txtbjys");
const QString kOverRangeBox = QStringLiteral("Text12");
const QString kHysteresisBox = QStringLiteral("Text13");

constexpr std::uint16_t kRelayStateReg = 0x004A;
constexpr std::uint16_t kEnergyClearReg = 0x00E0;
constexpr std::uint16_t kOverRangeReg = 0x012A;
constexpr std::uint16_t kHysteresisReg = 0x012B;
constexpr std::uint16_t kParameterRegs = 0x012C;
constexpr std::uint16_t kThreshold1Regs = 0x0133;
constexpr std::uint16_t kThreshold2Regs = 0x013A;
constexpr std::uint16_t kFunctionRegs = 0x0141;
constexpr std::uint16_t kRelayRegs = 0x0148;

constexpr int kRelayTimeoutMs = 1000;
constexpr int kReadPauseMs = 300;
constexpr int kAutoReply = 65;
constexpr std::uint8_t kAutoRead = 0x32;

CommandValue thresholdIn(const QString& valueBox) {
    return threshold(valueBox, 1, 110, kThresholdRefusal6);
}

// The four per-relay tables: the poll reads them in this order of registers.
struct Table {
    QString frame;
    QString title;
    std::uint16_t base;
    int firstElement;
    QString label;
    QString channelBox;
    QString valueBox;
    QString valueDefault;
    QString buttons[3]; // single, relays 1-3, relays 4-7
    int groupTimeoutsMs[2];
};

const Table kTables[] = {
    {QStringLiteral("Frame1"),
     kThreshold1Set6,
     kThreshold1Regs,
     50,
     kRelayThresholdLabel,
     QStringLiteral("Text2"),
     QStringLiteral("Text1(1)"),
     QStringLiteral("10"),
     {QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command4")},
     {2000, 8000}},
    {QStringLiteral("Frame6(0)"),
     kFunctionFrame,
     kFunctionRegs,
     57,
     kRelayFunctionLabel,
     QStringLiteral("Text5"),
     QStringLiteral("Text1(2)"),
     QStringLiteral("1"),
     {QStringLiteral("Command7"), QStringLiteral("Command8"), QStringLiteral("Command5")},
     {8000, 8000}},
    {QStringLiteral("Frame6(1)"),
     kThreshold2Set,
     kThreshold2Regs,
     64,
     kRelayThreshold2Label,
     QStringLiteral("Text6"),
     QStringLiteral("Text1(3)"),
     QStringLiteral("10"),
     {QStringLiteral("Command12"), QStringLiteral("Command11"), QStringLiteral("Command9")},
     {2000, 2000}},
    {QStringLiteral("Frame6(2)"),
     kParameterSet,
     kParameterRegs,
     71,
     kRelayParameterLabel,
     QStringLiteral("Text14"),
     QStringLiteral("Text1(4)"),
     QStringLiteral("10"),
     {QStringLiteral("Command17"), QStringLiteral("Command18"), QStringLiteral("Command21")},
     {2000, 2000}},
};

bool isFunctionTable(const Table& table) {
    return table.base == kFunctionRegs;
}

CommandValue tableValue(const Table& table) {
    return isFunctionTable(table) ? functionCode(table.valueBox) : thresholdIn(table.valueBox);
}

PanelDefinition alarm6Definition() {
    PanelDefinition d;
    d.name = QStringLiteral("AlarmControl6Panel");
    d.title = AlarmControl6Panel::kTitle;
    d.clock = false;
    d.counters = CounterLayout::None;
    d.clearEchoButton = kClearEchoButton;
    d.voltageRangeBox = kVoltageRangeBox;
    d.currentRangeBox = kCurrentRangeBox;
    const QStringList calibration = {QStringLiteral("comi"), QStringLiteral("Comv"),
                                     QStringLiteral("Comfzjz"), QStringLiteral("comzbzj")};
    const QStringList writes = {
        QStringLiteral("Frame1"),    QStringLiteral("Frame6(0)"), QStringLiteral("Frame6(1)"),
        QStringLiteral("Frame6(2)"), QStringLiteral("Command15"), QStringLiteral("Command16"),
        QStringLiteral("Command20"), QStringLiteral("Command10"), QStringLiteral("Cmd2")};
    d.modes = {{kReadOption, panel_text::kRead + panel_text::kDebugWord, true, {}},
               {QStringLiteral("Option1"), panel_text::kDebug + panel_text::kDebugWord, false,
                calibration + writes},
               {QStringLiteral("Option3"), kSendCommand, false, writes}};
    return d;
}

Field measured(int reg, int element, Scale scale, Quantity quantity, const QString& range = {},
               const QString& secondRange = {}, int decimals = 4) {
    Field f;
    f.quantity = quantity;
    f.reg = reg;
    f.scale = scale;
    f.range = range;
    f.secondRange = secondRange;
    f.display = DisplayForm::Fixed;
    f.decimals = decimals;
    f.box = box(element);
    return f;
}

// A failed read blanks only some of its boxes; the others keep their texts.
std::function<void(const BlockReply&)> blankOnFailure(PanelWindow* panel, int first, int last) {
    return [panel, first, last](const BlockReply& reply) {
        if (reply.accepted) {
            return;
        }
        for (int e = first; e <= last; ++e) {
            panel->setTextOf(box(e), QStringLiteral(" "));
        }
    };
}

ReadBlock energyBlock(std::uint16_t start, int firstElement) {
    ReadBlock block = quietRead(start, 24, 900);
    block.test = LengthTest::AtLeast;
    block.statusLabel = kStatusLabel;
    block.pauseBeforeMs = 50;
    // The active energies of the six channels, then the reactive ones.
    for (int k = 1; k <= 12; ++k) {
        Field f = measured(2 * k - 1, firstElement + k - 1, Scale::divideBy(1000),
                           k <= 6 ? Quantity::ActiveEnergy : Quantity::ReactiveEnergy);
        f.form = RegisterForm::Magnitude31;
        block.fields.push_back(f);
    }
    return block;
}

} // namespace

double AlarmControl6Panel::autoCalibrationReading(const QByteArray& reply) {
    if (reply.size() < 3) {
        return 0;
    }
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
    for (int t = 0; t < static_cast<int>(std::size(kTables)); ++t) {
        writes->addWidget(buildTableWrites(t), t / 2, t % 2);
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
    setTextOf(kAutoRangeBox, QString::number(bench.state->VoltageRange));
    open();
}

void AlarmControl6Panel::addBlocks() {
    ReadBlock values = quietRead(0x0000, 26, 900);
    values.statusLabel = kStatusLabel;
    values.fields.push_back(measured(1, 0, Scale::divideBy(100), Quantity::Frequency, {}, {}, 2));
    values.fields.push_back(measured(2, 1, Scale::range(), Quantity::FromRange, kVoltageRangeBox));
    for (int k = 1; k <= 6; ++k) {
        values.fields.push_back(
            measured(2 + k, 1 + k, Scale::range(), Quantity::FromRange, kCurrentRangeBox));
        values.fields.push_back(measured(8 + k, 7 + k, Scale::power(), Quantity::ActivePower,
                                         kVoltageRangeBox, kCurrentRangeBox));
        values.fields.push_back(measured(14 + k, 13 + k, Scale::ratio(), Quantity::PowerFactor));
        values.fields.push_back(measured(20 + k, 19 + k, Scale::power(), Quantity::ReactivePower,
                                         kVoltageRangeBox, kCurrentRangeBox));
    }
    values.onReply = blankOnFailure(this, 20, 25);
    addBlock(values);

    ReadBlock forward = energyBlock(0x001A, 26);
    forward.onReply = blankOnFailure(this, 32, 37);
    addBlock(forward);
    ReadBlock reverse = energyBlock(0x0032, 38);
    reverse.onReply = blankOnFailure(this, 44, 49);
    addBlock(reverse);

    for (std::uint16_t base : {kThreshold1Regs, kFunctionRegs, kThreshold2Regs}) {
        for (const Table& t : kTables) {
            if (t.base == base) {
                ReadBlock table = tableRead(base, kRelays, t.firstElement, FailMark::RedX,
                                            kStatusLabel, DisplayForm::Fixed);
                table.pauseBeforeMs = 50;
                addBlock(table);
            }
        }
    }
    const std::pair<std::uint16_t, QString> timing[] = {{kOverRangeReg, kOverRangeBox},
                                                        {kHysteresisReg, kHysteresisBox}};
    for (const auto& [reg, target] : timing) {
        ReadBlock b = registerRead(reg, target);
        b.pauseBeforeMs = reg == kOverRangeReg ? 50 : 0;
        addBlock(b);
    }
    ReadBlock parameters =
        tableRead(kParameterRegs, kRelays, 71, FailMark::RedX, kStatusLabel, DisplayForm::Fixed);
    parameters.pauseBeforeMs = 50;
    addBlock(parameters);
}

QLayout* AlarmControl6Panel::buildValues() {
    std::vector<widgets::LabelledBox> measuredBoxes = {{box(0), kFrequencyLabel, QString()},
                                                       {box(1), kVoltageOnlyLabel, QString()}};
    const QString labels[] = {kCurrentLabel, kActivePowerLabel, kPowerFactorLabel,
                              kReactivePowerLabel};
    for (int q = 0; q < 4; ++q) {
        for (int k = 1; k <= 6; ++k) {
            measuredBoxes.push_back({box(2 + 6 * q + k - 1), labels[q].arg(k), QString()});
        }
    }
    std::vector<widgets::LabelledBox> energies;
    for (int q = 0; q < 4; ++q) {
        for (int k = 1; k <= 6; ++k) {
            energies.push_back({box(26 + 6 * q + k - 1), kEnergyLabels[q].arg(k), QString()});
        }
    }
    std::vector<widgets::LabelledBox> relays;
    const QString relayLabels[] = {kRelayThresholdLabel, kRelayFunctionLabel, kRelayThreshold2Label,
                                   kRelayParameterLabel};
    for (int q = 0; q < 4; ++q) {
        for (int r = 1; r <= kRelays; ++r) {
            relays.push_back({box(50 + kRelays * q + r - 1), relayLabels[q].arg(r), QString()});
        }
    }
    // Each table on a row of its own, wide enough for its values.
    auto* column = new QVBoxLayout;
    column->addWidget(
        widgets::boxGrid(this, QStringLiteral("FraMeasured"), kMeasuredFrame, measuredBoxes, 4));
    column->addWidget(
        widgets::boxGrid(this, QStringLiteral("FraEnergy"), kEnergyFrame, energies, 4));
    column->addWidget(
        widgets::boxGrid(this, QStringLiteral("FraRelayTables"), kRelayTablesFrame, relays, 7));
    return column;
}

QGroupBox* AlarmControl6Panel::buildRanges() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRange"), QString());
    auto* grid = new QGridLayout(frame);
    const struct {
        QString label;
        QString box;
        QString text;
        QString unit;
    } ranges[] = {{kRangeLabel, kVoltageRangeBox, QStringLiteral("400"), kVolt},
                  {kCurrentRangeLabel, kCurrentRangeBox, QStringLiteral("500"), kAmpere}};
    int row = 0;
    for (const auto& r : ranges) {
        grid->addWidget(widgets::caption(frame, r.label), row, 0);
        grid->addWidget(widgets::lineEdit(frame, r.box, r.text), row, 1);
        grid->addWidget(widgets::caption(frame, r.unit), row, 2);
        ++row;
    }
    grid->addWidget(widgets::label(frame, kStatusLabel, kStatusOk), row, 0, 1, 3);
    return frame;
}

void AlarmControl6Panel::addWrite(QGridLayout* grid, QWidget* parent, const WriteCommand& command,
                                  int row, int column, int columnSpan) {
    QPushButton* b = widgets::button(parent, command.button, command.caption);
    connect(b, &QPushButton::clicked, this, [this, command] {
        commands::run(*this, command, [this](const ExchangeResult&) { selectMode(kReadOption); });
    });
    grid->addWidget(b, row, column, 1, columnSpan);
}

QGroupBox* AlarmControl6Panel::buildTableWrites(int index) {
    const Table& table = kTables[index];
    QGroupBox* frame = widgets::frame(this, table.frame, table.title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kChannelLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, table.channelBox, QStringLiteral("1")), 0, 1);
    grid->addWidget(widgets::caption(frame, kValueLabel), 0, 2);
    grid->addWidget(widgets::lineEdit(frame, table.valueBox, table.valueDefault), 0, 3);

    addWrite(grid, frame,
             tableWrite(table.buttons[0], kSet, table.base, table.channelBox, kRelays,
                        tableValue(table), kSingleTimeoutMs),
             1, 0, 2);
    const QString captions[] = {kSetFirstThree, kSetLastFour};
    const int sizes[] = {3, 4};
    for (int g = 0; g < 2; ++g) {
        addWrite(grid, frame,
                 groupWrite(table.buttons[g + 1], captions[g],
                            static_cast<std::uint16_t>(table.base + 3 * g), sizes[g],
                            tableValue(table), table.groupTimeoutsMs[g]),
                 1, 2 + 2 * g, 2);
    }
    return frame;
}

QGroupBox* AlarmControl6Panel::buildRelays() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame5(5)"), kRelayControlFrame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kRelayPrompt), 0, 0, 1, 2);
    grid->addWidget(widgets::lineEdit(frame, kRelayBox, QStringLiteral("1")), 0, 2);

    const struct {
        QString button;
        QString caption;
        CommandValue value;
        QString echo;
    } relayWrites[] = {
        {QStringLiteral("Command15"), kCloseOne, CommandValue::fixed(kRelayClose),
         QStringLiteral(" FF 00 =>")},
        {QStringLiteral("Command16"), kOpenOne, CommandValue::fixed(0),
         QStringLiteral(" 00 00 =>")},
        {QStringLiteral("Command20"), kConfirm, CommandValue::word(kTimedCloseBox, kTimedClose),
         QStringLiteral(" 06 01 =>")},
    };
    int column = 0;
    for (const auto& w : relayWrites) {
        WriteCommand c = tableWrite(w.button, w.caption, kRelayRegs, kRelayBox, kRelays, w.value,
                                    kRelayTimeoutMs);
        c.lead = EchoLead::Address;
        c.echoText = w.echo;
        if (w.button == QStringLiteral("Command20")) {
            grid->addWidget(widgets::lineEdit(frame, kTimedCloseBox, QStringLiteral("1")), 2, 0);
            grid->addWidget(widgets::caption(frame, kTimedCloseLabel), 2, 1);
            addWrite(grid, frame, c, 2, 2);
        } else {
            addWrite(grid, frame, c, 1, column++);
        }
    }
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
    WriteCommand overRange =
        registerWrite(QStringLiteral("Command10"), kConfirm, kOverRangeReg,
                      CommandValue::word(kOverRangeBox, kOverRangeDelay), kRelayTimeoutMs);
    overRange.lead = EchoLead::Address;
    overRange.echoText = QStringLiteral(" 01 2A =>");
    // The hysteresis goes where the poll reads it back, as one byte.
    WriteCommand hysteresis =
        registerWrite(QStringLiteral("Cmd2"), kConfirm, kHysteresisReg,
                      CommandValue::byte(kHysteresisBox, kHysteresis), kRelayTimeoutMs);
    hysteresis.lead = EchoLead::Address;
    hysteresis.echoText = QStringLiteral(" 01 2B =>");
    const struct {
        QString label;
        QString box;
        QString note;
        const WriteCommand& write;
    } rows[] = {{kOverRangeLabel, kOverRangeBox, kOverRangeNote, overRange},
                {kHysteresisLabel, kHysteresisBox, kHysteresisNote, hysteresis}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(widgets::caption(frame, r.label), row, 0);
        grid->addWidget(widgets::lineEdit(frame, r.box, kNotYetRead), row, 1);
        addWrite(grid, frame, r.write, row, 2);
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
        module_writes::clearEnergy(*this, {kEnergyClearReg, 8, 500, 8});
    });
    grid->addWidget(clear, 0, 0);
    QPushButton* relayState = widgets::button(frame, QStringLiteral("Comv"), kRelayStateButton);
    connect(relayState, &QPushButton::clicked, this, &AlarmControl6Panel::readRelayState);
    grid->addWidget(relayState, 0, 1);

    // The all-channel rated value is 1A 31 on this module: 1A 32 is its channel reading.
    CalCommand rated =
        cal::firstGroup(QStringLiteral("comzbzj"), kRated, 217, kCalibrationTimeoutMs);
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
    grid->addWidget(widgets::lineEdit(frame, kAutoRangeBox, QStringLiteral("500")), 3, 1);
    grid->addWidget(widgets::lineEdit(frame, kFirstChannelBox, QStringLiteral("1")), 4, 0);
    QPushButton* automatic = widgets::button(frame, QStringLiteral("Command19"), kAutoCaption);
    grid->addWidget(automatic, 4, 1);
    grid->addWidget(widgets::label(frame, kTriesLabel, QStringLiteral("0")), 5, 0);
    m_auto = new AutoCalibration(
        *this, automatic, kFirstChannelBox, kRelays,
        [this](SequenceRunner::Step& step, int channel) { calibrateChannel(step, channel); });
    return frame;
}

void AlarmControl6Panel::readRelayState() {
    ExchangeRequest read;
    read.frame = modbus::readRegisters(address(), kRelayStateReg, 1);
    read.awaited = 7;
    read.timeoutMs = 500;
    if (echo()) {
        echo()->setText(QString::number(address()) + kAddressRelayState);
    }
    submit(read, [this](const ExchangeResult& result) {
        if (result.verdict == Verdict::Accepted && echo()) {
            echo()->append(kRelayGroup7 +
                           numfmt::hexCell(static_cast<std::uint8_t>(result.reply.at(3))) +
                           QStringLiteral("; "));
        }
    });
}

// Reads the channel through the module's calibration read until the rated signal is there;
// the module calibrates on its own, so no further request follows.
void AlarmControl6Panel::calibrateChannel(SequenceRunner::Step& step, int channel) {
    setTextOf(box(channel - 1), QStringLiteral("0"));
    setTextOf(kFirstChannelBox, QString::number(channel));
    SignalWait rise;
    const char body[] = {0x1A, static_cast<char>(kAutoRead), 0x00, static_cast<char>(channel - 1)};
    rise.read.frame = modbus::vendorFrame(address(), QByteArrayView(body, sizeof body));
    rise.read.awaited = kAutoReply;
    rise.read.timeoutMs = 900;
    rise.show = [this, channel](const ExchangeResult& r) {
        if (r.verdict == Verdict::Accepted) {
            setTextOf(box(channel - 1), numfmt::fixed(autoCalibrationReading(r.reply), 4));
        }
    };
    rise.reached = [this, channel] {
        return numberIn(box(channel - 1)) > kSignalPresent * numberIn(kAutoRangeBox);
    };
    rise.counted = [this](int tries) { setTextOf(kTriesLabel, QString::number(tries)); };
    rise.maxTries = kSignalTries;
    rise.pauseAfterMs = kReadPauseMs;
    waitForSignal(step, rise, [this, &step](bool present) {
        if (!present) {
            echo()->setText(kNoSignal);
            step.stop(kNoSignal);
            return;
        }
        step.pause(kReadPauseMs, [&step] { step.pass(); });
    });
}
