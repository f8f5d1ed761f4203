/*
 * Holds shared pieces for channel panels. AcValueGrid collects labelled Text3 boxes column by
 * column, and channelField makes a range-scaled field for one register and box. The constructor
 * arranges the value grid, the two range boxes, the calibration buttons, the phase controls and
 * the base window's side frames. The range boxes are named Text1(0) and Text1(1), the names that
 * fields refer to through kFirstRange and kSecondRange. A design with no channel buttons gets the
 * default 24 ComV/ComI buttons.
 */
#include "panels/ac/ac_channel_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/calibration_catalog.h"

const QString AcChannelPanel::kFirstRange = QStringLiteral("Text1(0)");
const QString AcChannelPanel::kSecondRange = QStringLiteral("Text1(1)");

namespace {

const QString kDefaultRange = QStringLiteral("10000");
const QString kUnit = QStringLiteral("V/A");

// ComV1..ComV12 select channels 1 to 12, ComI1..ComI12 channels 13 to 24.
std::vector<ChannelButton> channelButtons() {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= 12; ++k) {
        // ComV3 shows "V3" and ComV11 shows "11"; the ComI buttons show 13 to 24, e.g. ComI5 shows
        // 17.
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

// Buttons ComV1 to ComV<count> captioned with plain numbers; a count of 0 gives none.
std::vector<ChannelButton> AcChannelPanel::numberedChannelButtons(int count) {
    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= count; ++k) {
        buttons.push_back(
            {QStringLiteral("ComV%1").arg(k), QString::number(k), QString::number(k)});
    }
    return buttons;
}

void AcValueGrid::add(int first, int count, const QString& labelFormat) {
    for (int i = 0; i < count; ++i) {
        // Box names follow the indexed Text3 names from first to first + count - 1, while labels
        // restart at 1, so add(22, 3, "D%1:") puts D1 to D3 on boxes 22 to 24.
        boxes.push_back({widgets::indexed(QStringLiteral("Text3"), first + i),
                         labelFormat.arg(i + 1), QString()});
    }
}

void AcValueGrid::addInOneColumn(int first, int count, const QString& labelFormat) {
    // used is how many boxes the current column already holds. A run that would spill past the
    // column's end starts a new column: with rows 7 and 9 boxes, used is 2, and adding 6 gives 8 >
    // 7, so the column is padded first. A run longer than rows still spills when it starts a
    // column.
    const auto used = static_cast<int>(boxes.size()) % rows;
    if (used != 0 && used + count > rows) {
        endColumn();
    }
    add(first, count, labelFormat);
}

void AcValueGrid::endColumn() {
    const auto rowsUsed = static_cast<std::size_t>(rows);
    // Pads with empty entries up to the next multiple of rows, e.g. 9 boxes with rows 7 become 14;
    // a full column stays as it is.
    boxes.resize((boxes.size() + rowsUsed - 1) / rowsUsed * rowsUsed);
}

CalCommand AcChannelPanel::allRatedCommand(int awaited, int timeoutMs) {
    CalCommand c = cal::allRated(QStringLiteral("comzbzj"), QStringLiteral("所有额定值校正"),
                                 awaited, timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = cal::namedBytesEcho(QStringLiteral("01 CE 1A 31"));
    return c;
}

Field AcChannelPanel::channelField(int reg, int box, const QString& rangeBox, RegisterForm form,
                                   DisplayForm display) {
    Field field;
    field.reg = reg;
    field.form = form;
    field.scale = Scale::range();
    field.range = rangeBox;
    field.display = display;
    field.box = widgets::indexed(QStringLiteral("Text3"), box);
    return field;
}

AcChannelPanel::AcChannelPanel(Workbench& bench, PanelDefinition definition,
                               const AcChannelDesign& design)
    : PanelWindow(bench, std::move(definition)) {
    QGroupBox* values = widgets::boxGrid(this, QStringLiteral("Frame4"), QString(),
                                         design.values.boxes, design.values.rows);
    auto* ranges = new QHBoxLayout;
    // Kept for rangeRow(), through which subclasses add widgets to this row.
    m_rangeRow = ranges;
    const std::pair<QString, QString> rangeBoxes[] = {{design.firstRangeLabel, kFirstRange},
                                                      {design.secondRangeLabel, kSecondRange}};
    int group = 0;
    for (const auto& [caption, name] : rangeBoxes) {
        // The captions are Label3(0) and Label3(1), which subclasses such as Ac8Panel rewrite with
        // setTextOf.
        ranges->addWidget(
            widgets::label(this, widgets::indexed(QStringLiteral("Label3"), group++), caption));
        QLineEdit* box = widgets::lineEdit(this, name, kDefaultRange);
        // Wide enough for seven digits, so the default 10000 fits.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        ranges->addWidget(box);
        ranges->addWidget(widgets::caption(this, kUnit));
    }
    ranges->addStretch();
    auto* left = new QVBoxLayout;
    // The hint takes box Text3(0).
    if (!design.hint.isEmpty()) {
        left->addWidget(
            widgets::lineEdit(this, widgets::indexed(QStringLiteral("Text3"), 0), design.hint));
    }
    left->addWidget(values);
    left->addLayout(ranges);
    left->addWidget(widgets::caption(this, design.note));
    left->addStretch();

    QGridLayout* debug = debugGrid();
    int column = 0;
    for (const CalCommand& command : design.commands) {
        // Calibration buttons fill row 3 onward, four per row, so the sixth command lands in row
        // 4, column 1.
        debug->addWidget(calibrationButton(command), 3 + column / 4, column % 4);
        ++column;
    }
    // The phase row comes right after the last button row: six commands give 3 + 9 / 4 = 5, and no
    // commands give row 3.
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
    // The left column takes the spare width, and the side frames keep their own size.
    top->addLayout(left, 1);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());
}
