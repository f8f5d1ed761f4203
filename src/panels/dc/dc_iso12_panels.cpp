/*
 * Builds the two 12-channel isolated DC test panels on one base. DcIso12Base adds the two range
 * boxes, the zero-mask write and the energy clear, while DcIso12Panel shows six views of every
 * channel with gain and setting writes, and DcIso12DPanel shows three views with its own
 * calibrations. Each panel constructor passes a definition from isoDefinition to the base, adds
 * its frames, commands and read blocks, and calls open() last. The read blocks come from read(),
 * their fields fill value boxes by register position, and each panel's first block clears the echo
 * and adds seven to Labtx1 through countSeven.
 */
#include "panels/dc/dc_iso12_panels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/module_writes.h"
#include "panels/framework/decoding/number_format.h"

// The window titles of the two panels.
const QString DcIso12Panel::kTitle = QStringLiteral("QX-9783 12路全隔离直流产品测试窗口");
const QString DcIso12DPanel::kTitle = QStringLiteral("QX-7783 12路全隔离直流产品测试窗口");

namespace {

constexpr int kChannels = 12;
constexpr int kGroupSize = 6;
const QString kFirstGroup = QStringLiteral("Text1");
const QString kSecondGroup = QStringLiteral("Text2");
const QString kZeroMaskBox = QStringLiteral("Texta");
const QString kSettingsTitle = QStringLiteral("更新是否主动上传");
constexpr int kZeroMaskMax = 100; // percent
constexpr int kSettingTimeoutMs = 13000;

// Both panels use these four mode options, though DcIso12DPanel lists them in a different order
// and enables different controls.
const QString kRead = QStringLiteral("Option2");
const QString kDebug = QStringLiteral("Option1");
const QString kReadAfterModify = QStringLiteral("Option4");
const QString kModify = QStringLiteral("Option3");

// A mode enables no extra controls unless `enables` is given.
PanelMode mode(const QString& option, const char* caption, bool reading, QStringList enables = {}) {
    return {option, QString::fromUtf8(caption), reading, std::move(enables)};
}

// Every block made here accepts a reply of at least the expected length, moves on to the next
// block when it fails, and counts each success on Labtx1.
ReadBlock read(std::uint16_t start, std::uint16_t count, int pauseMs, int timeoutMs = 3000) {
    ReadBlock b;
    b.start = start;
    b.count = count;
    b.timeoutMs = timeoutMs;
    b.test = LengthTest::AtLeast;
    b.pauseBeforeMs = pauseMs;
    b.onFail = OnFail::Continue;
    b.successCounter = QStringLiteral("Labtx1");
    return b;
}

// The first read of a tick counts once for each of channels 1 to 6 and once more after
// channel 12.
constexpr int kFirstReadCount = 7;

// This replaces the block's own success count with a single bump of seven on each accepted reply,
// so Labtx1 is not counted twice.
void countSeven(ReadBlock& b, PanelWindow* panel) {
    b.successCounter.clear();
    b.onAccepted = [panel](const BlockReply&) {
        panel->bumpCounter(QStringLiteral("Labtx1"), kFirstReadCount);
    };
}

// Both panels poll every 300 ms and use Command16 as the port toggle, which switches mode first.
// Text1 and Text2 are named as the voltage and current range boxes.
PanelDefinition isoDefinition(const QString& name, const QString& title,
                              std::vector<PanelMode> modes) {
    PanelDefinition d;
    d.name = name;
    d.title = title;
    d.pollIntervalMs = 300;
    d.secondCounter = true;
    d.modes = std::move(modes);
    d.portToggle = QStringLiteral("Command16");
    d.portToggleStyle = PortToggleStyle::SwitchModeFirst;
    d.voltageRangeBox = kFirstGroup;
    d.currentRangeBox = kSecondGroup;
    return d;
}

} // namespace

// ---- shared

DcIso12Base::DcIso12Base(Workbench& bench, PanelDefinition definition, const Labels& labels)
    : DcPanel(bench, std::move(definition)) {
    // The two captioned range boxes, each starting at 1, sit on one row with a hint, and the
    // stretch keeps them to the left.
    auto* row = new QHBoxLayout;
    row->addWidget(widgets::caption(this, labels.firstGroup));
    row->addWidget(widgets::lineEdit(this, kFirstGroup, QStringLiteral("1")));
    row->addWidget(widgets::caption(this, labels.secondGroup));
    row->addWidget(widgets::lineEdit(this, kSecondGroup, QStringLiteral("1")));
    row->addWidget(
        widgets::caption(this, QStringLiteral("请在文本框中输入实际量程(量程值详见产品标签)")));
    row->addStretch(1);
    inputs()->addLayout(row);
    side()->addWidget(widgets::caption(this, QStringLiteral("先暂停读数，再点击修改！")));
}

