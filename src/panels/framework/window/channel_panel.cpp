/*
 * Builds a channel panel's window from a ChannelDesign. The left side holds an optional hint box,
 * the grid of value boxes, the two range boxes and a note. A side column holds the mode, clock,
 * counter, point-list and channel-selector frames, and the debug frame sits below both.
 * Calibration buttons fill the debug grid, followed by a row of phase controls. Static helpers
 * build labelled boxes, pad grid columns and make read Fields that scale a register by one of the
 * two range boxes. The channel24 namespace supplies the definition, design and read block of a
 * 24-channel panel.
 */
#include "panels/framework/window/channel_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/calibration_catalog.h"

// Read fields name these boxes as their range, so they must match the boxes built in the
// constructor.
const QString ChannelPanel::kFirstRange = QStringLiteral("Text1(0)");
const QString ChannelPanel::kSecondRange = QStringLiteral("Text1(1)");

namespace {

// Both range boxes start with this text.
const QString kDefaultRange = QStringLiteral("10000");

// ComV1..ComV12 select channels 1 to 12, ComI1..ComI12 channels 13 to 24.
std::vector<ChannelButton> channelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= 12; ++k) {
        // Channels 1 to 9 show "V1".."V9" and 10 to 12 show bare numbers; the third value is
        // always the channel number.
        const QString caption = k < 10 ? QStringLiteral("V%1").arg(k) : QString::number(k);
        buttons.push_back({QStringLiteral("ComV%1").arg(k), caption, QString::number(k)});
    }
    for (int k = 1; k <= 12; ++k) {
        buttons.push_back(
            {QStringLiteral("ComI%1").arg(k), QString::number(k + 12), QString::number(k + 12)});
    }
    return buttons;
}

} // namespace

// Every button here is named ComV, however many there are.
std::vector<ChannelButton> ChannelPanel::numberedChannelButtons(int count) {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= count; ++k) {
        buttons.push_back(
            {QStringLiteral("ComV%1").arg(k), QString::number(k), QString::number(k)});
    }
    return buttons;
}

// Box i is value box first + i and is labelled with the 1-based position. For example, first 1,
// count 3 and "%1路:" label boxes 1 to 3 "1路:" to "3路:".
std::vector<widgets::LabelledBox> ChannelPanel::channelBoxes(int first, int count,
                                                             const QString& labelFormat) {
    std::vector<widgets::LabelledBox> boxes;
    for (int i = 0; i < count; ++i) {
        boxes.push_back({widgets::valueBox(first + i), labelFormat.arg(i + 1), QString()});
    }
    return boxes;
}

void ChannelPanel::addBoxes(std::vector<widgets::LabelledBox>& grid, int first, int count,
                            const QString& labelFormat) {
    const auto run = channelBoxes(first, count, labelFormat);
    grid.insert(grid.end(), run.begin(), run.end());
}

// Example: rows 12, 10 boxes already, count 4. Since 10 + 4 exceeds 12 the grid is padded to 12,
// and the run starts a fresh column. An empty or full column needs no padding, and a run longer
// than rows still spills over.
void ChannelPanel::addInOneColumn(std::vector<widgets::LabelledBox>& grid, int rows, int first,
                                  int count, const QString& labelFormat) {
    const auto used = static_cast<int>(grid.size()) % rows;
    if (used != 0 && used + count > rows) {
        endColumn(grid, rows);
    }
    addBoxes(grid, first, count, labelFormat);
}

void ChannelPanel::endColumn(std::vector<widgets::LabelledBox>& grid, int rows) {
    const auto perColumn = static_cast<std::size_t>(rows);
    // Rounds the size up to a multiple of rows with blank entries, for example 13 up to 24 when
    // rows is 12. An empty grid stays empty.
    grid.resize((grid.size() + perColumn - 1) / perColumn * perColumn);
}

Field ChannelPanel::channelField(int reg, int box, const QString& rangeBox, RegisterForm form,
                                 DisplayForm display) {
    Field field;
    field.reg = reg;
    field.form = form;
    field.scale = Scale::range();
    field.range = rangeBox;
    field.display = display;
    field.box = widgets::valueBox(box);
    return field;
}

