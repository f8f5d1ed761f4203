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
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/high_freq/high_freq_texts.h"
#include "workbench/prompter.h"

using namespace high_freq_text;

const QString HighFreqPanel::kTitle = high_freq_text::kTitle;

namespace {

const QString kRangeBox = QStringLiteral("Text1");
const QString kChannelBox = QStringLiteral("checkoutsendtxt");
const QString kReadOption = QStringLiteral("Option2");
const QStringList kCalibrationSet = {
    QStringLiteral("comi"),          QStringLiteral("Comv"),     QStringLiteral("comzbzj"),
    QStringLiteral("Command10"),     QStringLiteral("Comfzjz"),  QStringLiteral("Command7"),
    QStringLiteral("ComPhaseAngle"), QStringLiteral("FraOrder"), QStringLiteral("Command5")};

QString box(int element) {
    return widgets::valueBox(element);
}

// One quantity of the eight channels: its first box, label and frame.
struct ChannelQuantity {
    int firstElement;
    QString label; // with the channel number
    QString frameTitle;
};

const ChannelQuantity kQuantities[] = {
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

PanelDefinition highFreqDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("HighFreqPanel");
    d.title = HighFreqPanel::kTitle;
    d.commandBox = true;
    d.portToggle = QStringLiteral("Command5");
    d.portToggleStyle = PortToggleStyle::GateReading;
    d.voltageRangeBox = kRangeBox;
    QStringList settingsSet = {QStringLiteral("Command5")};
    for (const HighFreqPanel::Setting& s : HighFreqPanel::settings()) {
        settingsSet << s.button;
    }
    // One mode at a time: either read option leaves debug and settings alike.
    d.modes = {{kReadOption, kReadDebug, true, {}},
               {QStringLiteral("Option1"), kDebug, false, kCalibrationSet},
               {QStringLiteral("Option3"), kSettings, false, settingsSet},
               {QStringLiteral("Option4"), kReadSettings, true, {}}};
    return d;
}

ReadBlock block(std::uint16_t start, std::uint16_t count, int timeoutMs) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = timeoutMs;
    b.onFail = OnFail::Continue;
    b.pauseBeforeMs = 50;
    return b;
}

const HighFreqPanel::Setting& settingAt(std::uint16_t reg) {
    for (const HighFreqPanel::Setting& s : HighFreqPanel::settings()) {
        if (s.reg == reg) {
            return s;
        }
    }
    return HighFreqPanel::settings().front();
}

ReadBlock settingBlock(std::uint16_t reg) {
    const HighFreqPanel::Setting& setting = settingAt(reg);
    ReadBlock b = block(reg, 1, 2000);
    Field f;
    f.box = setting.combo;
    f.shown = fieldmap::codeEntry(setting.entries);
    f.quantity = Quantity::State;
    b.fields.push_back(f);
    return b;
}

Field rangeField(int reg, int element, DisplayForm display = DisplayForm::Plain,
                 RegisterForm form = RegisterForm::MagnitudeOnly) {
    Field f;
    f.reg = reg;
    f.form = form;
    f.scale = Scale::range();
    f.range = kRangeBox;
    f.display = display;
    f.box = box(element);
    return f;
}

} // namespace