// `reg` is the field's register position in its block, while `channel` only chooses the range box
// that scales it.
Field DcIso12Base::channelField(int reg, int channel, const QString& box, RegisterForm form,
                                double counts, DisplayForm display) {
    Field f;
    f.reg = reg;
    f.form = form;
    f.scale = Scale::range(counts);
    // For example, channel 6 is scaled by Text1 and channel 7 by Text2.
    f.range = channel <= kGroupSize ? kFirstGroup : kSecondGroup;
    f.display = display;
    f.box = box;
    return f;
}

void DcIso12Base::addZeroMask() {
    addCommand(widgets::caption(debugFrame(), QStringLiteral("零点值写入值:")));
    addCommand(widgets::lineEdit(debugFrame(), kZeroMaskBox, QStringLiteral("10")));
    // Writes the Texta value, checked from 0 to 100, to register 0x00EE, adding the reply bytes to
    // the count after the technician confirms.
    WriteCommand mask = dc_commands::registerWrite(
        QStringLiteral("Command25"), QStringLiteral("零点屏蔽设定"), 0x00EE,
        CommandValue::word(kZeroMaskBox, QStringLiteral("零点屏蔽值"), 0, kZeroMaskMax),
        kSettingTimeoutMs, QStringLiteral(" 00 EE=>"), CountMode::Add);
    mask.confirm = QStringLiteral("你确定要更新零点屏蔽值吗？按ENTER确认");
    mask.confirmTitle = kSettingsTitle;
    addCommand(commands::button(*this, debugFrame(), mask));
}

void DcIso12Base::addEnergyClear() {
    // Pressing Command4 runs the framework's energy clear with the parameters given here, starting
    // at register 0x00E0.
    addCommand(QStringLiteral("Command4"), QStringLiteral("电量清零"), [this] {
        module_writes::clearEnergy(*this, {0x00E0, 8, 500, 8});
    });
}

// ---- DcIso12Panel

namespace {

const QStringList kGainControls = {QStringLiteral("Command8"),  QStringLiteral("Command10"),
                                   QStringLiteral("Command12"), QStringLiteral("Command13"),
                                   QStringLiteral("Command5"),  QStringLiteral("Command7"),
                                   QStringLiteral("Command14"), QStringLiteral("Command15")};
const QStringList kSettingControls = {QStringLiteral("Command16"), QStringLiteral("Combo1"),
                                      QStringLiteral("Combo2"),    QStringLiteral("Combo3"),
                                      QStringLiteral("Combo4"),    QStringLiteral("Command28"),
                                      QStringLiteral("Command29"), QStringLiteral("Command30"),
                                      QStringLiteral("Command31"), QStringLiteral("Command25")};

// Debug enables the two calibration buttons plus everything that modify enables, and the reading
// modes enable nothing extra.
std::vector<PanelMode> plainModes() {
    const QStringList modify = kGainControls + kSettingControls;
    return {
        mode(kRead, "开始读数,停止调试", true),
        mode(kDebug, "停止读数,开始调试", false,
             QStringList{QStringLiteral("Command11"), QStringLiteral("comi")} + modify),
        mode(kReadAfterModify, "开始读数,停止修改", true),
        mode(kModify, "停止读数,开始修改", false, modify),
    };
}

// Every entry starts with the code that comboCode extracts, so "10 1000Hz" writes 10.
const QStringList kSampleRates = {
    QStringLiteral("0 2.5Hz"), QStringLiteral("1 5Hz"),    QStringLiteral("2 10Hz"),
    QStringLiteral("3 15Hz"),  QStringLiteral("4 25Hz"),   QStringLiteral("5 30Hz"),
    QStringLiteral("6 50Hz"),  QStringLiteral("7 60Hz"),   QStringLiteral("8 100Hz"),
    QStringLiteral("9 500Hz"), QStringLiteral("10 1000Hz")};

// A setting register with the combo box it is shown in and the button that writes it.
struct Setting {
    std::uint16_t reg;
    const char* combo;
    const char* label;
    QStringList items;
    // This is the highest code comboCode accepts for this combo.
    int maxCode;
    const char* button;
    // When empty, as for the sample rate, the echo shows only the address and the reply.
    const char* echo;
    const char* confirm;
};

std::vector<Setting> settings() {
    // This list has thirteen entries, "0" to "12", one for each possible upload count.
    QStringList counts;
    for (int n = 0; n <= kChannels; ++n) {
        counts << QString::number(n);
    }
    return {
        {0x00E4,
         "Combo1",
         "RS485主动上传:",
         {QStringLiteral("0 不上传"), QStringLiteral("1 上传")},
         1,
         "Command29",
         " 00 E4=>",
         "你确定要更新RS485是否主动上传吗？按ENTER确认"},
        {0x00E5, "Combo2", "主动上传个数:", counts, kChannels, "Command30", " 00 E5=>",
         "你确定要更新主动上传个数吗？按ENTER确认"},
        {0x00E6,
         "Combo3",
         "CAN主动上传:",
         {QStringLiteral("0 自动上传"), QStringLiteral("1 不上传")},
         1,
         "Command31",
         " 00 E6=>",
         "你确定要更新CAN是否主动上传吗？按ENTER确认"},
        {0x00EF, "Combo4", "采样率:", kSampleRates, 10, "Command28", "",
         "你确定要更新采样率吗？按ENTER确认"},
    };
}

} // namespace

