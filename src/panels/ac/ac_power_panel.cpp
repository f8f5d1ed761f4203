#include "panels/ac/ac_power_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <iterator>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/panel_texts.h"

namespace {

constexpr int kReadTimeoutMs = 1000;
constexpr int kBlockPauseMs = 50;
constexpr int kCommandTimeoutMs = 16000;
constexpr int kInitialValuesReply = 30;
constexpr int kAllRatedReply = 48;
constexpr int kSingleChannelReply = 4;
constexpr double kEnergyDivisor = 1000;
const QString kEnergyError = QStringLiteral("Error! 电量读取通讯错误 ");
constexpr int kQuantityBoxes = 8;
constexpr int kClearReply = 8;

// The first box of each quantity: active, factor, reactive, forward and reverse.
int quantityBox(const AcPowerLayout& layout, int quantity) {
    return layout.activeBox + quantity * kQuantityBoxes;
}

PanelDefinition panelDefinition(const AcPowerLayout& layout) {
    PanelDefinition s;
    s.name = layout.name;
    s.title = layout.title;
    s.commandBox = true;
    // The energy clear shares the line with the poll, so it waits for debug mode like the
    // calibration buttons.
    s.debugControls = {QStringLiteral("Comv"), QStringLiteral("Comfzjz"), QStringLiteral("comzbzj"),
                       QStringLiteral("FraOrder"), QStringLiteral("Command5")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    s.portToggle = QStringLiteral("Command4");
    s.voltageRangeBox = ChannelPanel::kFirstRange;
    s.currentRangeBox = ChannelPanel::kSecondRange;
    return s;
}

ChannelDesign panelDesign(const AcPowerLayout& layout) {
    ChannelDesign d;
    const int rows = layout.boxRows;
    ChannelPanel::addInOneColumn(d.values, rows, 1, layout.channels, QStringLiteral("%1路:"));
    ChannelPanel::addInOneColumn(d.values, rows, layout.channels + 1, layout.frequencies,
                                 layout.frequencyLabel);
    const QString quantityLabels[] = {QStringLiteral("%1路有功:"), QStringLiteral("COS%1:"),
                                      QStringLiteral("%1路无功:"), layout.energyLabel,
                                      u'-' + layout.energyLabel};
    for (int q = 0; q < static_cast<int>(std::size(quantityLabels)); ++q) {
        ChannelPanel::addInOneColumn(d.values, rows, quantityBox(layout, q), layout.paths,
                                     quantityLabels[q]);
    }
    d.rows = rows;
    d.firstRangeLabel = layout.firstRangeLabel;
    d.secondRangeLabel = layout.secondRangeLabel;
    d.firstRangeUnit = layout.firstRangeUnit;
    d.secondRangeUnit = layout.secondRangeUnit;
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    d.commands = {
        cal::initialValues(QStringLiteral("Comv"), QStringLiteral("置初始相位值(不保存)"),
                           kInitialValuesReply, kCommandTimeoutMs),
        cal::allRatedNamed(kAllRatedReply, kCommandTimeoutMs),
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"),
                           kSingleChannelReply, kCommandTimeoutMs),
    };
    d.channelButtons = ChannelPanel::numberedChannelButtons(8);
    return d;
}

Field pathField(int reg, int box, RegisterForm form, Scale scale, DisplayForm display,
                Quantity quantity) {
    Field field;
    field.quantity = quantity;
    field.reg = reg;
    field.form = form;
    field.scale = scale;
    field.range = ChannelPanel::kFirstRange;
    field.secondRange = ChannelPanel::kSecondRange;
    field.display = display;
    field.box = widgets::valueBox(box);
    return field;
}

ReadBlock measurementBlock(const PanelWindow& panel, const AcPowerLayout& layout,
                           const ChannelFieldMaker& channelField) {
    ReadBlock block;
    block.start = 0x0000;
    block.count =
        static_cast<std::uint16_t>(layout.channels + layout.frequencies + 3 * layout.paths);
    block.timeoutMs = kReadTimeoutMs;
    block.onFail = OnFail::Continue;
    for (int i = 1; i <= layout.channels; ++i) {
        block.fields.push_back(channelField
                                   ? channelField(panel, i)
                                   : ChannelPanel::channelField(i, i,
                                                                i <= layout.firstGroup
                                                                    ? ChannelPanel::kFirstRange
                                                                    : ChannelPanel::kSecondRange));
    }
    int reg = layout.channels;
    for (int f = 1; f <= layout.frequencies; ++f) {
        ++reg;
        block.fields.push_back(pathField(reg, reg, RegisterForm::Unsigned, Scale::divideBy(100),
                                         DisplayForm::Plain, Quantity::Frequency));
    }
    const struct {
        int firstBox;
        Scale scale;
        Quantity quantity;
    } quantities[] = {{quantityBox(layout, 0), Scale::power(), Quantity::ActivePower},
                      {quantityBox(layout, 1), Scale::ratio(), Quantity::PowerFactor},
                      {quantityBox(layout, 2), Scale::power(), Quantity::ReactivePower}};
    for (const auto& [firstBox, scale, quantity] : quantities) {
        for (int k = 0; k < layout.paths; ++k) {
            ++reg;
            block.fields.push_back(pathField(reg, firstBox + k, RegisterForm::TwosComplement, scale,
                                             DisplayForm::SignedFixed, quantity));
        }
    }
    return block;
}

ReadBlock energyBlock(const AcPowerLayout& layout) {
    ReadBlock block;
    block.start = layout.energyStart;
    block.count = static_cast<std::uint16_t>(4 * layout.paths);
    block.timeoutMs = kReadTimeoutMs;
    block.pauseBeforeMs = kBlockPauseMs;
    block.onFail = OnFail::Continue;
    block.failText = kEnergyError;
    const int firstBoxes[] = {quantityBox(layout, 3), quantityBox(layout, 4)};
    int reg = 1;
    for (int firstBox : firstBoxes) {
        for (int k = 0; k < layout.paths; ++k, reg += 2) {
            block.fields.push_back(pathField(reg, firstBox + k, RegisterForm::TwosComplement32,
                                             Scale::divideBy(kEnergyDivisor), DisplayForm::Fixed,
                                             Quantity::ActiveEnergy));
        }
    }
    return block;
}

WriteCommand energyClear(const AcPowerLayout& layout) {
    WriteCommand c = module_writes::energyClearCommand({.reg = layout.clearReg,
                                                        .awaited = kClearReply,
                                                        .timeoutMs = kCommandTimeoutMs,
                                                        .shown = kClearReply,
                                                        .function = layout.clearFunction,
                                                        .confirm = panel_text::kConfirmRated,
                                                        .echoText = layout.clearEcho,
                                                        .spacing = ByteSpacing::Before,
                                                        .countMode = CountMode::Add});
    c.button = QStringLiteral("Command5");
    c.caption = QStringLiteral("电量清零");
    // Debug mode only: the port stays as the toggle left it.
    c.reopenPort = false;
    return c;
}

} // namespace

AcPowerPanel::AcPowerPanel(Workbench& bench, const AcPowerLayout& layout,
                           const ChannelFieldMaker& channelField)
    : ChannelPanel(bench, panelDefinition(layout), panelDesign(layout)) {
    QGridLayout* grid = debugGrid();
    grid->addWidget(commands::button(*this, debugFrame(), energyClear(layout)), grid->rowCount(),
                    0);
    addBlock(measurementBlock(*this, layout, channelField));
    addBlock(energyBlock(layout));
}
