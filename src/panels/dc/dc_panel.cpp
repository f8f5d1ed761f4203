/*
 * Lays out the window that the DC panels share and provides the helpers they build it with. The
 * constructor fixes the skeleton: value frames in a wrapping band above the panel's input layouts
 * on the left, the shared frames in a column on the right, and the debug frame across the bottom.
 * A subclass then fills these through addValueFrame(s), inputs(), addInputRow, side() and
 * addCommand, after the base constructor has created the layouts. Commands go into a six-column
 * grid made on first use.
 */
#include "panels/dc/dc_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/module_writes.h"
#include "panels/framework/window/band_layout.h"

namespace {

// The command grid sits in row 3 of the debug grid, spans six of its columns and wraps its buttons
// after six per row.
constexpr int kDcCommandColumns = 6;
constexpr int kDcCommandRow = 3; // below the echo box, byte count and command box
constexpr int kDcDebugColumns = 6;
// Wide enough for a signed value at a ten-thousandth ("-0000.0000") or a 32-bit count.
const QString kDcWidestValue = QStringLiteral("-00000.0000");
// The energy clear's reply: eight bytes, awaited for half a second.
constexpr int kDcEnergyClearReply = 8;
constexpr int kDcEnergyClearTimeoutMs = 500;

} // namespace

DcPanel::DcPanel(Workbench& bench, PanelDefinition definition)
    : PanelWindow(bench, std::move(definition)) {
    m_values = new BandLayout;
    m_inputs = new QVBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(m_values);
    left->addLayout(m_inputs);
    left->addStretch(1);

    m_side = new QVBoxLayout;
    // The parameter was moved into the base, so the stored copy is read through
    // this->definition(); the parameter of the same name is now moved-from.
    if (!this->definition().modes.empty()) {
        m_side->addWidget(modeFrame());
    }
    m_side->addWidget(clockFrame());
    if (this->definition().counters != CounterLayout::None) {
        m_side->addWidget(counterFrame());
    }

    auto* sideColumn = new QVBoxLayout;
    sideColumn->addLayout(m_side);
    sideColumn->addStretch(); // the shared frames keep their height beside two rows of values
    auto* top = new QHBoxLayout;
    // Stretch factor 1 gives the left column all the spare width, while the side column keeps its
    // natural width.
    top->addLayout(left, 1);
    top->addLayout(sideColumn);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());
}

// Only the name, the title and the two range box names are set; everything else keeps
// PanelDefinition's defaults.
PanelDefinition DcPanel::rangedDefinition(const QString& name, const QString& title) {
    PanelDefinition d;
    d.name = name;
    d.title = title;
    d.voltageRangeBox = QStringLiteral("Text1");
    d.currentRangeBox = QStringLiteral("Text2");
    return d;
}

// Example: array Text3, first 5 and count 2 give boxes indexed 5 and 6, labelled "1:" and "2:",
// each starting empty.
std::vector<widgets::LabelledBox> DcPanel::channelBoxes(const QString& array, int first, int count,
                                                        const QString& labelFormat) {
    std::vector<widgets::LabelledBox> boxes;
    for (int i = 0; i < count; ++i) {
        boxes.push_back({widgets::indexed(array, first + i), labelFormat.arg(i + 1), QString()});
    }
    return boxes;
}

QGroupBox* DcPanel::addValueFrame(const QString& name, const QString& title,
                                  const std::vector<widgets::LabelledBox>& boxes, int rows) {
    QGroupBox* frame = widgets::boxGrid(this, name, title, boxes, rows);
    for (const widgets::LabelledBox& box : boxes) {
        // Each box name must match a QLineEdit that boxGrid created in the frame; the box's
        // minimum width fits kDcWidestValue in its current font.
        auto* edit = frame->findChild<QLineEdit*>(box.box);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(kDcWidestValue));
    }
    m_values->addWidget(frame);
    return frame;
}

void DcPanel::addValueFrames(std::initializer_list<DcValueFrame> frames) {
    for (const DcValueFrame& f : frames) {
        // Names and arrays are read as Latin-1, while titles and labels are read as UTF-8.
        addValueFrame(
            QLatin1String(f.name), QString::fromUtf8(f.title),
            channelBoxes(QLatin1String(f.array), f.first, f.count, QString::fromUtf8(f.label)),
            f.rows);
    }
}

QHBoxLayout* DcPanel::addInputRow(std::initializer_list<DcInputBox> boxes, const QString& note) {
    auto* row = new QHBoxLayout;
    for (const DcInputBox& input : boxes) {
        row->addWidget(widgets::caption(this, input.caption));
        row->addWidget(widgets::lineEdit(this, input.box, input.text));
    }
    if (!note.isEmpty()) {
        row->addWidget(widgets::caption(this, note));
    }
    row->addStretch(1);
    m_inputs->addLayout(row);
    return row;
}

void DcPanel::addCommand(QWidget* control) {
    // The grid is made on the first command, so a panel without commands adds nothing to the debug
    // grid.
    if (!m_commandGrid) {
        m_commandGrid = new QGridLayout;
        debugGrid()->addLayout(m_commandGrid, kDcCommandRow, 0, 1, kDcDebugColumns);
    }
    // The position comes from the running count: the eighth control (count 7) lands at row 1,
    // column 1.
    m_commandGrid->addWidget(control, m_commands / kDcCommandColumns,
                             m_commands % kDcCommandColumns);
    ++m_commands;
}

QPushButton* DcPanel::addCommand(const QString& name, const QString& caption,
                                 std::function<void()> action) {
    QPushButton* button = widgets::button(debugFrame(), name, caption);
    // With this panel as the context object, the connection ends when the panel is destroyed.
    connect(button, &QPushButton::clicked, this, std::move(action));
    addCommand(button);
    return button;
}

void DcPanel::addEnergyClear(std::uint16_t reg) {
    // reg is captured by value, so each button writes the register it was created with; the 8-byte
    // reply length is both awaited and dumped.
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this, reg] {
        module_writes::clearEnergy(
            *this, {reg, kDcEnergyClearReply, kDcEnergyClearTimeoutMs, kDcEnergyClearReply});
    });
}
