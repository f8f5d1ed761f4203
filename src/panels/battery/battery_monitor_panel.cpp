/*
 * Builds the battery-inspection panel on PanelWindow from two read blocks, one per model, and
 * three held requests for reading the range, writing it and changing the baud rate. On each tick
 * only the block matching the checked model option reads. Buttons validate and confirm before
 * filing a request by kind. The held handler for that kind then builds and sends the command and
 * calls its Done callback on every path. Range and baud registers come from model(), so they
 * follow the model option checked when the handler runs.
 */
#include "panels/battery/battery_monitor_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/standard_requests.h"
#include "panels/battery/battery_texts.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "workbench/prompter.h"

using namespace battery_text;

const QString BatteryMonitorPanel::kTitle = battery_text::kTitle;

namespace {

// Object names: control() finds widgets by these, so they must match the names given when the
// widgets are built.
const QString kModel24Option = QStringLiteral("Option1");
const QString kModel54Option = QStringLiteral("Option2");
const QString kRangeBox = QStringLiteral("Txt_Currnet");
const QString kUpperCellFrame = QStringLiteral("D54");

// Kinds that link fileRequest calls to the handlers registered with holdRequest.
const QString kRangeWriteRequest = QStringLiteral("rangeWrite");
const QString kRangeReadRequest = QStringLiteral("rangeRead");
const QString kBaudRequest = QStringLiteral("baudChange");

// Option3 .. Option6: 2400, 4800, 9600 and 19200 baud, codes 1 to 4.
constexpr int kBaudCodes = 4;
// Code 1 gives Option3 and code 4 gives Option6, because Option1 and Option2 are the model
// options.
QString baudOption(int code) {
    return QStringLiteral("Option%1").arg(code + 2);
}

QString batteryBox(int element) {
    return widgets::valueBox(element);
}

// String values in elements 1 to 4, cells from element 5.
constexpr int kFirstCellElement = 5;

// The string's two temperatures, its voltage and current, then the cell voltages.
Quantity quantityOf(int element) {
    // Elements 1 and 4 are temperatures and element 3 is the current; element 2 and every cell
    // element are voltages.
    switch (element) {
    case 1:
    case 4:
        return Quantity::Temperature;
    case 3:
        return Quantity::Current;
    default:
        return Quantity::Voltage;
    }
}

// A two's-complement register divided by `divisor` and shown signed with four decimals, so a raw
// -1 over 1000 is -0.001.
Field signedField(int reg, double divisor, int element) {
    Field f;
    f.quantity = quantityOf(element);
    f.reg = reg;
    f.form = RegisterForm::TwosComplement;
    f.scale = Scale::divideBy(divisor);
    f.display = DisplayForm::SignedFixed;
    f.decimals = 4;
    f.box = batteryBox(element);
    return f;
}

// An unsigned register divided by `divisor`, shown with the field's default display.
Field magnitudeField(int reg, double divisor, int element) {
    Field f;
    f.quantity = quantityOf(element);
    f.reg = reg;
    f.form = RegisterForm::MagnitudeOnly;
    f.scale = Scale::divideBy(divisor);
    f.box = batteryBox(element);
    return f;
}

PanelDefinition batteryDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("BatteryMonitorPanel");
    d.title = BatteryMonitorPanel::kTitle;
    d.clearEchoEachTick = true;
    d.currentRangeBox = kRangeBox;
    // The model choice takes the place of the mode pair; both models read.
    d.modes = {{kModel24Option, kModel24, true, {}}, {kModel54Option, kModel54, true, {}}};
    return d;
}

} // namespace

BatteryMonitorPanel::BatteryMonitorPanel(Workbench& bench)
    : PanelWindow(bench, batteryDefinition()) {
    addBlocks();
    // Each held handler receives a Done it must call when finished; sendWrite and readRange call
    // it on every path.
    holdRequest(kRangeWriteRequest,
                [this](Done done) { sendWrite(rangeWrite(), std::move(done)); });
    holdRequest(kRangeReadRequest, [this](Done done) { readRange(std::move(done)); });
    holdRequest(kBaudRequest, [this](Done done) { sendWrite(baudChange(), std::move(done)); });

    auto* side = new QVBoxLayout;
    side->addWidget(modeFrame());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addWidget(buildSettings());
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(buildValues(), 1);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());
    // open() comes last, after the blocks, the handlers and every control named here exist.
    open();
}