const std::vector<HighFreqPanel::Setting>& HighFreqPanel::settings() {
    static const std::vector<Setting> all = {
        {0x00E8,
         QStringLiteral("Combo1"),
         QStringLiteral("FFT计算滤波"),
         QStringLiteral("FFT计算滤波设置"),
         {QStringLiteral("2=10Hz 高通(默认)"),
          QStringLiteral("0=不滤波"),
          QStringLiteral("1=5Hz 高通"),
          QStringLiteral("3=20Hz 高通"),
          QStringLiteral("4=40Hz 高通"),
          QStringLiteral("5=100Hz 高通"),
          QStringLiteral("6=200Hz 高通"),
          QStringLiteral("7=500Hz 高通"),
          QStringLiteral("8=1kHz 高通"),
          QStringLiteral("9=2kHz 高通"),
          QStringLiteral("10=5kHz 高通"),
          QStringLiteral("11=10kHz 高通"),
          QStringLiteral("12=20kHz 高通"),
          QStringLiteral("13=30kHz 高通"),
          QStringLiteral("14=15Hz~35Hz 带通"),
          QStringLiteral("15=40Hz~60Hz 带通"),
          QStringLiteral("16=50Hz~70Hz 带通"),
          QStringLiteral("17=1650Hz~1750Hz 带通"),
          QStringLiteral("18=1950Hz~2050Hz 带通"),
          QStringLiteral("19=2250Hz~2350Hz 带通"),
          QStringLiteral("20=2550Hz~2650Hz 带通")},
         QStringLiteral("Command13"),
         QStringLiteral("你确定要更改FFT滤波设置吗？按ENTER确认"),
         QStringLiteral("更改FFT滤波设置"),
         13000},
        {0x00E9,
         QStringLiteral("Combo2"),
         QStringLiteral("更新时间设置"),
         QStringLiteral("正常时间"),
         {QStringLiteral("0=正常时间"), QStringLiteral("1=时间减半"),
          QStringLiteral("2=四分之一时间")},
         QStringLiteral("Command14"),
         QStringLiteral("你确定要更新时间设置吗？按ENTER确认"),
         QStringLiteral("更新时间设置"),
         13000},
        {0x00EA,
         QStringLiteral("Combo3"),
         QStringLiteral("脉宽,周期单位"),
         QStringLiteral("单位"),
         {QStringLiteral("0=0.1us"), QStringLiteral("1=1us"), QStringLiteral("2=10us")},
         QStringLiteral("Command15"),
         QStringLiteral("你确定要更新脉宽,周期单位吗？按ENTER确认"),
         QStringLiteral("更新脉宽,周期单位"),
         13000},
        {0x00EB,
         QStringLiteral("Combo4"),
         QStringLiteral("频率分辨率设置"),
         QStringLiteral("分辨率"),
         {QStringLiteral("0=0.01Hz"), QStringLiteral("1=0.1Hz"), QStringLiteral("2=1Hz"),
          QStringLiteral("3=10Hz")},
         QStringLiteral("Command16"),
         QStringLiteral("你确定要更新频率分辨率吗？按ENTER确认"),
         QStringLiteral("更新频率分辨率"),
         13000},
        {0x00ED,
         QStringLiteral("Combo5"),
         QStringLiteral("滤波器设置"),
         QStringLiteral("滤波器"),
         {QStringLiteral("0=不滤波"), QStringLiteral("1=5Hz高通滤波"),
          QStringLiteral("2=10Hz高通滤波")},
         QStringLiteral("Command17"),
         QStringLiteral("你确定要更新滤波器设置吗？按ENTER确认"),
         QStringLiteral("更新滤波器设置"),
         13000},
        {0x00EF,
         QStringLiteral("Combo6"),
         QStringLiteral("更新采样率设置"),
         QStringLiteral("1ksps"),
         {QStringLiteral("0=100sps"), QStringLiteral("1=500sps"), QStringLiteral("2=1ksps"),
          QStringLiteral("3=2ksps"), QStringLiteral("4=4ksps"), QStringLiteral("5=5ksps"),
          QStringLiteral("6=10ksps"), QStringLiteral("7=20ksps"), QStringLiteral("8=40ksps"),
          QStringLiteral("9=50ksps"), QStringLiteral("10=100ksps"), QStringLiteral("11=150ksps")},
         QStringLiteral("Command4"),
         QStringLiteral("你确定要更新采样率吗？按ENTER确认"),
         QStringLiteral("更新采样率"),
         20000},
    };
    return all;
}

