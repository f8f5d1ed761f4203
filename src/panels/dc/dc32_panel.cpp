#include "panels/dc/dc32_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/standard_requests.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

const QString Dc32Panel::kTitle = QStringLiteral("QX-73938/73933/73939 32路直流产品测试－Korvel");

namespace {

constexpr int kChannels = 32;
constexpr int kGroup = 8;
const QString kCoefficients[] = {QStringLiteral("Text1"), QStringLiteral("Text2"),
                                 QStringLiteral("Text8"), QStringLiteral("Text9")};
const QString kCommandBox = QStringLiteral("checkoutsendtxt");
const QString kStatus = QStringLiteral("Label4");
const QString kZeroMask = QStringLiteral("Text7");
const QString kSampleRateRequest = QStringLiteral("sampleRateWrite");
const QString kSampleRateRead = QStringLiteral("sampleRateRead");
const QString kPollError2 = QStringLiteral("Error! 通讯错误2 ");
const QString kNotCalibrated = QStringLiteral("校准不成功");
constexpr std::uint16_t kSampleRateRegister = 0x00EF;
constexpr std::uint16_t kAdStatusRegister = 0x00FF;
constexpr int kSettingTimeoutMs = 500;

const QString kRead = QStringLiteral("Option2");
const QString kDebug = QStringLiteral("Option1");
const QString kModify = QStringLiteral("Option7");
const QString kDutyOption = QStringLiteral("Option3");

// The reading options in the order of their ids, with the block start each reads.
struct Reading {
    const char* option;
    const char* caption;
    std::uint16_t start;
};
enum ReadingId { kRms, kAverage, kDuty, kFrequency, kPulseWidth };
constexpr Reading kReadings[] = {
    {"OptReadRms", "有效值读取", 0x0100}, {"OptReadPjz", "平均值读取", 0x0120},
    {"Option3", "占空比读取", 0x0140},    {"Option6", "频率读取", 0x0060},
    {"Option5", "脉宽读取", 0x0080},
};

// A setting register with the combo box that shows its code and the button that writes it.
struct Setting {
    std::uint16_t reg;
    const char* label;
    const char* combo;
    QStringList entries; // by code
    const char* button;
    const char* caption;
};

const std::vector<Setting>& settings() {
    static const std::vector<Setting> list = {
        {0x00E9,
         "响应时间:",
         "Combo3",
         {QStringLiteral("正常时间"), QStringLiteral("时间减半"), QStringLiteral("四分之一时间")},
         "Command13",
         "响应时间设置"},
        {0x00EA,
         "脉宽值周期单位:",
         "Combo1",
         {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")},
         "Command4",
         "脉宽值周期单位修改"},
        {0x00EB,
         "频率分辨率:",
         "Combo2",
         {QStringLiteral("0.01"), QStringLiteral("0.1"), QStringLiteral("1")},
         "Command7",
         "频率分辨率设置"},
        {0x00ED,
         "滤波器:",
         "Combo5",
         {QStringLiteral("不滤波"), QStringLiteral("5Hz高通滤波"), QStringLiteral("10Hz高通滤波")},
         "Command15",
         "滤波器设置"},
    };
    return list;
}

const QStringList kSampleRates = {QStringLiteral("1ksps"),  QStringLiteral("2ksps"),
                                  QStringLiteral("4ksps"),  QStringLiteral("5ksps"),
                                  QStringLiteral("10ksps"), QStringLiteral("20ksps"),
                                  QStringLiteral("40ksps")};

QString sampleRateOption(int code) {
    return widgets::indexed(QStringLiteral("Option4"), code);
}

// The models without the duty-cycle, frequency and pulse-width measurement.
const QStringList kRmsOnlyModels = {QStringLiteral("739388"), QStringLiteral("739338"),
                                    QStringLiteral("739398")};

const QStringList kCalibrationControls = {
    QStringLiteral("Comv"),      QStringLiteral("comvi"),       QStringLiteral("Comjl"),
    QStringLiteral("comzbzj"),   QStringLiteral("Command10"),   QStringLiteral("Com8rms"),
    QStringLiteral("Com16rms"),  QStringLiteral("Com24rms"),    QStringLiteral("Com32rms"),
    QStringLiteral("Com8pjz"),   QStringLiteral("Com16pjz"),    QStringLiteral("Com24pjz"),
    QStringLiteral("Com32pjz"),  QStringLiteral("ComOneRange"), QStringLiteral("ComOnepjz"),
    QStringLiteral("ComOneRms"), QStringLiteral("FraOrder"),    QStringLiteral("Command5")};
const QStringList kSettingControls = {QStringLiteral("Command4"), QStringLiteral("Command7"),
                                      QStringLiteral("Command13"), QStringLiteral("Command15"),
                                      QStringLiteral("Command5")};

PanelDefinition panelDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("Dc32Panel");
    d.title = Dc32Panel::kTitle;
    d.commandBox = true;
    d.modes = {
        {kRead, QStringLiteral("开始读数,停止调试"), true, {}},
        {kDebug, QStringLiteral("停止读数,开始调试"), false, kCalibrationControls},
        {kModify, QStringLiteral("停止读数再修改"), false, kSettingControls},
    };
    d.portToggle = QStringLiteral("Command5");
    d.portToggleStyle = PortToggleStyle::GateReading;
    return d;
}

// A calibration frame [CE kind target guard pair]; the reply's first eight bytes are appended.
WriteCommand calibration(const QString& button, const QString& caption, std::uint8_t kind,
                         CommandValue target, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::Vendor;
    c.values = {CommandValue::fixed(kind), std::move(target), CommandValue::guardFirst(),
                CommandValue::guardSecond()};
    c.timeoutMs = timeoutMs;
    c.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

WriteCommand zero(const char* button, const char* caption, std::uint8_t target, int timeoutMs,
                  const QString& label = {}) {
    WriteCommand c = calibration(QLatin1String(button), QString::fromUtf8(caption), 0x30,
                                 CommandValue::fixed(target), timeoutMs);
    c.lead = EchoLead::Address;
    c.echoText = label;
    return c;
}

WriteCommand allRated(const char* button, const char* caption, std::uint8_t kind, int timeoutMs,
                      const QString& label) {
    WriteCommand c = calibration(QLatin1String(button), QString::fromUtf8(caption), kind,
                                 CommandValue::fixed(0x1A), timeoutMs);
    c.confirm = panel_text::kConfirmRated;
    c.lead = EchoLead::Address;
    c.echoText = label;
    c.dump.countMode = CountMode::Add;
    c.emptyReply = kNotCalibrated;
    return c;
}

// One channel or one group of eight, without an echo line.
WriteCommand targeted(const QString& button, const QString& caption, std::uint8_t kind,
                      CommandValue target) {
    WriteCommand c = calibration(button, caption, kind, std::move(target), 1000);
    c.emptyReply = kNotCalibrated;
    return c;
}

} // namespace

Dc32Panel::Dc32Panel(Workbench& bench) : DcPanel(bench, panelDefinition()) {
    addValues();
    addReadingChoice();
    addSettings();
    addSampleRate();
    addCalibrations();
    addBlocks();
    fillRanges();
    hideForModel();
    open();
}

void Dc32Panel::addValues() {
    addValueFrame(QStringLiteral("Frame4"), QStringLiteral("32路测量值"),
                  channelBoxes(QStringLiteral("Text3"), 0, kChannels), kGroup);
    auto* row = new QHBoxLayout;
    for (int g = 0; g < kChannels / kGroup; ++g) {
        row->addWidget(widgets::caption(
            this, QStringLiteral("%1-%2路系数:").arg(g * kGroup + 1).arg((g + 1) * kGroup)));
        QLineEdit* box = widgets::lineEdit(this, kCoefficients[g], QStringLiteral("250"));
        connect(box, &QLineEdit::textChanged, this, [this, g](const QString& text) {
            if (g == 0) {
                for (int other = 1; other < kChannels / kGroup; ++other) {
                    setTextOf(kCoefficients[other], text);
                }
            }
        });
        row->addWidget(box);
    }
    row->addStretch(1);
    inputs()->addLayout(row);
    inputs()->addWidget(
        widgets::caption(this, QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)")));
}

void Dc32Panel::fillRanges() {
    // Text1 first: its copy reaches every group, then the last two take the current range.
    const AppState& state = *bench().state;
    setTextOf(kCoefficients[0], QString::number(state.VoltageRange));
    setTextOf(kCoefficients[2], QString::number(state.CurrentRange));
    setTextOf(kCoefficients[3], QString::number(state.CurrentRange));
}

void Dc32Panel::addReadingChoice() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame5"), QStringLiteral("读取选择"));
    auto* grid = new QGridLayout(frame);
    m_readings = new QButtonGroup(this);
    for (int id = 0; id < static_cast<int>(std::size(kReadings)); ++id) {
        QRadioButton* option = widgets::option(frame, QLatin1String(kReadings[id].option),
                                               QString::fromUtf8(kReadings[id].caption));
        m_readings->addButton(option, id);
        grid->addWidget(option, id, 0);
    }
    grid->addWidget(widgets::label(frame, QStringLiteral("LabHz"), QStringLiteral("Hz")),
                    kFrequency, 1);
    grid->addWidget(widgets::label(frame, QStringLiteral("LabUs"), QStringLiteral("us")),
                    kPulseWidth, 1);
    m_readings->button(kRms)->setChecked(true);
    side()->addWidget(frame);
    side()->addWidget(autoCheckBox(this));
}

int Dc32Panel::reading() const {
    return m_readings->checkedId();
}

void Dc32Panel::addSettings() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame6"), QStringLiteral("参数设置"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    for (const Setting& s : settings()) {
        grid->addWidget(widgets::caption(frame, QString::fromUtf8(s.label)), row, 0);
        grid->addWidget(widgets::combo(frame, QLatin1String(s.combo), s.entries), row, 1);
        QPushButton* write =
            widgets::button(frame, QLatin1String(s.button), QString::fromUtf8(s.caption));
        connect(write, &QPushButton::clicked, this,
                [this, &s] { writeSetting(s.reg, QLatin1String(s.combo), s.entries); });
        grid->addWidget(write, row, 2);
        ++row;
    }
    grid->addWidget(widgets::caption(frame, QStringLiteral("零点屏蔽:")), row, 0);
    grid->addWidget(widgets::lineEdit(frame, kZeroMask, QStringLiteral("0")), row, 1);
    WriteCommand mask;
    mask.button = QStringLiteral("Command16");
    mask.caption = QStringLiteral("确认");
    mask.reg = 0x00EE;
    mask.values = {CommandValue::word(kZeroMask, QStringLiteral("零点屏蔽值"), 0, 100)};
    mask.timeoutMs = kSettingTimeoutMs;
    mask.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    QPushButton* confirm = widgets::button(frame, mask.button, mask.caption);
    connect(confirm, &QPushButton::clicked, this, [this, mask] {
        commands::run(*this, mask, [this](const ExchangeResult&) { afterSetting(); });
    });
    grid->addWidget(confirm, row, 2);
    grid->addWidget(widgets::caption(frame, QStringLiteral("50=0.5%以下不测量,0则不屏蔽")), row + 1,
                    0, 1, 3);
    grid->addWidget(
        widgets::caption(frame, QStringLiteral("修改参数前请先停止读数，修改后请重新选择读取项")),
        row + 2, 0, 1, 3);
    inputs()->addWidget(frame);
}