void BatteryMonitorPanel::addBlocks() {
    ReadBlock cells24;
    // 24 cells plus four string values make 28 registers from 0x01FF; the fields use reg numbers 1
    // to 28.
    cells24.start = 0x01FF;
    cells24.count = 4 + kCells24;
    cells24.timeoutMs = 1000;
    cells24.onFail = OnFail::Continue;
    cells24.failText = kPollFailed;
    // Exactly one of the two blocks reads per tick, chosen by is54() at that tick.
    cells24.when = [this] { return !is54(); };
    // The string values fill elements 1 to 4 in order. The temperature in element 1 and the
    // current are signed; the total voltage and the other temperature are unsigned. The current
    // divides by 10 and the others by 100.
    cells24.fields = {signedField(1, 100, 1), magnitudeField(2, 100, 2), signedField(3, 10, 3),
                      magnitudeField(4, 100, 4)};
    for (int cell = 1; cell <= kCells24; ++cell) {
        // Cell n is reg 4 + n, shown in element 4 + n as thousandths; for example, cell 1 is reg 5
        // in element 5.
        cells24.fields.push_back(signedField(4 + cell, 1000, kFirstCellElement + cell - 1));
    }
    addBlock(std::move(cells24));

    // The 54-cell model keeps its string values in another order, all without sign.
    ReadBlock cells54;
    // 58 registers from 0x0200 hold the four string values and 54 cells; the timeout is 900 ms,
    // against 1000 ms for the 24-cell block.
    cells54.start = 0x0200;
    cells54.count = 4 + kCells54;
    cells54.timeoutMs = 900;
    cells54.onFail = OnFail::Continue;
    cells54.failText = kPollFailed;
    cells54.when = [this] { return is54(); };
    // Reg 1 fills element 4, reg 2 element 1, reg 3 element 3 and reg 4 element 2, the total
    // voltage, which alone divides by 10.
    cells54.fields = {magnitudeField(1, 100, 4), magnitudeField(2, 100, 1),
                      magnitudeField(3, 100, 3), magnitudeField(4, 10, 2)};
    for (int cell = 1; cell <= kCells54; ++cell) {
        cells54.fields.push_back(signedField(4 + cell, 1000, kFirstCellElement + cell - 1));
    }
    addBlock(std::move(cells54));
}

QGroupBox* BatteryMonitorPanel::buildValues() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame4"), QString());
    auto* column = new QVBoxLayout(frame);
    auto* string = new QHBoxLayout;
    // Label order follows elements 1 to 4, so each caption sits just before its value box.
    const QString stringLabels[] = {kTemperature2, kTotalVoltage, kCurrent, kTemperature1};
    for (int element = 1; element <= 4; ++element) {
        string->addWidget(widgets::caption(frame, stringLabels[element - 1]));
        string->addWidget(widgets::lineEdit(frame, batteryBox(element)));
    }
    column->addLayout(string);

    std::vector<widgets::LabelledBox> lower;
    std::vector<widgets::LabelledBox> upper;
    // Cells 1 to 24 go to the lower grid and cells 25 to 54 to the upper one; cell 25 is element
    // 29.
    for (int cell = 1; cell <= kCells54; ++cell) {
        (cell <= kCells24 ? lower : upper)
            .push_back({batteryBox(kFirstCellElement + cell - 1), kCellLabel.arg(cell), QString()});
    }
    column->addWidget(widgets::boxGrid(frame, QStringLiteral("Frame5"), QString(), lower, 8));
    // The upper grid carries kUpperCellFrame as its name so modeEntered can find it and hide it
    // for the 24-cell model.
    column->addWidget(widgets::boxGrid(frame, kUpperCellFrame, kUpperCells, upper, 10));
    column->addStretch();
    return frame;
}

QGroupBox* BatteryMonitorPanel::buildSettings() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame3"), QString());
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, kRangeLabel), 0, 0);
    // The range box starts at 200.
    grid->addWidget(widgets::lineEdit(frame, kRangeBox, QStringLiteral("200")), 0, 1);
    grid->addWidget(widgets::caption(frame, kRangeUnit), 0, 2);
    QLabel* note = widgets::caption(frame, kRangeNote);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 3);
    QPushButton* read = widgets::button(frame, QStringLiteral("Command5"), kReadRange);
    QPushButton* write = widgets::button(frame, QStringLiteral("Command7"), kWriteRange);
    grid->addWidget(read, 2, 0);
    grid->addWidget(write, 2, 1, 1, 2);

    // A group of its own, apart from the model options.
    auto* bauds = new QGroupBox(kBaudLabel, frame);
    auto* baudGrid = new QGridLayout(bauds);
    const QString names[] = {QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                             QStringLiteral("9600bps"), QStringLiteral("19200bps")};
    // Two options per row: code 3 lands in row 1, column 0, and the change button takes row 2
    // across both columns.
    for (int code = 1; code <= kBaudCodes; ++code) {
        baudGrid->addWidget(widgets::option(bauds, baudOption(code), names[code - 1]),
                            (code - 1) / 2, (code - 1) % 2);
    }
    QPushButton* change = widgets::button(bauds, QStringLiteral("Command4"), kChangeBaud);
    baudGrid->addWidget(change, 2, 0, 1, 2);
    grid->addWidget(bauds, 3, 0, 1, 3);

    // Reading files its request with no check; writing validates and asks for confirmation first,
    // and changing the baud rate also needs a checked option.
    connect(read, &QPushButton::clicked, this, [this] { fileRequest(kRangeReadRequest); });
    connect(write, &QPushButton::clicked, this, [this] {
        fileWrite(kRangeWriteRequest, rangeWrite(), kConfirmRange, kConfirmRangeTitle);
    });
    connect(change, &QPushButton::clicked, this, [this] {
        if (!baudCode()) {
            Prompter::instance().inform(kNoBaud, panel_text::kInputTitle, Prompter::Icon::Warning);
            return;
        }
        fileWrite(kBaudRequest, baudChange(), kConfirmBaud, kConfirmBaudTitle);
    });
    return frame;
}