HighFreqPanel::HighFreqPanel(Workbench& bench) : PanelWindow(bench, highFreqDefinition()) {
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

void HighFreqPanel::addBlocks() {
    ReadBlock unit = settingBlock(0x00EA);
    unit.pauseBeforeMs = 0;
    addBlock(unit);
    addBlock(settingBlock(0x00ED));
    addBlock(settingBlock(0x00EB));
    addBlock(settingBlock(0x00EF));

    ReadBlock main = block(0x0000, 56, 3000);
    for (int k = 1; k <= kChannels; ++k) {
        main.fields.push_back(
            rangeField(k, k - 1, DisplayForm::SignedFixed, RegisterForm::TwosComplement));
        main.fields.push_back(rangeField(8 + k, 71 + k));
        Field frequency;
        frequency.reg = 24 + k;
        frequency.box = box(7 + k);
        frequency.quantity = Quantity::Frequency;
        frequency.shown = fieldmap::comboScale(this, QStringLiteral("Combo4"),
                                               {{QStringLiteral("0=0.01Hz"), Scale::divideBy(100)},
                                                {QStringLiteral("1=0.1Hz"), Scale::divideBy(10)},
                                                {QStringLiteral("2=1Hz"), Scale::unscaled()},
                                                {QStringLiteral("3=10Hz"), Scale::multiplyBy(10)}});
        main.fields.push_back(frequency);
        main.fields.push_back(rangeField(40 + k, 23 + k));
        Field period;
        period.reg = 48 + k;
        period.box = box(31 + k);
        period.quantity = Quantity::Time;
        period.shown = fieldmap::comboScale(this, QStringLiteral("Combo3"),
                                            {{QStringLiteral("0=0.1us"), Scale::divideBy(10)},
                                             {QStringLiteral("1=1us"), Scale::unscaled()},
                                             {QStringLiteral("2=10us"), Scale::multiplyBy(10)}});
        main.fields.push_back(period);
    }
    addBlock(main);

    ReadBlock duty = block(0x0040, 8, 3000);
    ReadBlock pulse = block(0x0068, 16, 3000);
    ReadBlock parts = block(0x0110, 16, 2000);
    ReadBlock rms = block(0x0108, 8, 2000);
    for (int k = 1; k <= kChannels; ++k) {
        Field d;
        d.reg = k;
        d.scale = Scale::divideBy(100);
        d.box = box(39 + k);
        d.quantity = Quantity::Percent;
        duty.fields.push_back(d);
        Field p;
        p.reg = 2 * k - 1;
        p.form = RegisterForm::Magnitude31;
        p.scale = Scale::divideBy(10);
        p.display = DisplayForm::Fixed;
        p.box = box(15 + k);
        p.quantity = Quantity::Time;
        pulse.fields.push_back(p);
        parts.fields.push_back(rangeField(k, 47 + k));
        parts.fields.push_back(rangeField(8 + k, 55 + k));
        rms.fields.push_back(rangeField(k, 63 + k));
    }
    addBlock(duty);
    addBlock(pulse);
    addBlock(parts);
    addBlock(rms);
    addBlock(settingBlock(0x00E8));
    addBlock(settingBlock(0x00E9));
}

QWidget* HighFreqPanel::buildValues() {
    auto* values = new QWidget(this);
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    int at = 0;
    for (const ChannelQuantity& q : kQuantities) {
        std::vector<widgets::LabelledBox> boxes;
        for (int k = 1; k <= kChannels; ++k) {
            boxes.push_back({box(q.firstElement + k - 1), q.label.arg(k), QString()});
        }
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
    grid->addWidget(widgets::caption(frame, kRangeLabel), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, kRangeBox, QStringLiteral("250")), 0, 1);
    grid->addWidget(widgets::caption(frame, kRangeUnit), 0, 2);
    QLabel* note = widgets::caption(frame, kRangeNote);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 3);
    return frame;
}

QGroupBox* HighFreqPanel::buildSettings() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("FraSettings"), kSettingsFrame);
    auto* grid = new QGridLayout(frame);
    int row = 0;
    for (const Setting& s : settings()) {
        grid->addWidget(widgets::caption(frame, s.label), row, 0);
        QComboBox* combo = widgets::combo(frame, s.combo, s.entries);
        combo->setCurrentText(s.initialText);
        grid->addWidget(combo, row, 1);
        QPushButton* change = widgets::button(frame, s.button, kWrite);
        connect(change, &QPushButton::clicked, this, [this, &s] { changeSetting(s); });
        grid->addWidget(change, row, 2);
        ++row;
    }
    return frame;
}