void Dc32Panel::writeSetting(std::uint16_t reg, const QString& combo, const QStringList& entries) {
    const int code = entries.indexOf(textOf(combo));
    if (code < 0) {
        return; // a fixed list always shows one of its entries
    }
    WriteCommand write;
    write.reg = reg;
    write.values = {CommandValue::fixed(static_cast<std::uint16_t>(code))};
    write.timeoutMs = kSettingTimeoutMs;
    write.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    commands::run(*this, write, [this](const ExchangeResult&) { afterSetting(); });
}

// After a setting the module measures anew: reading resumes, and the duty cycle (whose
// meaning a setting may change) has to be chosen again.
void Dc32Panel::afterSetting() {
    if (auto* duty = control<QRadioButton>(kDutyOption); duty && duty->isChecked()) {
        m_readings->setExclusive(false);
        duty->setChecked(false);
        m_readings->setExclusive(true);
    }
    selectMode(kRead);
}

void Dc32Panel::addSampleRate() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame7"), QStringLiteral("采样率"));
    auto* grid = new QGridLayout(frame);
    auto* group = new QButtonGroup(this);
    for (int code = 0; code < kSampleRates.size(); ++code) {
        QRadioButton* option = widgets::option(frame, sampleRateOption(code), kSampleRates[code]);
        group->addButton(option, code);
        grid->addWidget(option, code / 4, code % 4);
    }
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Command11"), QStringLiteral("采样率设置"));
    QPushButton* read =
        widgets::button(frame, QStringLiteral("Command12"), QStringLiteral("采样率读取"));
    grid->addWidget(write, 2, 0, 1, 2);
    grid->addWidget(read, 2, 2, 1, 2);
    grid->addWidget(widgets::label(frame, kStatus, QStringLiteral("AD状态：")), 3, 0, 1, 4);
    holdRequest(kSampleRateRequest,
                [this](std::function<void()> done) { writeSampleRate(std::move(done)); });
    holdRequest(kSampleRateRead,
                [this](std::function<void()> done) { readSampleRate(std::move(done)); });
    connect(write, &QPushButton::clicked, this, [this] { fileRequest(kSampleRateRequest); });
    connect(read, &QPushButton::clicked, this, [this] { fileRequest(kSampleRateRead); });
    inputs()->addWidget(frame);
}

