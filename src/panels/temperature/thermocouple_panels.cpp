/*
 * Defines the three concrete temperature panels, each a TemperaturePanel given a PanelDefinition
 * and a TemperatureDesign built here. ThermocouplePanel and RtdPanel share the settings definition
 * and a row of inert channel buttons and differ in sensor family, cold junction and type note.
 * ThermocoupleIPanel uses a calibrating definition with a command box, a channel selector, inert
 * zero and rated-value buttons and one single-channel calibration button. Each constructor adds
 * its controls to extraGrid before calling openWithSettings.
 */
#include "panels/temperature/thermocouple_panels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/temperature/channel_buttons.h"
#include "panels/temperature/temperature_texts.h"

using namespace temperature_text;

const QString ThermocouplePanel::kTitle = kThermocoupleTitle;
const QString ThermocoupleIPanel::kTitle = kThermocoupleTitle;
const QString RtdPanel::kTitle = kRtdTitle;

namespace {

const QString kChannelSelector = QStringLiteral("FraOrder");
constexpr std::uint16_t kColdJunction = 0x0040;
constexpr std::uint16_t kColdJunctionTwosComplement = 0x2120;

// The channel buttons of the panels whose modules take no calibration command from them.
void addInertChannelButtons(PanelWindow* panel, QGridLayout* grid) {
    // The frame is named kChannelSelector, which the settings definition lists among its debug
    // controls.
    QGroupBox* frame = widgets::frame(panel, kChannelSelector, panel_text::kChannelFrame);
    auto* buttons = new QGridLayout(frame);
    int i = 0;
    for (const ChannelButton& b : temperature::sixteenChannelButtons()) {
        // Eight buttons a row: the tenth button (i = 9) goes to row 1, column 1.
        buttons->addWidget(panel->inertButton(frame, b.name, b.caption), i / 8, i % 8);
        ++i;
    }
    // rowCount places the frame below whatever the grid already holds, across its four columns.
    grid->addWidget(frame, grid->rowCount(), 0, 1, 4);
}

PanelDefinition settingsDefinition(const QString& name, const QString& title) {
    PanelDefinition definition;
    definition.name = name;
    definition.title = title;
    definition.modeWord = panel_text::kSettingsWord;
    definition.debugControls = {kChannelSelector};
    return definition;
}

TemperatureDesign thermocoupleDesign() {
    TemperatureDesign design;
    design.coldJunction = kColdJunction;
    // The plain function converts to the design's std::function.
    design.coldJunctionText = temperature::coldJunctionText;
    design.readTypesCaption = kReadTypes;
    design.writeTypesCaption = kWriteTypes;
    return design;
}

// No cold-junction register here, so addBlocks polls the channels alone and buildValues shows
// sixteen boxes.
TemperatureDesign rtdDesign() {
    TemperatureDesign design;
    design.family = temperature::SensorFamily::Rtd;
    design.readTypesCaption = kReadTypes;
    design.writeTypesCaption = kWriteTypes;
    design.typeNote = false;
    return design;
}

PanelDefinition calibratingDefinition() {
    PanelDefinition definition =
        settingsDefinition(QStringLiteral("ThermocoupleIPanel"), ThermocoupleIPanel::kTitle);
    definition.commandBox = true;
    // Appends to the list that settingsDefinition started with kChannelSelector.
    definition.debugControls << QStringLiteral("comi") << QStringLiteral("Comfzjz")
                             << QStringLiteral("comzbzj") << QStringLiteral("Command10");
    // Comv is one of the inert buttons added in the constructor; the definition also keeps it
    // disabled.
    definition.neverEnabled = {QStringLiteral("Comv")};
    definition.portToggle = QStringLiteral("Command11");
    return definition;
}

TemperatureDesign twosComplementDesign() {
    TemperatureDesign design;
    design.channelForm = temperature::ChannelForm::TwosComplement;
    design.coldJunction = kColdJunctionTwosComplement;
    design.coldJunctionText = temperature::coldJunctionTextTwosComplement;
    // 50 ms between the speed read and the type read instead of the default 80.
    design.openingPauseMs = 50;
    design.readTypesCaption = kReadOutputTypes;
    design.writeTypesCaption = kWriteOutputTypes;
    return design;
}

} // namespace

ThermocouplePanel::ThermocouplePanel(Workbench& bench)
    : TemperaturePanel(bench, settingsDefinition(QStringLiteral("ThermocouplePanel"), kTitle),
                       thermocoupleDesign()) {
    addInertChannelButtons(this, extraGrid());
    openWithSettings();
}

RtdPanel::RtdPanel(Workbench& bench)
    : TemperaturePanel(bench, settingsDefinition(QStringLiteral("RtdPanel"), kTitle), rtdDesign()) {
    addInertChannelButtons(this, extraGrid());
    openWithSettings();
}

ThermocoupleIPanel::ThermocoupleIPanel(Workbench& bench)
    : TemperaturePanel(bench, calibratingDefinition(), twosComplementDesign()) {
    QGridLayout* grid = extraGrid();
    grid->addWidget(channelSelector(temperature::sixteenChannelButtons(), 8), 0, 0, 1, 4);
    // These buttons are on the window, but the modules take no zero or rated-value command
    // from it.
    grid->addWidget(inertButton(this, QStringLiteral("comi"), kZeroFirst), 1, 0);
    grid->addWidget(inertButton(this, QStringLiteral("Comv"), kZeroSecond), 1, 1);
    grid->addWidget(inertButton(this, QStringLiteral("comzbzj"), kRatedFirst), 1, 2);
    grid->addWidget(inertButton(this, QStringLiteral("Command10"), kRatedSecond), 1, 3);
    // This button, built from the calibration catalog, is the only command of this group that
    // sends anything.
    grid->addWidget(
        calibrationButton(cal::singleChannel(QStringLiteral("Comfzjz"), kSingleChannel, 5, 13000)),
        2, 0);
    openWithSettings();
}
