/*
 * Builds the 32-channel DC panel: value boxes with four group coefficients, a reading choice, the
 * settings and sample-rate frames, the calibrations with their channel selector, and the read
 * blocks. The checked reading's id chooses both the start of the 32-register read and how
 * channelText scales each value. The constructor order matters: the coefficient edits must exist
 * before fillRanges writes them, and hideForModel runs only once every named control has been
 * built. After each setting write, afterSetting unchecks the duty option and returns the panel to
 * the reading mode.
 */
#include "panels/dc/dc32_panel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panels/dc/dc32_calibrations.h"
#include "panels/dc/dc32_settings.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

const QString Dc32Panel::kTitle = QStringLiteral("QX-73938/73933/73939 32路直流产品测试－Korvel");

namespace {

constexpr int kDc32Channels = 32;
constexpr int kDc32Group = 8;
// Indexed by group: Text1 scales channels 1-8, Text2 scales 9-16, Text8 scales 17-24 and Text9
// scales 25-32.
const QString kDc32Coefficients[] = {QStringLiteral("Text1"), QStringLiteral("Text2"),
                                     QStringLiteral("Text8"), QStringLiteral("Text9")};
const QString kDc32Read = QStringLiteral("Option2");
const QString kDc32DutyOption = QStringLiteral("Option3");

// The reading options in the order of their ids, with the block start each reads.
struct Dc32Reading {
    const char* option;
    const char* caption;
    std::uint16_t start;
};
// The values double as indices into kDc32Readings and as the button-group ids, so both lists must
// keep this order.
enum Dc32ReadingId { kRms, kAverage, kDuty, kFrequency, kPulseWidth };
constexpr Dc32Reading kDc32Readings[] = {
    {"OptReadRms", "有效值读取", 0x0100}, {"OptReadPjz", "平均值读取", 0x0120},
    {"Option3", "占空比读取", 0x0140},    {"Option6", "频率读取", 0x0060},
    {"Option5", "脉宽读取", 0x0080},
};

// The models without the duty-cycle, frequency and pulse-width measurement, and what they hide.
const QStringList kDc32RmsOnlyModels = {QStringLiteral("739388"), QStringLiteral("739338"),
                                        QStringLiteral("739398")};
// These controls are only hidden, never disabled; they still exist, and the read blocks keep
// filling them.
constexpr const char* kDc32RmsOnlyHidden[] = {
    "Option3", "Option5", "Option6", "Command4", "Command7", "Command13", "Command15",
    "Combo1",  "Combo2",  "Combo3",  "Combo5",   "LabHz",    "LabUs"};

// Command5 is also the port toggle, so it appears in both the debug and the settings modes.
const QStringList kDc32CalibrationControls = {
    QStringLiteral("Comv"),      QStringLiteral("comvi"),       QStringLiteral("Comjl"),
    QStringLiteral("comzbzj"),   QStringLiteral("Command10"),   QStringLiteral("Com8rms"),
    QStringLiteral("Com16rms"),  QStringLiteral("Com24rms"),    QStringLiteral("Com32rms"),
    QStringLiteral("Com8pjz"),   QStringLiteral("Com16pjz"),    QStringLiteral("Com24pjz"),
    QStringLiteral("Com32pjz"),  QStringLiteral("ComOneRange"), QStringLiteral("ComOnepjz"),
    QStringLiteral("ComOneRms"), QStringLiteral("FraOrder"),    QStringLiteral("Command5")};
const QStringList kDc32SettingControls = {QStringLiteral("Command4"), QStringLiteral("Command7"),
                                          QStringLiteral("Command13"), QStringLiteral("Command15"),
                                          QStringLiteral("Command5")};

PanelDefinition dc32Definition() {
    PanelDefinition d;
    d.name = QStringLiteral("Dc32Panel");
    d.title = Dc32Panel::kTitle;
    d.commandBox = true;
    // Option2 is the only mode with the true flag, and afterSetting returns the panel to it by
    // name.
    d.modes = {
        {kDc32Read, QStringLiteral("开始读数,停止调试"), true, {}},
        {QStringLiteral("Option1"), QStringLiteral("停止读数,开始调试"), false,
         kDc32CalibrationControls},
        {QStringLiteral("Option7"), QStringLiteral("停止读数再修改"), false, kDc32SettingControls},
    };
    d.portToggle = QStringLiteral("Command5");
    d.portToggleStyle = PortToggleStyle::GateReading;
    return d;
}

} // namespace