void Dc32Panel::writeSampleRate(std::function<void()> done) {
    int code = 0;
    for (int i = 0; i < kSampleRates.size(); ++i) {
        if (auto* option = control<QRadioButton>(sampleRateOption(i)); option->isChecked()) {
            code = i;
        }
    }
    const ExchangeRequest request = echoedWrite(
        modbus::writeRegister(address(), kSampleRateRegister, static_cast<std::uint16_t>(code)),
        kSettingTimeoutMs);
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        echo()->append(dumpText(result.reply, result.reply.size(), ByteSpacing::Before));
        echo()->setByteCount(static_cast<int>(result.reply.size()));
        done();
    });
}

void Dc32Panel::readSampleRate(std::function<void()> done) {
    ExchangeRequest request = registerRead(address(), kSampleRateRegister, 1, 1000);
    request.test = LengthTest::AtLeast;
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        if (result.verdict == Verdict::Accepted) {
            echo()->setText(QStringLiteral("采样率返回：") +
                            dumpText(result.reply, result.reply.size(), ByteSpacing::Before));
            const int code = static_cast<std::uint8_t>(result.reply.at(4));
            if (auto* option = control<QRadioButton>(sampleRateOption(code))) {
                option->setChecked(true);
            }
        } else {
            echo()->append(kPollError2);
            bumpCounter(QStringLiteral("LabErr"));
        }
        done();
    });
}

