// The DC meter window: its variants, values, ranges, counters and reads.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "panels/dc/dc_meter_panels.h"
#include "panels/framework/check/quantity_check.h"
#include "panels/framework/commands/coefficient_kit.h"
#include "panels/framework/window/address_box.h"

// Text1 takes its default text from the variant; Text2 always starts at "20".
const QString DcMeterPanel::kVoltageRange = QStringLiteral("Text1");
const QString DcMeterPanel::kCurrentRange = QStringLiteral("Text2");

// clang-format off
// name, title, Text1's design text, captions of Text3(1) and Text3(2), what Text3(1) measures,
// the form of the 16-bit values, energy decimals;
// comi's caption and reply length, alarm registers polled, thresholds written as words,
// Command5 "延时设置", Command10 only in debug mode, relay switching (Command11 to Command13).
const DcMeterVariant DcMeterPanel::kPlain = {
    QStringLiteral("DcMeterPanel"), QStringLiteral("7339/7388/7383产品测试窗口"), QStringLiteral("500"),
    QStringLiteral("直流电压:"), QStringLiteral("直流电流："), Quantity::Voltage, RegisterForm::TwosComplement, 4,
    QStringLiteral("交流零点调试"), 18, 6, true, true, true, false};
// kHigh has no title of its own. It reads sign-magnitude values, shows energy with three decimals,
// polls five alarm registers and writes thresholds as bytes. It has no delay write, no model write
// in debug and no relay switching.
const DcMeterVariant DcMeterPanel::kHigh = {
    QStringLiteral("DcMeterHPanel"), QString(), QStringLiteral("200"),
    QStringLiteral("直流电压:"), QStringLiteral("直流电流："), Quantity::Voltage, RegisterForm::SignMagnitude, 3,
    QStringLiteral("交流零点调试"), 18, 5, false, false, false, false};
// kSecond shows two currents and awaits 22 bytes from comi. Its model write stays out of the debug
// controls, and it is the only variant with relay switching.
const DcMeterVariant DcMeterPanel::kSecond = {
    QStringLiteral("DcMeter2Panel"), QStringLiteral("7339/7388/7383产品测试窗口"), QStringLiteral("500"),
    QStringLiteral("第一路电流:"), QStringLiteral("第二路电流:"), Quantity::Current, RegisterForm::TwosComplement, 3,
    QStringLiteral("零点调试"), 22, 6, true, true, false, true};
// clang-format on

namespace {

const QString kDcMeterSentCounter = QStringLiteral("LabTX");
const QString kDcMeterErrorCounter = QStringLiteral("Laberr");

PanelDefinition dcMeterDefinition(const DcMeterVariant& v) {
    PanelDefinition d = DcPanel::rangedDefinition(v.name, v.title);
    // No standard counters; the panel keeps its own LabTX and LabErr labels, which addBlocks
    // updates.
    d.counters = CounterLayout::None;
    d.commandBox = true;
    d.debugControls = {QStringLiteral("Comv"),     QStringLiteral("comi"),
                       QStringLiteral("Comajfw"),  QStringLiteral("comzbzj"),
                       QStringLiteral("Command8"), QStringLiteral("FraOrder")};
    // Only kPlain puts Command10 among the debug controls.
    if (v.modelWriteInDebug) {
        d.debugControls << QStringLiteral("Command10");
    }
    // Relay switching adds the relay buttons to the debug controls and uses Command13 as a port
    // toggle that gates reading.
    if (v.relaySwitching) {
        d.debugControls << QStringLiteral("Command11") << QStringLiteral("Command12");
        d.portToggle = QStringLiteral("Command13");
        d.portToggleStyle = PortToggleStyle::GateReading;
    }
    return d;
}

} // namespace

DcMeterPanel::DcMeterPanel(Workbench& bench, const DcMeterVariant& variant)
    : DcPanel(bench, dcMeterDefinition(variant)), m_variant(variant) {
    // buildCommands creates m_coefficients, which modeEntered dereferences. The reads are added
    // after every box exists, and open() runs last.
    buildValues();
    buildAlarms();
    buildCommands();
    addBlocks();
    open();
}

QString DcMeterPanel::alarmBox(int i) {
    return widgets::indexed(QStringLiteral("Text7"), i);
}