// fillRanges must follow addValues, whose copy handler it relies on, and hideForModel must follow
// every frame so that the names it hides resolve.
Dc32Panel::Dc32Panel(Workbench& bench) : DcPanel(bench, dc32Definition()) {
    addValues();
    addReadingChoice();
    inputs()->addWidget(dc32_settings::settingsFrame(*this, [this] { afterSetting(); }));
    inputs()->addWidget(dc32_settings::sampleRateFrame(*this));
    addCalibrations();
    addBlocks();
    fillRanges();
    hideForModel();
    open();
}

void Dc32Panel::addValues() {
    addValueFrames({{"Frame4", "32路测量值", 0, kDc32Channels, kDc32Group}});
    QHBoxLayout* row = addInputRow({});
    // Each caption and edit is inserted before the row's last item, which keeps that item at the
    // end; group 0 reads "1-8路系数:" with a default of 250.
    for (int g = 0; g < kDc32Channels / kDc32Group; ++g) {
        row->insertWidget(
            row->count() - 1,
            widgets::caption(
                this,
                QStringLiteral("%1-%2路系数:").arg(g * kDc32Group + 1).arg((g + 1) * kDc32Group)));
        row->insertWidget(row->count() - 1,
                          widgets::lineEdit(this, kDc32Coefficients[g], QStringLiteral("250")));
    }
    // The first group's coefficient is copied to the others as it is typed.
    connect(control<QLineEdit>(kDc32Coefficients[0]), &QLineEdit::textChanged, this,
            [this](const QString& text) {
                // Only edits to Text1 propagate: typing in Text2, Text8 or Text9 changes that
                // group alone until Text1 changes again.
                for (int other = 1; other < kDc32Channels / kDc32Group; ++other) {
                    setTextOf(kDc32Coefficients[other], text);
                }
            });
    inputs()->addWidget(
        widgets::caption(this, QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)")));
}

void Dc32Panel::fillRanges() {
    // Text1 first: its copy reaches every group, then the last two take the current range.
    const AppState& state = *bench().state;
    setTextOf(kDc32Coefficients[0], QString::number(state.VoltageRange));
    setTextOf(kDc32Coefficients[2], QString::number(state.CurrentRange));
    // With VoltageRange 250 and CurrentRange 20, the boxes end as 250, 250, 20, 20; writing Text1
    // last would overwrite all four with 250.
    setTextOf(kDc32Coefficients[3], QString::number(state.CurrentRange));
}

void Dc32Panel::addReadingChoice() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame5"), QStringLiteral("读取选择"));
    auto* grid = new QGridLayout(frame);
    m_readings = new QButtonGroup(this);
    for (int id = 0; id < static_cast<int>(std::size(kDc32Readings)); ++id) {
        QRadioButton* option = widgets::option(frame, QLatin1String(kDc32Readings[id].option),
                                               QString::fromUtf8(kDc32Readings[id].caption));
        // The id equals the index into kDc32Readings, so checkedId can index that table directly.
        m_readings->addButton(option, id);
        grid->addWidget(option, id, 0);
    }
    grid->addWidget(widgets::label(frame, QStringLiteral("LabHz"), QStringLiteral("Hz")),
                    kFrequency, 1);
    grid->addWidget(widgets::label(frame, QStringLiteral("LabUs"), QStringLiteral("us")),
                    kPulseWidth, 1);
    // The panel starts with RMS checked, so reading() is 0, not -1, until afterSetting clears the
    // duty option.
    m_readings->button(kRms)->setChecked(true);
    side()->addWidget(frame);
    side()->addWidget(autoCheckBox(this));
}

int Dc32Panel::reading() const {
    return m_readings->checkedId();
}

void Dc32Panel::afterSetting() {
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // briefly; afterwards no option is checked and reading() returns -1.
    if (auto* duty = control<QRadioButton>(kDc32DutyOption); duty && duty->isChecked()) {
        m_readings->setExclusive(false);
        duty->setChecked(false);
        m_readings->setExclusive(true);
    }
    selectMode(kDc32Read);
}

