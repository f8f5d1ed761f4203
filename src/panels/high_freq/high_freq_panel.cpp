/*
 * Builds the high-frequency panel: its mode and port-toggle definition, the read blocks polled
 * each tick, the calibration buttons, and a page of value boxes, settings and channel buttons.
 * Each value box is a numbered element shared between a field in addBlocks and a labelled box in
 * buildValues, so the two tables must agree on element numbers. Settings changes and calibrations
 * run as write commands, and a settings write then selects the read option Option2.
 */
#include "panels/high_freq/high_freq_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/field_maps.h"
#include "panels/framework/window/channel_panel.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/high_freq/high_freq_calibration.h"
#include "panels/high_freq/high_freq_settings.h"
#include "panels/high_freq/high_freq_texts.h"
#include "workbench/prompter.h"

const QString HighFreqPanel::kTitle = high_freq_text::kTitle;

namespace {

const QString kHighFreqRangeBox = QStringLiteral("Text1");
const QString kHighFreqReadOption = QStringLiteral("Option2");
// These are the controls debug mode (Option1) lists: the seven calibration buttons, FraOrder and
// the port toggle Command5.
const QStringList kHighFreqCalibrationSet = {
    QStringLiteral("comi"),          QStringLiteral("Comv"),     QStringLiteral("comzbzj"),
    QStringLiteral("Command10"),     QStringLiteral("Comfzjz"),  QStringLiteral("Command7"),
    QStringLiteral("ComPhaseAngle"), QStringLiteral("FraOrder"), QStringLiteral("Command5")};

// One quantity of the eight channels: its first box, label and frame.
struct HighFreqQuantity {
    // This is channel 1's element; channel k uses firstElement + k - 1.
    int firstElement;
    QString label; // with the channel number
    QString frameTitle;
};

// The first elements are multiples of eight from 0 to 72, matching the elements addBlocks gives
// each quantity. The AC entry's frame has an empty title.
const HighFreqQuantity kHighFreqQuantities[] = {
    {0, QStringLiteral("%1路:"), QStringLiteral("通道值")},
    {72, QStringLiteral("峰值%1:"), QStringLiteral("峰值")},
    {24, QStringLiteral("峰峰%1:"), QStringLiteral("峰峰值")},
    {64, QStringLiteral("有效值%1:"), QStringLiteral("FFT计算滤波")},
    {48, QStringLiteral("直流%1:"), QStringLiteral("直流交流")},
    {56, QStringLiteral("交流%1:"), QString()},
    {8, QStringLiteral("频率%1:"), QStringLiteral("频率")},
    {32, QStringLiteral("周期%1:"), QStringLiteral("周期")},
    {16, QStringLiteral("脉宽%1:"), QStringLiteral("脉宽")},
    {40, QStringLiteral("占空比%1:"), QStringLiteral("占空比")},
};

// The frequencies in the resolution Combo4 shows, the periods in the unit Combo3 shows.
const QList<fieldmap::ScaleChoice> kHighFreqResolutions = {
    {QStringLiteral("0=0.01Hz"), Scale::divideBy(100)},
    {QStringLiteral("1=0.1Hz"), Scale::divideBy(10)},
    {QStringLiteral("2=1Hz"), Scale::unscaled()},
    {QStringLiteral("3=10Hz"), Scale::multiplyBy(10)}};
const QList<fieldmap::ScaleChoice> kHighFreqPeriodUnits = {
    {QStringLiteral("0=0.1us"), Scale::divideBy(10)},
    {QStringLiteral("1=1us"), Scale::unscaled()},
    {QStringLiteral("2=10us"), Scale::multiplyBy(10)}};

PanelDefinition highFreqDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("HighFreqPanel");
    d.title = HighFreqPanel::kTitle;
    d.commandBox = true;
    d.portToggle = QStringLiteral("Command5");
    d.portToggleStyle = PortToggleStyle::GateReading;
    d.voltageRangeBox = kHighFreqRangeBox;
    // Command5 is in the settings set as well as the calibration set, so the port toggle is listed
    // in both writing modes.
    QStringList settingsSet = {QStringLiteral("Command5")};
    for (const high_freq::Setting& s : high_freq::settings()) {
        settingsSet << s.button;
    }
    // One mode at a time: either read option leaves debug and settings alike.
    d.modes = {{kHighFreqReadOption, high_freq_text::kReadDebug, true, {}},
               {QStringLiteral("Option1"), high_freq_text::kDebug, false, kHighFreqCalibrationSet},
               {QStringLiteral("Option3"), high_freq_text::kSettings, false, settingsSet},
               {QStringLiteral("Option4"), high_freq_text::kReadSettings, true, {}}};
    return d;
}