DcIso12Panel::DcIso12Panel(Workbench& bench)
    : DcIso12Base(bench, isoDefinition(QStringLiteral("DcIso12Panel"), kTitle, plainModes()),
                  {QStringLiteral("1-6系数量程:"), QStringLiteral("7-12系数量程:")}) {
    // `first` is the index of the frame's first Text3 box, and it matches the valueBox offsets
    // used in addBlocks.
    const struct {
        const char* name;
        const char* title;
        int first;
    } frames[] = {{"Frame6", "瞬时值", 0},      {"Frame7", "电压有效值", 12},
                  {"Frame8", "直流平均值", 24}, {"Frame9", "频率", 36},
                  {"Frame10", "峰值", 48},      {"Frame11", "电压", 60}};
    for (const auto& f : frames) {
        addValueFrame(QLatin1String(f.name), QString::fromUtf8(f.title),
                      channelBoxes(QStringLiteral("Text3"), f.first, kChannels), kChannels);
    }
    // All frames, commands and blocks are added before open() is called at the end.
    addSettings();
    addCommand(calibrationButton(dc_commands::zeroCalibration()));
    addCommand(calibrationButton(dc_commands::allRatedCalibration()));
    addZeroMask();
    addEnergyClear();
    addBlocks();
    open();
}

void DcIso12Panel::addSettings() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame12"), QStringLiteral("参数设置"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, QStringLiteral("AD放大倍数:")), 0, 0);
    grid->addWidget(widgets::lineEdit(frame, QStringLiteral("Text5")), 0, 1);
    grid->addWidget(widgets::caption(frame, QStringLiteral("1,2,4,8,16,32,64倍  对应0-6")), 0, 2, 1,
                    4);
    // The codes 0 to 6 select gains 1 to 64 in register 0x00E8, and reset writes code 0 again.
    const struct {
        const char* name;
        const char* caption;
        int code;
        const char* echo;
    } gains[] = {{"Command8", "1", 0, " E8 01 =>"},  {"Command10", "2", 1, " E8 02 =>"},
                 {"Command12", "4", 2, " E8 04 =>"}, {"Command13", "8", 3, " E8 08 =>"},
                 {"Command5", "16", 4, " E8 10 =>"}, {"Command7", "32", 5, " E8 20 =>"},
                 {"Command14", "64", 6, " E8 40=>"}, {"Command15", "复位", 0, " E8 00=>"}};
    int column = 0;
    // The gain buttons fill row 1, columns 0 to 7, each waiting up to 25 s and setting the byte
    // count.
    for (const auto& g : gains) {
        grid->addWidget(
            commands::button(*this, frame,
                             dc_commands::registerWrite(
                                 QLatin1String(g.name), QString::fromUtf8(g.caption), 0x00E8,
                                 CommandValue::fixed(static_cast<std::uint16_t>(g.code)), 25000,
                                 QLatin1String(g.echo), CountMode::Set)),
            1, column++);
    }
    int row = 2;
    for (const Setting& s : settings()) {
        QComboBox* combo = widgets::combo(frame, QLatin1String(s.combo), s.items);
        // The poll writes the module's code as a bare number, which an entry list cannot show.
        combo->setEditable(true);
        QPushButton* confirm =
            widgets::button(frame, QLatin1String(s.button), QStringLiteral("确认"));
        // `s` is captured by value because the vector returned by settings() is a temporary that
        // is gone once the loop ends.
        connect(confirm, &QPushButton::clicked, this, [this, s] {
            const auto code = dc_commands::comboCode(*this, QLatin1String(s.combo), s.maxCode);
            // comboCode has already warned, so the click ends without sending anything.
            if (!code) {
                return;
            }
            // The button and caption are left empty because this write is run directly from the
            // click, not through a button that commands::button builds.
            WriteCommand write = dc_commands::registerWrite(
                QString(), QString(), s.reg, CommandValue::fixed(static_cast<std::uint16_t>(*code)),
                kSettingTimeoutMs, QLatin1String(s.echo), CountMode::Add);
            write.confirm = QString::fromUtf8(s.confirm);
            write.confirmTitle = kSettingsTitle;
            commands::run(*this, write);
        });
        grid->addWidget(widgets::caption(frame, QString::fromUtf8(s.label)), row, 0);
        grid->addWidget(combo, row, 1, 1, 2);
        grid->addWidget(confirm, row, 3);
        ++row;
    }
    grid->addWidget(widgets::caption(frame, QStringLiteral("(RS485或以太网通讯需关闭CAN上传功能)")),
                    row, 0, 1, 6);
    inputs()->addWidget(frame);
}