void BatteryMonitorPanel::modeEntered(const PanelMode& mode) {
    // The upper grid is visible only while the entered mode is the 54-cell option.
    if (QWidget* upper = control(kUpperCellFrame)) {
        upper->setVisible(mode.option == kModel54Option);
    }
}

bool BatteryMonitorPanel::is54() const {
    auto* option = control<QRadioButton>(kModel54Option);
    // A missing or unchecked option means the 24-cell model.
    return option && option->isChecked();
}

BatteryMonitorPanel::Model BatteryMonitorPanel::model() const {
    // The 54-cell model uses range 0x17F9 and baud 0x14F9; the 24-cell model uses 0x5006 and
    // 0x1016.
    return is54() ? Model{0x17F9, 0x14F9} : Model{0x5006, 0x1016};
}

std::optional<int> BatteryMonitorPanel::baudCode() const {
    for (int code = 1; code <= kBaudCodes; ++code) {
        // The first checked option wins; with none checked the result is nullopt.
        if (auto* option = control<QRadioButton>(baudOption(code)); option && option->isChecked()) {
            return code;
        }
    }
    return std::nullopt;
}

// The range goes out as typed, while a read shows the register times ten: the module's own
// convention, kept.
WriteCommand BatteryMonitorPanel::rangeWrite() const {
    WriteCommand c;
    c.button = QStringLiteral("Command7");
    c.reg = model().rangeRegister;
    c.values = {CommandValue::word(kRangeBox, kRangeWhat)};
    // The write waits up to 13000 ms, and its dump settings append the reply's bytes to the echo
    // and add to the count.
    c.timeoutMs = 13000;
    c.lead = EchoLead::Address;
    c.echoText = kRangeEcho;
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    return c;
}

WriteCommand BatteryMonitorPanel::baudChange() const {
    // Starts from rangeWrite, so the timeout, echo lead and dump settings are shared; only the
    // button, register, value and echo text change.
    WriteCommand c = rangeWrite();
    c.button = QStringLiteral("Command4");
    c.reg = model().baudRegister;
    // With no option checked this yields 0, but sendWrite does not send a Command4 write in that
    // case.
    c.values = {CommandValue::fixed(static_cast<std::uint16_t>(baudCode().value_or(0)))};
    c.echoText = kBaudEcho;
    return c;
}

// The values are checked and the question asked when the button is pressed; the tick then
// sends the command to the registers of the model chosen at that time.
void BatteryMonitorPanel::fileWrite(const QString& kind, const WriteCommand& command,
                                    const QString& question, const QString& title) {
    // The frame is built here only to validate the typed values; it is discarded and built again
    // when the held handler runs.
    if (!commands::buildFrame(*this, command)) {
        return;
    }
    if (Prompter::instance().question(question, title, Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return;
    }
    // Filed only after an Ok answer; Cancel or an invalid value files nothing.
    fileRequest(kind);
}

void BatteryMonitorPanel::sendWrite(const WriteCommand& command, Done done) {
    const auto frame = commands::buildFrame(*this, command);
    // The values or the baud choice may have changed since filing, so both are checked again;
    // either failure still calls done() so the request completes.
    if (!frame || (command.button == QStringLiteral("Command4") && !baudCode())) {
        done();
        return;
    }
    commands::send(*this, command, *frame,
                   [done = std::move(done)](const ExchangeResult&) { done(); });
}

void BatteryMonitorPanel::readRange(Done done) {
    echo()->clear();
    // After clearing the echo box, reads one register at the current model's range register with a
    // 1000 ms timeout.
    submit(registerRead(address(), model().rangeRegister, 1, 1000),
           [this, done = std::move(done)](const ExchangeResult& result) {
               if (result.verdict != Verdict::Accepted) {
                   echo()->setText(kPollFailed);
                   bumpCounter(QStringLiteral("LabErr"));
                   done();
                   return;
               }
               const auto range =
                   decodeRegister(readReplyData(result.reply, 1), 1, RegisterForm::MagnitudeOnly);
               // The register holds the range divided by ten, so a raw 20 shows as 200.
               setTextOf(kRangeBox, QString::number(range->magnitude * 10));
               if (QWidget* w = control(kRangeBox)) {
                   widgets::setTextColour(w, Qt::black);
               }
               bumpCounter(QStringLiteral("LabTX"));
               done();
           });
}