ReadBlock highFreqBlock(std::uint16_t start, std::uint16_t count, int timeoutMs) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = timeoutMs;
    b.onFail = OnFail::Continue;
    b.pauseBeforeMs = 50;
    return b;
}

// A value scaled by the range box Text1.
Field highFreqRanged(int reg, int element, RegisterForm form = RegisterForm::MagnitudeOnly,
                     DisplayForm display = DisplayForm::Plain) {
    return ChannelPanel::channelField(reg, element, kHighFreqRangeBox, form, display);
}

// A value in the unit the entry of a setting's combo chooses.
Field highFreqComboScaled(const PanelWindow* panel, int reg, int element, Quantity quantity,
                          const QString& combo, const QList<fieldmap::ScaleChoice>& choices) {
    Field f;
    f.reg = reg;
    f.box = widgets::valueBox(element);
    f.quantity = quantity;
    // The scale is chosen by the entry the named combo shows, from the pairs in `choices`.
    f.shown = fieldmap::comboScale(panel, combo, choices);
    return f;
}

Field highFreqFixed(int reg, int element, Quantity quantity, Scale scale,
                    RegisterForm form = RegisterForm::MagnitudeOnly,
                    DisplayForm display = DisplayForm::Plain) {
    Field f;
    f.reg = reg;
    f.form = form;
    f.scale = scale;
    f.display = display;
    f.box = widgets::valueBox(element);
    f.quantity = quantity;
    return f;
}

} // namespace

HighFreqPanel::HighFreqPanel(Workbench& bench) : PanelWindow(bench, highFreqDefinition()) {
    // Blocks and calibration buttons are added before the page is laid out, and open comes last,
    // after every control exists.
    addBlocks();
    addCalibration();

    auto* top = new QHBoxLayout;
    top->addWidget(modeFrame());
    top->addWidget(clockFrame());
    top->addWidget(counterFrame());
    top->addWidget(buildRangeFrame(), 1);

    std::vector<ChannelButton> channels;
    for (int k = 1; k <= 12; ++k) {
        channels.push_back({QStringLiteral("ComV%1").arg(k), QStringLiteral("V%1").arg(k),
                            QString::number(k <= kChannels ? k : 2 * k)});
    }
    for (int k = 1; k <= 12; ++k) {
        channels.push_back({QStringLiteral("ComI%1").arg(k), QStringLiteral("I%1").arg(k),
                            QString::number(2 * k - 1)});
    }
    auto* controls = new QHBoxLayout;
    controls->addWidget(buildSettings());
    controls->addWidget(channelSelector(channels, 6));
    controls->addStretch(1);

    // The debug box under the settings rather than beside them: side by side they are wider
    // than a laptop screen.
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(buildValues());
    page->addLayout(controls);
    page->addWidget(debugFrame());
    open();
}

// Four settings, the main block, duty cycles, pulse widths, DC and AC parts, RMS values and the
// last two settings; channel k's fields stay together in each block.
void HighFreqPanel::addBlocks() {
    ReadBlock unit = high_freq::settingRead(0x00EA);
    // The first block of the tick goes out with no pause before it.
    unit.pauseBeforeMs = 0;
    addBlock(unit);
    addBlock(high_freq::settingRead(0x00ED));
    addBlock(high_freq::settingRead(0x00EB));
    addBlock(high_freq::settingRead(0x00EF));

    ReadBlock main = highFreqBlock(0x0000, 56, 3000);
    ReadBlock duty = highFreqBlock(0x0040, 8, 3000);
    ReadBlock pulse = highFreqBlock(0x0068, 16, 3000);
    ReadBlock parts = highFreqBlock(0x0110, 16, 2000);
    ReadBlock rms = highFreqBlock(0x0108, 8, 2000);
    // Registers count from 1 within each block. For channel 3 the main block reads registers 3,
    // 11, 27, 43 and 51 into elements 2, 74, 10, 26 and 34. The last register, 48 + k, must stay
    // within the count of 56.
    for (int k = 1; k <= kChannels; ++k) {
        main.fields.push_back(highFreqRanged(k, k - 1, RegisterForm::TwosComplement,
                                             DisplayForm::SignedFixed)); // instantaneous
        main.fields.push_back(highFreqRanged(8 + k, 71 + k));            // peak
        main.fields.push_back(highFreqComboScaled(this, 24 + k, 7 + k, Quantity::Frequency,
                                                  QStringLiteral("Combo4"), kHighFreqResolutions));
        main.fields.push_back(highFreqRanged(40 + k, 23 + k)); // peak-to-peak
        main.fields.push_back(highFreqComboScaled(this, 48 + k, 31 + k, Quantity::Time,
                                                  QStringLiteral("Combo3"), kHighFreqPeriodUnits));
        duty.fields.push_back(highFreqFixed(k, 39 + k, Quantity::Percent, Scale::divideBy(100)));
        // Pulse widths sit two registers apart, starting at 2k - 1, so channel 8's starts at 15 of
        // the block's 16. They are read as RegisterForm::Magnitude31.
        pulse.fields.push_back(highFreqFixed(2 * k - 1, 15 + k, Quantity::Time, Scale::divideBy(10),
                                             RegisterForm::Magnitude31, DisplayForm::Fixed));
        // DC takes registers 1 to kChannels of its block, and AC the next kChannels.
        parts.fields.push_back(highFreqRanged(k, 47 + k));     // DC
        parts.fields.push_back(highFreqRanged(8 + k, 55 + k)); // AC
        rms.fields.push_back(highFreqRanged(k, 63 + k));
    }
    for (ReadBlock* b : {&main, &duty, &pulse, &parts, &rms}) {
        addBlock(*b);
    }
    addBlock(high_freq::settingRead(0x00E8));
    addBlock(high_freq::settingRead(0x00E9));
}