void DcIso12Panel::addBlocks() {
    // The first read pauses 200 ms, waits up to 5000 ms, clears the echo before it runs and counts
    // seven.
    ReadBlock instant = read(0x0000, 12, 200, 5000);
    instant.clearEchoBefore = true;
    countSeven(instant, this);
    ReadBlock rms = read(0x000C, 12, 50);
    ReadBlock average = read(0x0018, 12, 50);
    ReadBlock frequency = read(0x0024, 12, 50);
    ReadBlock peak = read(0x0030, 12, 50);
    // There are 24 registers here because each of the 12 channels holds a 32-bit value in two
    // words.
    ReadBlock wide = read(0x00B0, 24, 50);
    for (int k = 1; k <= kChannels; ++k) {
        instant.fields.push_back(channelField(k, k, widgets::valueBox(k - 1),
                                              RegisterForm::TwosComplement, 10000,
                                              DisplayForm::SignedFixed));
        rms.fields.push_back(channelField(k, k, widgets::valueBox(11 + k),
                                          RegisterForm::MagnitudeOnly, 10000, DisplayForm::Plain));
        average.fields.push_back(channelField(k, k, widgets::valueBox(23 + k),
                                              RegisterForm::TwosComplement, 10000,
                                              DisplayForm::SignedFixed));
        // Frequency is scaled against 100 counts, while the other views use 10000.
        frequency.fields.push_back(channelField(
            k, k, widgets::valueBox(35 + k), RegisterForm::MagnitudeOnly, 100, DisplayForm::Plain));
        peak.fields.push_back(channelField(k, k, widgets::valueBox(47 + k),
                                           RegisterForm::MagnitudeOnly, 10000, DisplayForm::Plain));
        Field value;
        // Each value starts at the odd word of its pair: channel 1 uses words 1 and 2, and channel
        // 12 uses words 23 and 24.
        value.reg = 2 * k - 1;
        value.form = RegisterForm::TwosComplement32;
        value.box = widgets::valueBox(59 + k);
        // A magnitude of 123456 scales to 1.23456, shown with four decimals after a minus sign
        // when negative and in general form otherwise.
        value.shown = [](const RegisterValue& v) -> std::optional<QString> {
            const double scaled = static_cast<double>(v.magnitude) / 100000;
            return v.negative ? u'-' + numfmt::fixed(scaled, 4) : numfmt::general(scaled);
        };
        wide.fields.push_back(value);
    }
    for (ReadBlock* b : {&instant, &rms, &average, &frequency, &peak, &wide}) {
        addBlock(std::move(*b));
    }
    const std::pair<std::uint16_t, const char*> singles[] = {
        {0x00E8, "Text5"},  {0x00E4, "Combo1"}, {0x00E5, "Combo2"},
        {0x00E6, "Combo3"}, {0x00EE, "Texta"},  {0x00EF, "Combo4"}};
    // Each register is read on its own with an 80 ms pause, and its unsigned state value is
    // written into the named box.
    for (const auto& [reg, target] : singles) {
        ReadBlock single = read(reg, 1, 80);
        Field f;
        f.form = RegisterForm::Unsigned;
        f.box = QLatin1String(target);
        f.quantity = Quantity::State;
        single.fields.push_back(f);
        addBlock(single);
    }
}

// ---- DcIso12DPanel