void Dc32Panel::addCalibrations() {
    addCommand(
        commands::button(*this, debugFrame(), zero("Comv", "直流平均值零点调", 0x1A, 13000)));
    addCommand(
        commands::button(*this, debugFrame(), zero("Comjl", "交流有效值零点调", 0x2A, 13000)));
    addCommand(
        commands::button(*this, debugFrame(),
                         zero("comvi", "交直流零点调试", 0x0A, 5000, QStringLiteral("30 0A =>"))));
    addCommand(commands::button(
        *this, debugFrame(),
        allRated("comzbzj", "额定值校正", 0x31, 1000, QStringLiteral(" 31 1A=>"))));
    addCommand(commands::button(
        *this, debugFrame(),
        allRated("Command10", "平均值额定校正", 0x33, 3000, QStringLiteral(" 33 1A=>"))));
    for (int g = 0; g < kChannels / kGroup; ++g) {
        const int last = (g + 1) * kGroup;
        const auto group = CommandValue::fixed(static_cast<std::uint16_t>(0xE0 + g));
        addCommand(commands::button(
            *this, debugFrame(),
            targeted(QStringLiteral("Com%1rms").arg(last),
                     QStringLiteral("%1-%2额定值校正").arg(last - kGroup + 1).arg(last), 0x32,
                     group)));
        addCommand(commands::button(
            *this, debugFrame(),
            targeted(QStringLiteral("Com%1pjz").arg(last),
                     QStringLiteral("%1-%2平均值校正").arg(last - kGroup + 1).arg(last), 0x34,
                     group)));
    }
    const auto channel = CommandValue::channel(kCommandBox, 1, kChannels);
    addCommand(commands::button(
        *this, debugFrame(),
        targeted(QStringLiteral("ComOneRange"), QStringLiteral("单路额定值校正"), 0x32, channel)));
    addCommand(commands::button(
        *this, debugFrame(),
        targeted(QStringLiteral("ComOnepjz"), QStringLiteral("单路平均值校正"), 0x34, channel)));
    addCommand(commands::button(
        *this, debugFrame(),
        targeted(QStringLiteral("ComOneRms"), QStringLiteral("单路有效值校正"), 0x36, channel)));

    std::vector<ChannelButton> buttons;
    for (int k = 1; k <= 12; ++k) {
        buttons.push_back(
            {QStringLiteral("ComV%1").arg(k), QString::number(k), QString::number(k)});
    }
    for (int k = 1; k <= 12; ++k) {
        buttons.push_back(
            {QStringLiteral("ComI%1").arg(k), QString::number(k + 12), QString::number(k + 12)});
    }
    for (int k = 25; k <= kChannels; ++k) {
        buttons.push_back(
            {QStringLiteral("ComOne%1").arg(k), QString::number(k), QString::number(k)});
    }
    side()->addWidget(channelSelector(buttons, kGroup));
    setTextOf(kCommandBox, QStringLiteral("1"));
}

