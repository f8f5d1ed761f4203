/*
 * Builds and runs the window for the ten-channel analog output modules. The constructor sets up
 * two read blocks, the value grid, the command buttons and the side frames, binds the filed
 * requests, preselects the type of the workbench's current model and opens the window. Each tick
 * first clears the output boxes, then the first block fills them and the second shows the lock and
 * the calibration values. The calibration buttons start disabled, and showLock enables them only
 * while the lock reads the unlock value and the unlock button, enabled by Command9, is usable.
 * Choosing a type sets the default value that the all-outputs box and the automatic calibration
 * draw on.
 */
#include "panels/analog_out/analog_out10_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/analog_out/analog_out10_names.h"
#include "panels/analog_out/analog_out_lock.h"
#include "panels/analog_out/analog_out_texts.h"
#include "panels/analog_out/analog_out_types.h"
#include "panels/framework/window/panel_widgets.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

const QString AnalogOut10Panel::kTitle = analog_out_text::kTitle;

namespace {

PanelDefinition analogOutDefinition() {
    PanelDefinition definition;
    definition.name = QStringLiteral("AnalogOut10Panel");
    definition.title = AnalogOut10Panel::kTitle;
    definition.modeWord.clear();
    return definition;
}

// The ten channels of a block as counts (of 2 µA or 1 mV, by the output type): registers from
// `firstReg` into the boxes from `firstBox` on.
std::vector<Field> analogOutCounts(int firstReg, int firstBox) {
    std::vector<Field> fields;
    for (int i = 0; i < analog_out::kChannels; ++i) {
        Field field;
        // reg is the 1-based position in the block: outputs use 1..kChannels into boxes
        // 0..kChannels-1, and the calibration block starts at 2, skipping the lock at position 1,
        // into boxes from kChannels + 1.
        field.reg = firstReg + i;
        field.box = widgets::valueBox(firstBox + i);
        field.quantity = Quantity::Count;
        fields.push_back(field);
    }
    return fields;
}

// The command buttons, two to a row, in the order the window shows them.
struct AnalogOutCommand {
    const char* name;
    const QString& caption;
    void (AnalogOut10Panel::*action)();
};

} // namespace

AnalogOut10Panel::AnalogOut10Panel(Workbench& bench)
    : PanelWindow(bench, analogOutDefinition()), m_unlockValue(analogOutUnlockValue()),
      m_autoCalibration(*this, [this] { return m_defaultValue; }) {
    addBlocks();
    holdRequests();

    // LabERR1 is the counter that the second block's onReply bumps by name, and it is added before
    // open().
    addCounter(analog_out_text::kSecondBlockErrors, QStringLiteral("LabERR1"));
    // Clearing the counters is also what makes the calibration button usable.
    connect(control<QPushButton>(QStringLiteral("Command9")), &QPushButton::clicked, this,
            [this] { control(analog_out::kUnlockButton)->setEnabled(true); });

    auto* side = new QVBoxLayout;
    side->addWidget(buildModeOptions());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(buildValues(), 1);
    top->addWidget(buildCommands());
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());

    // A type is preselected only when the current model maps to one; otherwise the combo keeps its
    // placeholder and no type is in force.
    if (const auto index = analog_out::typeIndexForModel(bench.state->CurrentModel)) {
        selectType(*index);
    }
    open();
}

AnalogOut10Panel::~AnalogOut10Panel() {
    // Both teardown paths tell the automatic calibration that the window is going; the destructor
    // then also cancels any running sequence.
    m_autoCalibration.windowClosing();
    sequences()->cancel();
}

void AnalogOut10Panel::closeEvent(QCloseEvent* event) {
    m_autoCalibration.windowClosing();
    PanelWindow::closeEvent(event);
}