namespace {

// Here the modify mode enables nothing, and debug enables only the two calibration buttons.
std::vector<PanelMode> reducedModes() {
    return {
        mode(kReadAfterModify, "开始读数,停止修改", true),
        mode(kDebug, "停止读数,开始调试", false,
             {QStringLiteral("Command11"), QStringLiteral("comi")}),
        mode(kRead, "开始读数,停止调试", true),
        mode(kModify, "停止读数,开始修改", false),
    };
}

// A raw converter count as the module keeps it, in hexadecimal.
std::optional<QString> rawCount(const RegisterValue& v) {
    // A count of 16 becomes "10", padded to "0010", and 4096 becomes "1000". A longer hexadecimal
    // string is not cut, because rightJustified only pads.
    return numfmt::hexNumber(static_cast<quint64>(v.magnitude)).rightJustified(4, u'0');
}

} // namespace

DcIso12DPanel::DcIso12DPanel(Workbench& bench)
    : DcIso12Base(bench, isoDefinition(QStringLiteral("DcIso12DPanel"), kTitle, reducedModes()),
                  {QStringLiteral("1-6计算数据:"), QStringLiteral("7-12计算数据:")}) {
    // The three frames start at box 0, 12 and 24, which matches the valueBox offsets in this
    // panel's addBlocks.
    addValueFrame(QStringLiteral("Frame6"), QStringLiteral("极性十万分之一"),
                  channelBoxes(QStringLiteral("Text3"), 0, kChannels), kChannels);
    addValueFrame(QStringLiteral("Frame7"), QStringLiteral("万分之一分辨率"),
                  channelBoxes(QStringLiteral("Text3"), 12, kChannels), kChannels);
    addValueFrame(QStringLiteral("Frame8"), QStringLiteral("AD原始数值"),
                  channelBoxes(QStringLiteral("Text3"), 24, kChannels), kChannels);
    side()->addWidget(widgets::caption(this, QStringLiteral("客户用")));

    // This zero calibration uses sub 0x0A and command 0x30, waits up to 25 s for an 8-byte reply,
    // dumps all 8 bytes and sets the count.
    CalCommand zero;
    zero.button = QStringLiteral("comi");
    zero.caption = QStringLiteral("零点调试");
    zero.sub = 0x0A;
    zero.command = CalByte::fixed(0x30);
    zero.awaited = 8;
    zero.timeoutMs = 25000;
    zero.lead = EchoLead::Address;
    zero.echoText = QStringLiteral(" 30 1A=>");
    zero.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    addCommand(calibrationButton(zero));
    // The shared all-rated calibration is reused with command 0x32 and an 8-byte reply, and its
    // byte count is added to, not set.
    CalCommand rated = dc_commands::allRatedCalibration();
    rated.caption = QStringLiteral("额定值校准");
    rated.command = CalByte::fixed(0x32);
    rated.awaited = 8;
    rated.echoText = cal::namedBytesEcho(QStringLiteral(" CE 1A 32"));
    rated.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Add, {}};
    addCommand(calibrationButton(rated));
    addZeroMask();
    addEnergyClear();
    addBlocks();
    open();
}

void DcIso12DPanel::addBlocks() {
    // The two 24-register reads await 58 bytes and take a reply of 29 or more: the modules
    // answer the twelve registers shown, or all 24.
    constexpr int kAwaited = 58;
    constexpr int kEnough = 29;
    // The first block has no pause and waits up to 5000 ms. Each accepted reply clears the echo
    // first and adds seven to Labtx1.
    ReadBlock polar = read(0x0036, 24, 0, 5000);
    polar.awaited = kAwaited;
    polar.acceptFrom = kEnough;
    polar.clearEchoBefore = true;
    countSeven(polar, this);
    ReadBlock fine = read(0x0000, 12, 50);
    // Unlike the other blocks, a failure of the raw read ends the tick instead of moving on.
    ReadBlock raw = read(0x2000, 24, 50, 5000);
    raw.awaited = kAwaited;
    raw.acceptFrom = kEnough;
    raw.onFail = OnFail::EndTick;
    for (int k = 1; k <= kChannels; ++k) {
        // The polar view is scaled against 100000 counts, while the fine view uses 10000.
        polar.fields.push_back(channelField(k, k, widgets::valueBox(k - 1),
                                            RegisterForm::TwosComplement, 100000,
                                            DisplayForm::SignedFixed));
        fine.fields.push_back(channelField(k, k, widgets::valueBox(11 + k),
                                           RegisterForm::MagnitudeOnly, 10000, DisplayForm::Plain));
        Field f;
        // Channel k takes the k-th register, so only positions 1 to 12 of the block are shown.
        f.reg = k;
        f.form = RegisterForm::Unsigned;
        f.box = widgets::valueBox(23 + k);
        f.shown = &rawCount;
        raw.fields.push_back(f);
    }
    for (ReadBlock* b : {&polar, &fine, &raw}) {
        addBlock(std::move(*b));
    }
}
