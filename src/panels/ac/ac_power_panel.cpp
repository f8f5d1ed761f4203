/*
 * Builds the AC power-path windows from one table row per model. acPowerRow picks the row by the
 * AcPowerModel value. acPowerDefinition and acPowerDesign turn the row into the window's controls
 * and labelled boxes, acPowerMeasurementBlock and acPowerEnergyBlock into the two reads, and
 * acPowerEnergyClear into the clear button. acPowerQuantityBox alone maps a quantity and path to a
 * box; the design, both reads and the table's activeBox values must agree with it. The constructor
 * puts the clear button in the debug grid, then adds the measurement read before the energy read.
 */
#include "panels/ac/ac_power_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <cstdint>
#include <iterator>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/panel_texts.h"

namespace {

// What sets the models apart, one row a model.
struct AcPowerRow {
    const char* name;
    const char* title;
    int channels;
    int frequencies;
    // Number of power paths; each contributes one box and register per quantity.
    int paths;
    // Box of path 1's active power (the channels start at Text3(1), the frequencies right after
    // them); the power factors, reactive powers, forward and reverse energies follow, each
    // quantity eight boxes after the one before.
    int activeBox;
    // Boxes per column in the value layout.
    int boxRows;
    const char* frequencyLabel;
    const char* energyLabel; // the reverse energies put a "-" before it
    // The two range groups: caption, the unit the module fixes for the group, and the channels
    // on Text1(0) (the rest are on Text1(1)).
    const char* firstRangeLabel;
    const char* firstRangeUnit;
    int firstGroup;
    const char* secondRangeLabel;
    const char* secondRangeUnit;
    // Start address of the energy read; field registers count from 1 within it.
    std::uint16_t energyStart;
    // The energy clear: its register, function (6 or 16) and the request echo it shows.
    std::uint16_t clearReg;
    // modbus::kWriteRegisters for Ac16, modbus::kWriteRegister for Ac8.
    std::uint8_t clearFunction;
    const char* clearEcho;
};

// clang-format off
constexpr AcPowerRow kAcPowerRows[] = {
    // Channels 1-8 measure the voltages, 9-16 the currents of the eight power paths.
    {"Ac16Panel", "QX-75819 16路交流产品测试窗口", 16, 3, 8, 20, 16,
     "AD%1频率", "Kwh%1:",
     "1-8路量程:", "V", 8, "9-16路量程:", "A",
     0x002B, 0x00E0, modbus::kWriteRegisters, "10 E0 00 01 02 00 00=>"},
    // Check2 regroups the channels (Ac8Panel).
    {"Ac8Panel", "QX-75529 8路交流产品测试窗口", 8, 2, 6, 11, 10,
     "AD%1频率:", "KWh%1:",
     "1-4路量程:", "V/A", 4, "5-8路量程:", "V/A",
     0x001C, 0x00DF, modbus::kWriteRegister, "01 06 00 DF 00 00 =>"},
};
// clang-format on

const AcPowerRow& acPowerRow(AcPowerModel model) {
    // The enum value indexes the table, so rows must stay in AcPowerModel's order, Ac16 as row 0
    // and Ac8 as row 1, and `model` must be one of those enumerators.
    return kAcPowerRows[static_cast<int>(model)];
}

constexpr int kAcPowerReadTimeoutMs = 1000;
constexpr int kAcPowerBlockPauseMs = 50;
constexpr int kAcPowerCommandTimeoutMs = 16000;
constexpr int kAcPowerInitialValuesReply = 30;
constexpr int kAcPowerAllRatedReply = 48;
constexpr int kAcPowerSingleChannelReply = 4;
constexpr double kAcPowerEnergyDivisor = 1000;
const QString kAcPowerEnergyError = QStringLiteral("Error! 电量读取通讯错误 ");
// Fixed spacing between quantities, equal to Ac16's eight paths; Ac8's six paths leave two unused
// box numbers after each quantity.
constexpr int kAcPowerQuantityBoxes = 8;
constexpr int kAcPowerClearReply = 8;

// The first box of each quantity: active, factor, reactive, forward and reverse.
int acPowerQuantityBox(const AcPowerRow& row, int quantity) {
    // Ac8 (activeBox 11) gives active 11-16, factor 19-24, reactive 27-32, forward 35-40 and
    // reverse 43-48; Ac16 (activeBox 20) starts the quantities at 20, 28, 36, 44 and 52 with no
    // gaps.
    return row.activeBox + quantity * kAcPowerQuantityBoxes;
}

PanelDefinition acPowerDefinition(const AcPowerRow& row) {
    PanelDefinition s;
    // The names are ASCII and read as Latin-1, while the titles and labels hold Chinese text and
    // are decoded from UTF-8.
    s.name = QLatin1String(row.name);
    s.title = QString::fromUtf8(row.title);
    s.commandBox = true;
    // The energy clear shares the line with the poll, so it waits for debug mode like the
    // calibration buttons.
    s.debugControls = {QStringLiteral("Comv"), QStringLiteral("Comfzjz"), QStringLiteral("comzbzj"),
                       QStringLiteral("FraOrder"), QStringLiteral("Command5")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    // Command4 toggles the port; the two range boxes serve as the voltage and current ranges.
    s.portToggle = QStringLiteral("Command4");
    s.voltageRangeBox = ChannelPanel::kFirstRange;
    s.currentRangeBox = ChannelPanel::kSecondRange;
    return s;
}

ChannelDesign acPowerDesign(const AcPowerRow& row) {
    ChannelDesign d;
    const int rows = row.boxRows;
    // Channel boxes start at 1 and the frequencies follow right after them (Ac16: 17-19), each run
    // kept in a column of boxRows boxes.
    ChannelPanel::addInOneColumn(d.values, rows, 1, row.channels, QStringLiteral("%1路:"));
    ChannelPanel::addInOneColumn(d.values, rows, row.channels + 1, row.frequencies,
                                 QString::fromUtf8(row.frequencyLabel));
    const QString energyLabel = QString::fromUtf8(row.energyLabel);
    const QString quantityLabels[] = {QStringLiteral("%1路有功:"), QStringLiteral("COS%1:"),
                                      QStringLiteral("%1路无功:"), energyLabel, u'-' + energyLabel};
    // q follows acPowerQuantityBox's order: active, factor, reactive, forward, reverse; each run
    // has one box per path.
    for (int q = 0; q < static_cast<int>(std::size(quantityLabels)); ++q) {
        ChannelPanel::addInOneColumn(d.values, rows, acPowerQuantityBox(row, q), row.paths,
                                     quantityLabels[q]);
    }
    d.rows = rows;
    d.firstRangeLabel = QString::fromUtf8(row.firstRangeLabel);
    d.secondRangeLabel = QString::fromUtf8(row.secondRangeLabel);
    // Ac16 fixes V for the first group and A for the second; Ac8 shows V/A for both.
    d.firstRangeUnit = QString::fromUtf8(row.firstRangeUnit);
    d.secondRangeUnit = QString::fromUtf8(row.secondRangeUnit);
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    d.commands = {
        cal::initialValues(QStringLiteral("Comv"), QStringLiteral("置初始相位值(不保存)"),
                           kAcPowerInitialValuesReply, kAcPowerCommandTimeoutMs),
        cal::allRatedNamed(kAcPowerAllRatedReply, kAcPowerCommandTimeoutMs),
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"),
                           kAcPowerSingleChannelReply, kAcPowerCommandTimeoutMs),
    };
    // Eight selection buttons, ComV1..ComV8, for either model.
    d.channelButtons = ChannelPanel::numberedChannelButtons(8);
    return d;
}

Field acPowerPathField(int reg, int box, RegisterForm form, Scale scale, DisplayForm display,
                       Quantity quantity) {
    Field field;
    field.quantity = quantity;
    field.reg = reg;
    field.form = form;
    field.scale = scale;
    // Every path field carries both range boxes, whatever its scale.
    field.range = ChannelPanel::kFirstRange;
    field.secondRange = ChannelPanel::kSecondRange;
    field.display = display;
    field.box = widgets::valueBox(box);
    return field;
}

ReadBlock acPowerMeasurementBlock(const PanelWindow& panel, const AcPowerRow& row,
                                  const ChannelFieldMaker& channelField) {
    ReadBlock block;
    block.start = 0x0000;
    // One register per channel and frequency and three per path: Ac16 reads 16 + 3 + 24 = 43
    // registers, Ac8 reads 8 + 2 + 18 = 28.
    block.count = static_cast<std::uint16_t>(row.channels + row.frequencies + 3 * row.paths);
    block.timeoutMs = kAcPowerReadTimeoutMs;
    block.onFail = OnFail::Continue;
    for (int i = 1; i <= row.channels; ++i) {
        // A given channelField builds each channel's field; otherwise channel i reads register i
        // into box i, scaled by the first range box up to firstGroup and by the second after it.
        block.fields.push_back(channelField
                                   ? channelField(panel, i)
                                   : ChannelPanel::channelField(i, i,
                                                                i <= row.firstGroup
                                                                    ? ChannelPanel::kFirstRange
                                                                    : ChannelPanel::kSecondRange));
    }
    // reg counts on from the last channel register, so frequencies and path quantities read
    // consecutive registers while their boxes follow acPowerQuantityBox.
    int reg = row.channels;
    for (int f = 1; f <= row.frequencies; ++f) {
        ++reg;
        block.fields.push_back(acPowerPathField(reg, reg, RegisterForm::Unsigned,
                                                Scale::divideBy(100), DisplayForm::Plain,
                                                Quantity::Frequency));
    }
    const struct {
        int firstBox;
        Scale scale;
        Quantity quantity;
    } quantities[] = {{acPowerQuantityBox(row, 0), Scale::power(), Quantity::ActivePower},
                      {acPowerQuantityBox(row, 1), Scale::ratio(), Quantity::PowerFactor},
                      {acPowerQuantityBox(row, 2), Scale::power(), Quantity::ReactivePower}};
    // For Ac16 registers equal boxes, but for Ac8 they diverge: active powers read 11-16 into
    // boxes 11-16, factors 17-22 into 19-24, reactive powers 23-28 into 27-32.
    for (const auto& [firstBox, scale, quantity] : quantities) {
        for (int k = 0; k < row.paths; ++k) {
            ++reg;
            block.fields.push_back(acPowerPathField(reg, firstBox + k, RegisterForm::TwosComplement,
                                                    scale, DisplayForm::SignedFixed, quantity));
        }
    }
    return block;
}

ReadBlock acPowerEnergyBlock(const AcPowerRow& row) {
    ReadBlock block;
    block.start = row.energyStart;
    // Two registers for each path's forward and for its reverse energy: Ac16 reads 32 registers,
    // Ac8 reads 24.
    block.count = static_cast<std::uint16_t>(4 * row.paths);
    block.timeoutMs = kAcPowerReadTimeoutMs;
    block.pauseBeforeMs = kAcPowerBlockPauseMs;
    block.onFail = OnFail::Continue;
    block.failText = kAcPowerEnergyError;
    const int firstBoxes[] = {acPowerQuantityBox(row, 3), acPowerQuantityBox(row, 4)};
    // reg steps by 2 from 1: Ac16's forward energies read 1, 3, ..., 15 into boxes 44-51, its
    // reverse energies 17, ..., 31 into boxes 52-59.
    int reg = 1;
    for (int firstBox : firstBoxes) {
        for (int k = 0; k < row.paths; ++k, reg += 2) {
            // A 32-bit count of 12345 shows as 12.345.
            block.fields.push_back(acPowerPathField(reg, firstBox + k,
                                                    RegisterForm::TwosComplement32,
                                                    Scale::divideBy(kAcPowerEnergyDivisor),
                                                    DisplayForm::Fixed, Quantity::ActiveEnergy));
        }
    }
    return block;
}

WriteCommand acPowerEnergyClear(const AcPowerRow& row) {
    // Only the register, function code and echo differ by model; the confirmation text is the one
    // shared with rated calibration.
    WriteCommand c =
        module_writes::energyClearCommand({.reg = row.clearReg,
                                           .awaited = kAcPowerClearReply,
                                           .timeoutMs = kAcPowerCommandTimeoutMs,
                                           .shown = kAcPowerClearReply,
                                           .function = row.clearFunction,
                                           .confirm = panel_text::kConfirmRated,
                                           .echoText = QString::fromUtf8(row.clearEcho),
                                           .spacing = ByteSpacing::Before,
                                           .countMode = CountMode::Add});
    // Command5 is also among acPowerDefinition's debug controls, which ties the button to debug
    // mode.
    c.button = QStringLiteral("Command5");
    c.caption = QStringLiteral("电量清零");
    // Debug mode only: the port stays as the toggle left it.
    c.reopenPort = false;
    return c;
}

} // namespace

QString AcPowerPanel::title(AcPowerModel model) {
    // Gives a model's title from the table without building the window.
    return QString::fromUtf8(acPowerRow(model).title);
}

AcPowerPanel::AcPowerPanel(Workbench& bench, AcPowerModel model,
                           const ChannelFieldMaker& channelField)
    : ChannelPanel(bench, acPowerDefinition(acPowerRow(model)), acPowerDesign(acPowerRow(model))) {
    // The same row drives the clear button and both reads below.
    const AcPowerRow& row = acPowerRow(model);
    QGridLayout* grid = debugGrid();
    // Using grid->rowCount() as the row puts the clear button on a new row below what the debug
    // grid already holds, in column 0.
    grid->addWidget(commands::button(*this, debugFrame(), acPowerEnergyClear(row)),
                    grid->rowCount(), 0);
    // Measurement block first, so the energy read and its 50 ms pause follow it.
    addBlock(acPowerMeasurementBlock(*this, row, channelField));
    addBlock(acPowerEnergyBlock(row));
}