std::optional<QString> Dc32Panel::channelText(const RegisterValue& raw, int channel) const {
    const auto counts = static_cast<int>(raw.magnitude);
    const int magnitude = counts & 0x7FFF;
    switch (reading()) {
    case kRms:
    case kAverage: {
        const bool negative = counts >= 0x8000;
        const int size = negative ? 0x10000 - counts : counts;
        const double k = numberIn(kCoefficients[(channel - 1) / kGroup]);
        return numfmt::signedFixed(negative, size * k / 10000);
    }
    case kDuty:
        return numfmt::general(magnitude / 100.0);
    case kFrequency: {
        const double resolution = numberIn(QStringLiteral("Combo2"));
        if (resolution == 0) {
            return std::nullopt;
        }
        return numfmt::general(magnitude / resolution);
    }
    case kPulseWidth:
        return numfmt::general(magnitude * numberIn(QStringLiteral("Combo1")));
    default:
        return std::nullopt;
    }
}

void Dc32Panel::showAdStatus(const QByteArray& reply) {
    echo()->setText(QStringLiteral("AD状态：") + dumpText(reply, 7, ByteSpacing::Before));
    const auto status = static_cast<std::uint8_t>(reply.at(4));
    setTextOf(kStatus, status == 0
                           ? QStringLiteral("AD状态：正常")
                           : QStringLiteral("AD状态异常(8421码6-1位):") + numfmt::hexByte(status));
}

void Dc32Panel::addBlocks() {
    ReadBlock values;
    values.count = kChannels;
    values.timeoutMs = 3000;
    values.startFrom = [this] {
        const int id = reading();
        return id < 0 ? std::uint16_t{0} : kReadings[id].start;
    };
    // Counted here: with no quantity chosen nothing is shown or counted.
    values.silent = true;
    values.successCounter.clear();
    values.onReply = [this](const BlockReply& r) {
        if (reading() >= 0) {
            bumpCounter(r.accepted ? QStringLiteral("LabTX") : QStringLiteral("LabErr"));
        }
    };
    for (int ch = 1; ch <= kChannels; ++ch) {
        Field f;
        f.reg = ch;
        f.form = RegisterForm::Unsigned;
        f.box = widgets::valueBox(ch - 1);
        f.shown = [this, ch](const RegisterValue& v) { return channelText(v, ch); };
        values.fields.push_back(f);
    }
    // The channels are scaled by their group's coefficient, the frequency by the resolution and
    // the pulse width by its unit.
    values.inputs = {kCoefficients[0], kCoefficients[1],         kCoefficients[2],
                     kCoefficients[3], QStringLiteral("Combo1"), QStringLiteral("Combo2")};
    addBlock(values);

    const std::pair<std::uint16_t, const Setting*> shownSettings[] = {{0x00E9, &settings()[0]},
                                                                      {0x00EA, &settings()[1]},
                                                                      {0x00EB, &settings()[2]},
                                                                      {0x00ED, &settings()[3]}};
    for (const auto& [reg, setting] : shownSettings) {
        ReadBlock single;
        single.start = reg;
        single.timeoutMs = 2000;
        single.onFail = OnFail::Continue;
        Field f;
        f.form = RegisterForm::Unsigned;
        f.box = QLatin1String(setting->combo);
        f.quantity = Quantity::State;
        f.shown = [entries = setting->entries](const RegisterValue& v) -> std::optional<QString> {
            if (v.magnitude < entries.size()) {
                return entries[static_cast<int>(v.magnitude)];
            }
            return std::nullopt;
        };
        single.fields.push_back(f);
        addBlock(single);
    }
    ReadBlock mask;
    mask.start = 0x00EE;
    mask.timeoutMs = 2000;
    mask.onFail = OnFail::Continue;
    Field maskField;
    maskField.form = RegisterForm::MagnitudeOnly;
    maskField.box = kZeroMask;
    maskField.quantity = Quantity::State;
    mask.fields.push_back(maskField);
    addBlock(mask);

    ReadBlock status;
    status.start = kAdStatusRegister;
    status.test = LengthTest::AtLeast;
    status.onFail = OnFail::Continue;
    status.failText = kPollError2;
    status.appendFailText = true;
    status.successCounter.clear();
    status.onAccepted = [this](const BlockReply& r) { showAdStatus(r.reply); };
    status.shows.push_back({kStatus, Quantity::State, QStringLiteral("AD状态")});
    addBlock(status);
}

void Dc32Panel::hideForModel() {
    if (!kRmsOnlyModels.contains(bench().state->CurrentModel)) {
        return;
    }
    for (const char* name :
         {"Option3", "Option5", "Option6", "Command4", "Command7", "Command13", "Command15",
          "Combo1", "Combo2", "Combo3", "Combo5", "LabHz", "LabUs"}) {
        control(QLatin1String(name))->hide();
    }
}