QWidget* HighFreqPanel::buildValues() {
    auto* values = new QWidget(this);
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    for (const HighFreqQuantity& q : kHighFreqQuantities) {
        std::vector<widgets::LabelledBox> boxes;
        for (int k = 1; k <= kChannels; ++k) {
            boxes.push_back({widgets::valueBox(q.firstElement + k - 1), q.label.arg(k), QString()});
        }
        // The ten frames go in rows of five: at 6, the frequencies, lands in row 1, column 1.
        grid->addWidget(widgets::boxGrid(values, QStringLiteral("FraValues%1").arg(at),
                                         q.frameTitle, boxes, kChannels),
                        at / 5, at % 5);
        ++at;
    }
    return values;
}

QGroupBox* HighFreqPanel::buildRangeFrame() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraRange"), QString());
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, high_freq_text::kRangeLabel), 0, 0);
    // Text1 starts at 250; every field built by highFreqRanged names this box as its range.
    grid->addWidget(widgets::lineEdit(frame, kHighFreqRangeBox, QStringLiteral("250")), 0, 1);
    grid->addWidget(widgets::caption(frame, high_freq_text::kRangeUnit), 0, 2);
    QLabel* note = widgets::caption(frame, high_freq_text::kRangeNote);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 3);
    return frame;
}

QGroupBox* HighFreqPanel::buildSettings() {
    QGroupBox* frame =
        widgets::frame(this, QStringLiteral("FraSettings"), high_freq_text::kSettingsFrame);
    auto* grid = new QGridLayout(frame);
    int row = 0;
    for (const high_freq::Setting& s : high_freq::settings()) {
        grid->addWidget(widgets::caption(frame, s.label), row, 0);
        QComboBox* combo = widgets::combo(frame, s.combo, s.entries);
        combo->setCurrentText(s.initialText);
        grid->addWidget(combo, row, 1);
        QPushButton* change = widgets::button(frame, s.button, high_freq_text::kWrite);
        // The lambda holds a reference to the setting, so the list settings() returns must outlive
        // the button.
        connect(change, &QPushButton::clicked, this, [this, &s] { changeSetting(s); });
        grid->addWidget(change, row, 2);
        ++row;
    }
    return frame;
}

// The code of the entry the combo shows goes out; a text that is no entry sends nothing.
void HighFreqPanel::changeSetting(const high_freq::Setting& setting) {
    const auto code = fieldmap::entryCode(textOf(setting.combo), setting.entries);
    if (!code) {
        Prompter::instance().inform(high_freq_text::kNoEntry, panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    // The callback ignores the exchange result and always selects Option2.
    commands::run(*this, high_freq::settingWrite(setting, *code),
                  [this](const ExchangeResult&) { selectMode(kHighFreqReadOption); });
}

void HighFreqPanel::addCalibration() {
    QGridLayout* grid = debugGrid();
    int at = 0;
    for (const WriteCommand& c : high_freq::calibrationCommands()) {
        // Buttons go four to a row from row 3, under the debug frame's fixed rows: the seventh
        // command, at 6, lands in row 4, column 2.
        grid->addWidget(commands::button(*this, debugFrame(), c), 3 + at / 4, at % 4);
        ++at;
    }
}