// The outputs, then the lock with the calibration values; a failure of the second block counts
// only in LabERR1.
void AnalogOut10Panel::addBlocks() {
    ReadBlock outputs;
    outputs.start = analog_out::kOutputRegisters;
    outputs.count = analog_out::kChannels;
    // Both blocks allow 200 ms, and on failure the tick carries on to the next block.
    outputs.timeoutMs = 200;
    outputs.onFail = OnFail::Continue;
    outputs.fields = analogOutCounts(1, 0);
    addBlock(std::move(outputs));

    ReadBlock calibration;
    calibration.start = analog_out::kLockRegister;
    calibration.count = 1 + analog_out::kChannels;
    calibration.timeoutMs = 200;
    // The calibration read waits kLockPauseMs (30 ms) first; being silent and having no success
    // counter, its failures show only through onReply.
    calibration.pauseBeforeMs = analog_out::kLockPauseMs;
    calibration.onFail = OnFail::Continue;
    calibration.silent = true;
    calibration.successCounter.clear();
    calibration.fields = analogOutCounts(2, analog_out::kChannels + 1);
    calibration.onAccepted = [this](const BlockReply& r) {
        // Position 1 of the block is the lock register; its unsigned value goes to showLock, which
        // fills the lock box and sets the calibration buttons.
        showLock(static_cast<std::uint16_t>(
            decodeRegister(r.data, 1, RegisterForm::Unsigned)->magnitude));
    };
    calibration.onReply = [this](const BlockReply& r) {
        if (!r.accepted) {
            bumpCounter(QStringLiteral("LabERR1"));
        }
    };
    addBlock(std::move(calibration));
}

QGroupBox* AnalogOut10Panel::buildValues() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame4"), QString());
    auto* grid = new QGridLayout(frame);
    // Row i shows output i in box i and its calibration value in box kChannels + 1 + i; with ten
    // channels, row 3 shows boxes 3 and 14, and the lock sits below them in box kChannels.
    for (int i = 0; i < analog_out::kChannels; ++i) {
        grid->addWidget(widgets::caption(frame, analog_out_text::kOutputLabels[i]), i, 0,
                        Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::valueBox(i)), i, 1);
        grid->addWidget(widgets::caption(frame, analog_out_text::kCalibrationLabels[i]), i, 2,
                        Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::valueBox(analog_out::kChannels + 1 + i)),
                        i, 3);
    }
    grid->addWidget(widgets::caption(frame, analog_out_text::kLockLabel), analog_out::kChannels, 2,
                    Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, widgets::valueBox(analog_out::kChannels)),
                    analog_out::kChannels, 3);
    return frame;
}

QGroupBox* AnalogOut10Panel::buildCommands() {
    const AnalogOutCommand commands[] = {
        {"Comd2", analog_out_text::kWriteType, &AnalogOut10Panel::fileTypeWrite},
        {"Comd13", analog_out_text::kReadType, &AnalogOut10Panel::fileTypeRead},
        {"Comd3", analog_out_text::kWriteAllOutputs, &AnalogOut10Panel::fileAllOutputs},
        {"Command12", analog_out_text::kSingleOutput, &AnalogOut10Panel::setSingleOutput},
        {"Command7", analog_out_text::kWriteAllCalibration, &AnalogOut10Panel::fileAllCalibration},
        {"Command11", analog_out_text::kUnlock, &AnalogOut10Panel::askUnlock},
        {"Command4", analog_out_text::kManualCalibration, &AnalogOut10Panel::fileManualCalibration},
        {"Command5", analog_out_text::kAutomaticCalibration,
         &AnalogOut10Panel::startAutomaticCalibration},
    };

    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame6"), QString());
    auto* grid = new QGridLayout(frame);

    QStringList names;
    for (const analog_out::OutputType& type : analog_out::outputTypes()) {
        names << type.name;
    }
    QComboBox* types = widgets::combo(frame, analog_out::kTypeCombo, names);
    types->setEditable(false);
    types->setPlaceholderText(analog_out_text::kTypePlaceholder);
    // Index -1 shows the placeholder and leaves typeIndex() empty until a type is selected.
    types->setCurrentIndex(-1);
    grid->addWidget(types, 0, 0, 1, 2);

    QLineEdit* allOutputs =
        widgets::lineEdit(frame, analog_out::kAllOutputsBox, QStringLiteral("5000"));
    grid->addWidget(widgets::caption(frame, analog_out_text::kAllOutputsLabel), 1, 0);
    grid->addWidget(allOutputs, 1, 1);
    grid->addWidget(widgets::caption(frame, analog_out_text::kAllCalibrationLabel), 2, 0);
    grid->addWidget(
        widgets::lineEdit(frame, analog_out::kAllCalibrationBox, QStringLiteral("5000")), 2, 1);
    // Each edit of the all-outputs box is checked against the chosen type's maximum.
    connect(allOutputs, &QLineEdit::textChanged, this, &AnalogOut10Panel::checkAllOutputsValue);

    int i = 0;
    for (const AnalogOutCommand& command : commands) {
        QPushButton* button = widgets::button(frame, QLatin1String(command.name), command.caption);
        // Two buttons per row from row 3: button 0 goes to row 3, column 0, and button 5 to row 5,
        // column 1.
        grid->addWidget(button, 3 + i / 2, i % 2);
        connect(button, &QPushButton::clicked, this, command.action);
        ++i;
    }
    // (i + 1) / 2 rounds up, so the note goes on the row after the last button row even when the
    // count is odd; with eight buttons it is row 7.
    grid->addWidget(widgets::caption(frame, analog_out_text::kUnitNote), 3 + (i + 1) / 2, 0, 1, 2);

    // Buttons are looked up by name, so they can only be disabled after the loop creates them;
    // Command7 is both the all-calibration button and one of the buttons the lock opens.
    control(analog_out::kUnlockButton)->setEnabled(false);
    for (const QString& name : analog_out::kCalibrationButtons) {
        control(name)->setEnabled(false);
    }
    return frame;
}