void DcMeterPanel::buildValues() {
    addValueFrame(QStringLiteral("Frame4"), QString(),
                  {{widgets::valueBox(1), m_variant.voltageLabel, QString()},
                   {widgets::valueBox(2), m_variant.currentLabel, QString()},
                   {widgets::valueBox(3), QStringLiteral("直流功率："), QString()},
                   {widgets::valueBox(4), QStringLiteral("正向电度："), QString()},
                   {widgets::valueBox(5), QStringLiteral("反向电度："), QString()}},
                  5);
    // The module address box goes before the last item of the range row.
    QHBoxLayout* ranges =
        addInputRow({{QStringLiteral("电压量程:"), kVoltageRange, m_variant.voltageRange},
                     {QStringLiteral("电流量程:"), kCurrentRange, QStringLiteral("20")}});
    ranges->insertWidget(ranges->count() - 1, widgets::caption(this, QStringLiteral("模块地址:")));
    ranges->insertWidget(ranges->count() - 1, addressBox(this, QStringLiteral("Text8(0)")));

    QGroupBox* counters = widgets::frame(this, QStringLiteral("Frame5"), QStringLiteral("计数"));
    auto* grid = new QGridLayout(counters);
    grid->addWidget(widgets::caption(counters, QStringLiteral("通讯次数：")), 0, 0);
    grid->addWidget(widgets::label(counters, kDcMeterSentCounter, QStringLiteral("0")), 0, 1);
    grid->addWidget(widgets::caption(counters, QStringLiteral("通讯错误：")), 1, 0);
    grid->addWidget(widgets::label(counters, kDcMeterErrorCounter, QStringLiteral("0")), 1, 1);
    side()->addWidget(counters);
    side()->addWidget(pointListFrames(true, false));
    side()->addWidget(autoCheckBox());
}

void DcMeterPanel::addBlocks() {
    ReadBlock values;
    values.start = 0x0000;
    // Nine registers are read from address 0. Registers 1 to 3 are single values; the two energies
    // begin at registers 4 and 6 and are 32-bit.
    values.count = 9;
    values.timeoutMs = 300;
    // A failed values read goes on to the alarm read, and its failure is counted by onReply below.
    values.onFail = OnFail::Continue;
    values.silent = true; // the echo box keeps what the commands showed
    values.successCounter = kDcMeterSentCounter;
    values.onReply = [this](const BlockReply& reply) {
        // Every rejected reply adds one to LabErr; accepted replies are counted into LabTX through
        // successCounter.
        if (!reply.accepted) {
            bumpCounter(kDcMeterErrorCounter);
        }
    };
    const auto field = [](int reg, RegisterForm form, Scale scale, int decimals, int box,
                          Quantity quantity) {
        Field f;
        f.quantity = quantity;
        f.reg = reg;
        f.form = form;
        f.scale = scale;
        // Each field gets both ranges; the current field is then limited to the current range
        // after the list is built.
        f.range = kVoltageRange;
        f.secondRange = kCurrentRange;
        f.display = DisplayForm::SignedFixed;
        f.decimals = decimals;
        f.box = widgets::valueBox(box);
        return f;
    };
    // Energy decimals follow the variant: 4 for kPlain, 3 for kHigh and kSecond.
    values.fields = {
        field(1, m_variant.valueForm, Scale::range(), 4, 1, m_variant.firstValue),
        field(2, m_variant.valueForm, Scale::range(), 4, 2, Quantity::Current),
        field(3, m_variant.valueForm, Scale::power(), 4, 3, Quantity::ActivePower),
        field(4, RegisterForm::SignMagnitude32, Scale::energy(), m_variant.energyDecimals, 4,
              Quantity::ActiveEnergy),
        field(6, RegisterForm::SignMagnitude32, Scale::energy(), m_variant.energyDecimals, 5,
              Quantity::ActiveEnergy),
    };
    values.fields[1].range = kCurrentRange; // the current scales by the current range alone

    QuantityCheckLayout layout;
    layout.voltages = {{widgets::valueBox(1), QString(), QString()}};
    layout.currents = {{widgets::valueBox(2), QString(), QString()}};
    layout.dcPowers = {widgets::valueBox(3)};
    layout.rules = CheckRules::DcMeter;
    // The quantity check wraps the values block with the DC meter rules and is added before the
    // alarm block.
    addBlock((new QuantityCheck(this, layout))->checking(values));
    addBlock(alarmBlock());
}

void DcMeterPanel::modeEntered(const PanelMode& mode) {
    // Entering any reading mode takes the coefficient kit out of debug.
    if (mode.reading) {
        m_coefficients->leaveDebug();
    }
}
