/*
 * Builds the layout that every power panel shares, plus the helpers that panels use to fill it.
 * The constructor places the value boxes in wrapped columns inside Frame4, with the range boxes
 * Text1 and Text2, the note and an optional Text5 below them. It puts the mode, clock, counter and
 * optional point-list frames in a side column and the debug frame under both. Subclasses then call
 * addCommand, which creates a five-column grid in the debug box on first use and places each
 * widget in the next free cell, so call order sets the layout. side() and valueColumn() let a
 * panel add further frames.
 */
#include "panels/power/power_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/window/band_layout.h"
#include "panels/power/power_fields.h"

namespace {

// With five columns, the sixth command added starts row 1 at column 0.
constexpr int kPowerCommandColumns = 5;
constexpr int kPowerCommandRow = 3;   // below the echo box, byte count and command box
constexpr int kPowerDebugColumns = 6; // the columns the debug box's grid uses
// Wide enough for a power in the signed fixed form ("-12345.6789").
const QString kPowerWidestValue = QStringLiteral("-00000.00000");

} // namespace

PowerPanel::PowerPanel(Workbench& bench, PanelDefinition definition, const PowerPanelDesign& design)
    : PanelWindow(bench, std::move(definition)) {
    QGroupBox* values = widgets::frame(this, QStringLiteral("Frame4"), QString());
    auto* valueColumn = new QVBoxLayout(values);
    // The values flow down columns of design.rows boxes each.
    valueColumn->addLayout(widgets::wrappedBoxColumns(values, design.values, design.rows));
    auto* ranges = new QGridLayout;
    ranges->addWidget(widgets::caption(values, design.voltageRangeLabel), 0, 0);
    ranges->addWidget(widgets::lineEdit(values, power_fields::kVoltageRange, design.voltageRange),
                      0, 1);
    ranges->addWidget(widgets::caption(values, QStringLiteral("V")), 0, 2);
    ranges->addWidget(widgets::caption(values, design.currentRangeLabel), 0, 3);
    ranges->addWidget(widgets::lineEdit(values, power_fields::kCurrentRange, design.currentRange),
                      0, 4);
    ranges->addWidget(widgets::caption(values, QStringLiteral("A")), 0, 5);
    // The range boxes as wide as their numbers need; the note and summary take the whole row.
    constexpr int kRangeColumns = 7;
    // Only column 6 stretches, so columns 0 to 5 keep their natural width; the note and Text5 span
    // all seven columns.
    ranges->setColumnStretch(kRangeColumns - 1, 1);
    ranges->addWidget(widgets::caption(values, design.note), 1, 0, 1, kRangeColumns);
    if (design.summaryBox) {
        ranges->addWidget(widgets::lineEdit(values, QStringLiteral("Text5")), 2, 0, 1,
                          kRangeColumns);
    }
    // Entries with an empty box name are skipped. Every other box gets a minimum width that fits
    // the widest signed power text in that box's own font.
    for (const widgets::LabelledBox& value : design.values) {
        if (value.box.isEmpty()) {
            continue;
        }
        auto* edit = values->findChild<QLineEdit*>(value.box);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(kPowerWidestValue));
    }
    valueColumn->addLayout(ranges);
    valueColumn->addStretch(1);

    m_side = new QVBoxLayout;
    m_side->addWidget(modeFrame());
    m_side->addWidget(clockFrame());
    m_side->addWidget(counterFrame());
    // WithPhase passes true as the second argument, adding the phase points to the linear ones.
    if (design.pointLists != PowerPanelDesign::PointLists::None) {
        m_side->addWidget(
            pointListFrames(true, design.pointLists == PowerPanelDesign::PointLists::WithPhase));
    }

    m_valueColumn = new QVBoxLayout;
    m_valueColumn->addWidget(values, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(m_valueColumn, 1);
    auto* sideColumn = new QVBoxLayout;
    sideColumn->addLayout(m_side);
    sideColumn->addStretch(); // the frames keep their height however tall the values grow
    top->addLayout(sideColumn);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    // The debug frame sits under both columns, at full width.
    page->addWidget(debugFrame());
}

// For example, first 4, count 3 and "V%1:" give Text3(4) to Text3(6), labelled "V1:", "V2:" and
// "V3:".
void PowerPanel::addBoxes(std::vector<widgets::LabelledBox>& boxes, int first, int count,
                          const QString& labelFormat) {
    for (int i = 0; i < count; ++i) {
        boxes.push_back({power_fields::box(first + i), labelFormat.arg(i + 1), QString()});
    }
}

// The calibration channel is 2k - offset: voltages have offset 0, giving even channels, and
// currents have offset 1, giving odd ones, so k = 12 gives ComV12 channel 24 and ComI12 channel
// 23. From k = 10 the caption drops the prefix.
std::vector<ChannelButton> PowerPanel::pairedChannelButtons(bool currentsFirst) {
    constexpr int kChannels = 12;
    const std::pair<QString, int> currents{QStringLiteral("I"), 1};
    const std::pair<QString, int> voltages{QStringLiteral("V"), 0};
    std::vector<ChannelButton> buttons;
    for (const auto& [prefix, offset] :
         {currentsFirst ? currents : voltages, currentsFirst ? voltages : currents}) {
        for (int k = 1; k <= kChannels; ++k) {
            const QString caption = k < 10 ? prefix + QString::number(k) : QString::number(k);
            buttons.push_back({QStringLiteral("Com%1%2").arg(prefix).arg(k), caption,
                               QString::number(2 * k - offset)});
        }
    }
    return buttons;
}

// The grid is created on the first call, in row 3 of the debug grid, spanning its six columns.
void PowerPanel::addCommand(QWidget* button) {
    if (!m_commandGrid) {
        m_commandGrid = new QGridLayout;
        debugGrid()->addLayout(m_commandGrid, kPowerCommandRow, 0, 1, kPowerDebugColumns);
    }
    if (qobject_cast<QLineEdit*>(button)) {
        // A typed value sits among the buttons at their width.
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    // The running count gives the cell; the eighth command (count 7) goes to row 1, column 2.
    m_commandGrid->addWidget(button, m_commands / kPowerCommandColumns,
                             m_commands % kPowerCommandColumns);
    ++m_commands;
}

// Connecting with this as context ends the connection when the panel is destroyed.
QPushButton* PowerPanel::addCommand(const QString& name, const QString& caption,
                                    std::function<void()> action) {
    QPushButton* button = widgets::button(debugFrame(), name, caption);
    connect(button, &QPushButton::clicked, this, std::move(action));
    addCommand(button);
    return button;
}

// The lambda stores its own copy of `clear`, so the caller's value need not outlive this call.
void PowerPanel::addEnergyClear(const module_writes::EnergyClear& clear) {
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"),
               [this, clear] { module_writes::clearEnergy(*this, clear); });
}