// The window carries the mode pair of the other panels, but here the poll never stops.
QGroupBox* AnalogOut10Panel::buildModeOptions() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame1"), panel_text::kModeFrame);
    auto* column = new QVBoxLayout(frame);
    QRadioButton* read = widgets::option(frame, QStringLiteral("Option2"),
                                         panel_text::kRead + panel_text::kDebugWord);
    read->setChecked(true);
    column->addWidget(read);
    QRadioButton* debug = widgets::option(frame, QStringLiteral("Option1"),
                                          panel_text::kDebug + panel_text::kDebugWord);
    column->addWidget(debug);
    connect(debug, &QRadioButton::clicked, this, [this, read] {
        // The debug option is switched straight back to read before the user is told why.
        read->setChecked(true);
        sayWhyNot(analog_out_text::kPollNeverStops);
    });
    return frame;
}

void AnalogOut10Panel::beforeTick() {
    // Only the output boxes are emptied before each tick, so a failed output read leaves them
    // blank rather than stale; the lock and calibration boxes keep their last values.
    for (int i = 0; i < analog_out::kChannels; ++i) {
        setTextOf(widgets::valueBox(i), QString());
    }
}

// The calibration buttons follow the lock register on every read, as long as the technician
// has been let at the calibration button.
void AnalogOut10Panel::showLock(std::uint16_t lock) {
    setTextOf(widgets::valueBox(analog_out::kChannels), analog_out::lockText(lock));
    // The lock must read the unlock value and the unlock button must be enabled; when either stops
    // holding, the next read disables the buttons again.
    const bool open = lock == m_unlockValue && control(analog_out::kUnlockButton)->isEnabled();
    for (const QString& name : analog_out::kCalibrationButtons) {
        control(name)->setEnabled(open);
    }
}

std::optional<int> AnalogOut10Panel::typeIndex() const {
    const int index = control<QComboBox>(analog_out::kTypeCombo)->currentIndex();
    // Index -1, meaning nothing is selected, becomes an empty optional.
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

void AnalogOut10Panel::selectType(int index) {
    control<QComboBox>(analog_out::kTypeCombo)->setCurrentIndex(index);
    // Selecting a type overwrites whatever was typed in the all-outputs box with that type's
    // default.
    m_defaultValue = analog_out::outputType(index).defaultValue;
    setTextOf(analog_out::kAllOutputsBox, QString::number(m_defaultValue));
}

void AnalogOut10Panel::checkAllOutputsValue() {
    const auto index = typeIndex();
    // With no type chosen there is no maximum, so any value is left as it is.
    if (!index) {
        return;
    }
    const analog_out::OutputType& type = analog_out::outputType(*index);
    // A value over the type's maximum is announced and replaced by the type's putBack value.
    if (numberIn(analog_out::kAllOutputsBox) > type.maximum) {
        Prompter::instance().inform(type.overflowMessage, analog_out_text::kOverflowTitle);
        setTextOf(analog_out::kAllOutputsBox, QString::number(type.putBack));
    }
}