// The code of the entry the combo shows goes out; a text that is no entry sends nothing.
void HighFreqPanel::changeSetting(const Setting& setting) {
    const auto code = fieldmap::entryCode(textOf(setting.combo), setting.entries);
    if (!code) {
        Prompter::instance().inform(kNoEntry, panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    WriteCommand c;
    c.button = setting.button;
    c.reg = setting.reg;
    c.values = {CommandValue::fixed(static_cast<std::uint16_t>(*code))};
    c.timeoutMs = setting.timeoutMs;
    c.confirm = setting.question;
    c.confirmTitle = setting.questionTitle;
    c.lead = EchoLead::Address;
    c.echoText = QStringLiteral(" 00 %1 =>").arg(numfmt::hexByte(setting.reg & 0xFF));
    c.dump = {8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    commands::run(*this, c, [this](const ExchangeResult&) { selectMode(kReadOption); });
}

void HighFreqPanel::addCalibration() {
    // [command character, 0x0A / 0x1A or the channel, guard pair]; the echo after the address.
    const auto vendor = [](const QString& button, const QString& caption, std::uint8_t command,
                           CommandValue second, int timeoutMs, const QString& echo,
                           DumpStyle dump) {
        WriteCommand c;
        c.button = button;
        c.caption = caption;
        c.layout = FrameLayout::Vendor;
        c.values = {CommandValue::fixed(command), std::move(second), CommandValue::guardFirst(),
                    CommandValue::guardSecond()};
        c.timeoutMs = timeoutMs;
        c.lead = EchoLead::Address;
        c.echoText = echo;
        c.dump = std::move(dump);
        return c;
    };
    const DumpStyle countAfter{8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    const DumpStyle addBefore{8, ByteSpacing::Before, DumpPlacement::Append, CountMode::Add, {}};
    const CommandValue zero = CommandValue::fixed(0x0A);
    const CommandValue rated = CommandValue::fixed(0x1A);
    const CommandValue channel = CommandValue::channel(kChannelBox, 1, 24);

    WriteCommand ratedAll = vendor(QStringLiteral("comzbzj"), kRated, 0x31, rated, 1000,
                                   QStringLiteral("CE 31 1A =>"), addBefore);
    ratedAll.dump.count = 9;
    WriteCommand ratedDc = vendor(QStringLiteral("Command10"), kRatedDc, 0x33, rated, 1000,
                                  QStringLiteral(" CE 33 1A =>"), addBefore);
    for (WriteCommand* c : {&ratedAll, &ratedDc}) {
        c->confirm = panel_text::kConfirmRated;
    }
    const struct {
        QString button;
        QString caption;
        std::uint8_t command;
        int timeoutMs;
        DumpStyle dump;
    } single[] = {
        {QStringLiteral("Comfzjz"), kSingleBoth, 0x32, 1000, addBefore},
        {QStringLiteral("Command7"), kSingleAverage, 0x34, 500, countAfter},
        {QStringLiteral("ComPhaseAngle"), kSingleRms, 0x36, 500, countAfter},
    };
    std::vector<WriteCommand> all = {
        vendor(QStringLiteral("comi"), kZeroDc, 0x30, zero, 5000, QStringLiteral("CE 30 0A =>"),
               countAfter),
        vendor(QStringLiteral("Comv"), kZeroAc, 0x30, rated, 13000, QStringLiteral(" CE 30 1A =>"),
               countAfter),
        ratedAll,
        ratedDc,
    };
    for (const auto& s : single) {
        WriteCommand c = vendor(s.button, s.caption, s.command, channel, s.timeoutMs,
                                QStringLiteral(" CE ") + numfmt::hexByte(s.command) + u' ', s.dump);
        c.echoFromBox = kChannelBox;
        c.echoSuffix = kChannelSuffix;
        all.push_back(c);
    }
    QGridLayout* grid = debugGrid();
    int at = 0;
    for (WriteCommand& c : all) {
        // Only the zero calibrations leave their echo alone when nothing came back.
        if (at >= 2) {
            c.emptyReply = kEmpty;
        }
        grid->addWidget(commands::button(*this, debugFrame(), c), 3 + at / 4, at % 4);
        ++at;
    }
}