ChannelPanel::ChannelPanel(Workbench& bench, PanelDefinition definition,
                           const ChannelDesign& design)
    : PanelWindow(bench, std::move(definition)) {
    QGroupBox* values =
        widgets::boxGrid(this, QStringLiteral("Frame4"), QString(), design.values, design.rows);
    auto* ranges = new QHBoxLayout;
    m_rangeRow = ranges;
    const struct {
        QString caption;
        QString name;
        QString unit;
    } rangeBoxes[] = {{design.firstRangeLabel, kFirstRange, design.firstRangeUnit},
                      {design.secondRangeLabel, kSecondRange, design.secondRangeUnit}};
    // Numbers the two range labels from 0 in the order the boxes are built.
    int group = 0;
    for (const auto& [caption, name, unit] : rangeBoxes) {
        ranges->addWidget(
            widgets::label(this, widgets::indexed(QStringLiteral("Label3"), group++), caption));
        QLineEdit* box = widgets::lineEdit(this, name, kDefaultRange);
        // Wide enough to show seven digits whatever the font.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        ranges->addWidget(box);
        ranges->addWidget(widgets::caption(this, unit));
    }
    ranges->addStretch();
    auto* left = new QVBoxLayout;
    if (!design.hint.isEmpty()) {
        // The hint takes value box 0, which is why channel boxes are numbered from 1.
        left->addWidget(widgets::lineEdit(this, widgets::valueBox(0), design.hint));
    }
    left->addWidget(values);
    left->addLayout(ranges);
    left->addWidget(widgets::caption(this, design.note));
    left->addStretch();

    QGridLayout* debug = debugGrid();
    int column = 0;
    for (const CalCommand& command : design.commands) {
        // Buttons fill four columns from row 3. Six commands take rows 3 and 4.
        debug->addWidget(calibrationButton(command), 3 + column / 4, column % 4);
        ++column;
    }
    // The next free row: six commands give 3 + 9 / 4 = 5, and no commands give row 3.
    const int row = 3 + (column + 3) / 4;
    debug->addWidget(
        widgets::lineEdit(debugFrame(), QStringLiteral("Txt_Phase"), QStringLiteral("20")), row, 0);
    // Phase debugging belongs to the three-phase modules; these windows show it unusable.
    debug->addWidget(
        widgets::button(debugFrame(), QStringLiteral("ComPhaseAngle"), QStringLiteral("相位调试")),
        row, 1);
    debug->addWidget(
        widgets::check(debugFrame(), QStringLiteral("Check_Phase"), QStringLiteral("相位手动")),
        row, 2);

    auto* side = new QVBoxLayout;
    side->addWidget(modeFrame());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addWidget(pointListFrames(design.pointItems, false));
    side->addWidget(channelSelector(
        design.channelButtons.empty() ? channelButtons() : design.channelButtons, 6));
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());
}

namespace channel24 {

PanelDefinition definition(const QString& name, const QString& title) {
    PanelDefinition s;
    s.name = name;
    s.title = title;
    // The echo box is emptied at every tick, and the phase-angle button is listed as never
    // enabled.
    s.clearEchoEachTick = true;
    s.commandBox = true;
    s.debugControls = {QStringLiteral("Comv"),     QStringLiteral("comi"),
                       QStringLiteral("Comfzjz"),  QStringLiteral("comzbzj"),
                       QStringLiteral("Command7"), QStringLiteral("FraOrder"),
                       QStringLiteral("Command10")};
    s.neverEnabled = {QStringLiteral("ComPhaseAngle")};
    return s;
}

ChannelDesign design() {
    ChannelDesign d;
    // With 12 rows, the 24 channel boxes form two columns of 12.
    d.values = ChannelPanel::channelBoxes(1, kChannels, QStringLiteral("%1路:"));
    d.rows = 12;
    d.firstRangeLabel = QStringLiteral("1-12路量程:");
    d.secondRangeLabel = QStringLiteral("13-24路量程:");
    d.note = QStringLiteral("注:量程参数请对照产品标签上的输入量程填入");
    CalCommand second =
        cal::secondGroup(QStringLiteral("Command10"), QStringLiteral("额定值校正2"), 38, 13000);
    // The second rated-value command takes SubFunction as its echo lead; the others keep what
    // their builders give.
    second.lead = EchoLead::SubFunction;
    d.commands = {
        cal::zeroFirst(QStringLiteral("comi"), QStringLiteral("零点调试1"), 38, 13000),
        cal::zeroSecond(QStringLiteral("Comv"), QStringLiteral("零点调试2"), 38, 13000),
        cal::firstGroup(QStringLiteral("comzbzj"), QStringLiteral("额定值校正1"), 38, 13000),
        second,
        cal::singleChannel(QStringLiteral("Comfzjz"), QStringLiteral("单路校正"), 5, 13000),
        cal::initialPhase(QStringLiteral("Command7"), QStringLiteral("置初始相位值"), 8, 500),
    };
    return d;
}

ReadBlock block() {
    ReadBlock block;
    block.start = 0x0000;
    block.count = kChannels;
    block.timeoutMs = 1000;
    // Channel i reads register i into value box i, scaled by the first range for channels 1 to 12
    // and by the second for 13 to 24.
    for (int i = 1; i <= kChannels; ++i) {
        block.fields.push_back(ChannelPanel::channelField(
            i, i, i <= 12 ? ChannelPanel::kFirstRange : ChannelPanel::kSecondRange));
    }
    return block;
}

} // namespace channel24