void Dc32Panel::addCalibrations() {
    for (const WriteCommand& c : dc32_calibrations::commands()) {
        addCommand(commands::button(*this, debugFrame(), c));
    }
    side()->addWidget(channelSelector(dc32_calibrations::channelButtons(), kDc32Group));
    setTextOf(QStringLiteral("checkoutsendtxt"), QStringLiteral("1"));
}

// Every channel is drawn from the same raw magnitude, and the checked reading decides the meaning;
// duty, frequency and pulse width ignore the top bit through the 0x7FFF mask.
std::optional<QString> Dc32Panel::channelText(const RegisterValue& raw, int channel) const {
    const auto counts = static_cast<int>(raw.magnitude);
    const int magnitude = counts & 0x7FFF;
    switch (reading()) {
    case kRms:
    case kAverage: {
        const bool negative = counts >= 0x8000;
        // The value is taken as 16-bit two's complement: 0xFFF6 gives a size of 10, and with k =
        // 250 it shows as the negative of 10 × 250 / 10000 = 0.25.
        const int size = negative ? 0x10000 - counts : counts;
        // The group index is (channel − 1) / 8, so channel 9 uses Text2 and channel 32 uses Text9.
        const double k = numberIn(kDc32Coefficients[(channel - 1) / kDc32Group]);
        return numfmt::signedFixed(negative, size * k / 10000);
    }
    case kDuty:
        // A magnitude of 0x8064 is masked to 100 and shows as 1.
        return numfmt::general(magnitude / 100.0);
    case kFrequency: {
        const double resolution = numberIn(QStringLiteral("Combo2"));
        // A resolution of zero or unreadable text would divide by zero, so the value is left
        // unshown; for example, 500 counts at resolution 0.1 show 5000.
        if (resolution == 0) {
            return std::nullopt;
        }
        return numfmt::general(magnitude / resolution);
    }
    case kPulseWidth:
        return numfmt::general(magnitude * numberIn(QStringLiteral("Combo1")));
    default:
        // Reached when no reading is checked (-1), and nothing is shown.
        return std::nullopt;
    }
}

void Dc32Panel::addBlocks() {
    ReadBlock values;
    values.count = kDc32Channels;
    values.timeoutMs = 3000;
    // Evaluated at read time, so the read follows the option checked at that moment; with none
    // checked it starts at 0.
    values.startFrom = [this] {
        const int id = reading();
        return id < 0 ? std::uint16_t{0} : kDc32Readings[id].start;
    };
    // Counted here: with no quantity chosen nothing is shown or counted.
    values.silent = true;
    values.successCounter.clear();
    values.onReply = [this](const BlockReply& r) {
        if (reading() >= 0) {
            bumpCounter(r.accepted ? QStringLiteral("LabTX") : QStringLiteral("LabErr"));
        }
    };
    for (int ch = 1; ch <= kDc32Channels; ++ch) {
        Field f;
        f.reg = ch;
        f.form = RegisterForm::Unsigned;
        // The value boxes are zero-based, while the channels run from 1 to 32.
        f.box = widgets::valueBox(ch - 1);
        f.shown = [this, ch](const RegisterValue& v) { return channelText(v, ch); };
        values.fields.push_back(f);
    }
    // The channels are scaled by their group's coefficient, the frequency by the resolution and
    // the pulse width by its unit.
    values.inputs = {kDc32Coefficients[0], kDc32Coefficients[1],     kDc32Coefficients[2],
                     kDc32Coefficients[3], QStringLiteral("Combo1"), QStringLiteral("Combo2")};
    addBlock(values);
    // The setting, zero-mask and AD status blocks are added after the value read, in the order
    // dc32_settings::reads returns them.
    for (ReadBlock& block : dc32_settings::reads(*this)) {
        addBlock(std::move(block));
    }
}

void Dc32Panel::hideForModel() {
    // The model is checked only once, at construction, against the three RMS-only models.
    if (!kDc32RmsOnlyModels.contains(bench().state->CurrentModel)) {
        return;
    }
    for (const char* name : kDc32RmsOnlyHidden) {
        control(QLatin1String(name))->hide();
    }
}
