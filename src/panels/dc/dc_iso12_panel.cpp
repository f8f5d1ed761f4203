// DcIso12Panel: six views of every channel, the gain and setting registers, and their writes.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/dc/dc_commands.h"
#include "panels/dc/dc_iso12_panels.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/number_format.h"

// The window title of the 12-channel isolated DC panel.
const QString DcIso12Panel::kTitle = QStringLiteral("QX-9783 12路全隔离直流产品测试窗口");

namespace {

// This channel count also sets the largest code accepted for the upload-count setting and the
// number of entries in its list, 0 to 12.
constexpr int kDcIso12Channels = 12;
constexpr int kDcIso12GainTimeoutMs = 25000;
constexpr int kDcIso12SettingTimeoutMs = 13000;

// These are the eight gain buttons, seven gains and a reset, which only the modify modes enable.
const QStringList kDcIso12GainControls = {QStringLiteral("Command8"),  QStringLiteral("Command10"),
                                          QStringLiteral("Command12"), QStringLiteral("Command13"),
                                          QStringLiteral("Command5"),  QStringLiteral("Command7"),
                                          QStringLiteral("Command14"), QStringLiteral("Command15")};
// The port toggle, the four setting combos with their confirm buttons and the zero-mask button are
// enabled together with the gain buttons.
const QStringList kDcIso12SettingControls = {
    QStringLiteral("Command16"), QStringLiteral("Combo1"),    QStringLiteral("Combo2"),
    QStringLiteral("Combo3"),    QStringLiteral("Combo4"),    QStringLiteral("Command28"),
    QStringLiteral("Command29"), QStringLiteral("Command30"), QStringLiteral("Command31"),
    QStringLiteral("Command25")};

// The reading modes enable nothing extra. Debug enables the two calibration buttons plus
// everything that modify enables, and modify enables the gain and setting controls.
std::vector<PanelMode> dcIso12Modes() {
    const QStringList modify = kDcIso12GainControls + kDcIso12SettingControls;
    return {
        {QStringLiteral("Option2"), QStringLiteral("开始读数,停止调试"), true, {}},
        {QStringLiteral("Option1"), QStringLiteral("停止读数,开始调试"), false,
         QStringList{QStringLiteral("Command11"), QStringLiteral("comi")} + modify},
        {QStringLiteral("Option4"), QStringLiteral("开始读数,停止修改"), true, {}},
        {QStringLiteral("Option3"), QStringLiteral("停止读数,开始修改"), false, modify},
    };
}

// The AD gain register 0x00E8 takes the code of a gain (label "1,2,4,8,16,32,64倍  对应0-6").
constexpr dc_commands::FixedWrite kDcIso12Gains[] = {
    {"Command8", "1", 0x00E8, 0, " E8 01 =>"},  {"Command10", "2", 0x00E8, 1, " E8 02 =>"},
    {"Command12", "4", 0x00E8, 2, " E8 04 =>"}, {"Command13", "8", 0x00E8, 3, " E8 08 =>"},
    {"Command5", "16", 0x00E8, 4, " E8 10 =>"}, {"Command7", "32", 0x00E8, 5, " E8 20 =>"},
    {"Command14", "64", 0x00E8, 6, " E8 40=>"}, {"Command15", "复位", 0x00E8, 0, " E8 00=>"}};

// A setting register with the combo box it is shown in and the button that writes it.
struct DcIso12Setting {
    std::uint16_t reg;
    const char* combo;
    const char* label;
    QStringList items;
    // This is the highest code comboCode accepts for this combo; the code written is taken from
    // the entry text and not from the entry's position in the list.
    int maxCode;
    const char* button;
    // When empty, as for the sample rate, the echo shows only the address and the reply.
    const char* echo;
    // The text of the confirmation the technician must accept before the write is sent.
    const char* confirm;
};

std::vector<DcIso12Setting> dcIso12Settings() {
    // This list has thirteen entries, "0" to "12", one for each possible upload count.
    QStringList counts;
    for (int n = 0; n <= kDcIso12Channels; ++n) {
        counts << QString::number(n);
    }
    // Every entry starts with the code that comboCode extracts, so "10 1000Hz" writes 10.
    const QStringList sampleRates = {
        QStringLiteral("0 2.5Hz"), QStringLiteral("1 5Hz"),    QStringLiteral("2 10Hz"),
        QStringLiteral("3 15Hz"),  QStringLiteral("4 25Hz"),   QStringLiteral("5 30Hz"),
        QStringLiteral("6 50Hz"),  QStringLiteral("7 60Hz"),   QStringLiteral("8 100Hz"),
        QStringLiteral("9 500Hz"), QStringLiteral("10 1000Hz")};
    // clang-format off
    return {
        {0x00E4, "Combo1", "RS485主动上传:", {QStringLiteral("0 不上传"), QStringLiteral("1 上传")},
         1, "Command29", " 00 E4=>", "你确定要更新RS485是否主动上传吗？按ENTER确认"},
        {0x00E5, "Combo2", "主动上传个数:", counts,
         kDcIso12Channels, "Command30", " 00 E5=>", "你确定要更新主动上传个数吗？按ENTER确认"},
        {0x00E6, "Combo3", "CAN主动上传:", {QStringLiteral("0 自动上传"), QStringLiteral("1 不上传")},
         1, "Command31", " 00 E6=>", "你确定要更新CAN是否主动上传吗？按ENTER确认"},
        {0x00EF, "Combo4", "采样率:", sampleRates,
         10, "Command28", "", "你确定要更新采样率吗？按ENTER确认"},
    };
    // clang-format on
}

// The single registers read after the values, each into its box.
constexpr std::pair<std::uint16_t, const char*> kDcIso12Singles[] = {
    {0x00E8, "Text5"},  {0x00E4, "Combo1"}, {0x00E5, "Combo2"},
    {0x00E6, "Combo3"}, {0x00EE, "Texta"},  {0x00EF, "Combo4"}};

// A signed value at 1/100000: four decimals when negative, as few as it needs otherwise.
std::optional<QString> dcIso12WideValue(const RegisterValue& v) {
    // A magnitude of 123456 scales to 1.23456, shown with four decimals after a minus sign when
    // negative and in general form otherwise.
    const double scaled = static_cast<double>(v.magnitude) / 100000;
    return v.negative ? u'-' + numfmt::fixed(scaled, 4) : numfmt::general(scaled);
}

} // namespace

DcIso12Panel::DcIso12Panel(Workbench& bench)
    : DcIso12Base(bench, QStringLiteral("DcIso12Panel"), kTitle, dcIso12Modes(),
                  {QStringLiteral("1-6系数量程:"), QStringLiteral("7-12系数量程:")}) {
    // The six frames of 12 boxes start at box 0, 12, 24, 36, 48 and 60, which matches the valueBox
    // offsets used in addBlocks.
    addValueFrames({
        {"Frame6", "瞬时值", 0, kDcIso12Channels, kDcIso12Channels},
        {"Frame7", "电压有效值", 12, kDcIso12Channels, kDcIso12Channels},
        {"Frame8", "直流平均值", 24, kDcIso12Channels, kDcIso12Channels},
        {"Frame9", "频率", 36, kDcIso12Channels, kDcIso12Channels},
        {"Frame10", "峰值", 48, kDcIso12Channels, kDcIso12Channels},
        {"Frame11", "电压", 60, kDcIso12Channels, kDcIso12Channels},
    });
    // All frames, commands and blocks are added before open() is called at the end.
    addSettings();
    addCommand(calibrationButton(dc_commands::zeroCalibration()));
    addCommand(calibrationButton(dc_commands::allRatedCalibration()));
    addZeroMaskAndEnergyClear();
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
    // The gain buttons fill row 1, columns 0 to 7, in table order, and each sets the byte count.
    int column = 0;
    for (const dc_commands::FixedWrite& gain : kDcIso12Gains) {
        grid->addWidget(
            commands::button(*this, frame,
                             dc_commands::fixedWrite(gain, kDcIso12GainTimeoutMs, CountMode::Set)),
            1, column++);
    }
    int row = 2;
    // The settings start at row 2, each with its caption in column 0, its combo across columns 1
    // and 2, and its button in column 3.
    for (const DcIso12Setting& s : dcIso12Settings()) {
        QComboBox* combo = widgets::combo(frame, QLatin1String(s.combo), s.items);
        // The poll writes the module's code as a bare number, which an entry list cannot show.
        combo->setEditable(true);
        QPushButton* confirm =
            widgets::button(frame, QLatin1String(s.button), QStringLiteral("确认"));
        // `s` is captured by value because the vector returned by dcIso12Settings is a temporary
        // that is gone once the loop ends.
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
                kDcIso12SettingTimeoutMs, QLatin1String(s.echo), CountMode::Add);
            write.confirm = QString::fromUtf8(s.confirm);
            write.confirmTitle = kSettingsTitle;
            commands::run(*this, write);
        });
        grid->addWidget(widgets::caption(frame, QString::fromUtf8(s.label)), row, 0);
        grid->addWidget(combo, row, 1, 1, 2);
        grid->addWidget(confirm, row, 3);
        ++row;
    }
    // This note goes on the row after the last setting and spans all six columns.
    grid->addWidget(widgets::caption(frame, QStringLiteral("(RS485或以太网通讯需关闭CAN上传功能)")),
                    row, 0, 1, 6);
    inputs()->addWidget(frame);
}

void DcIso12Panel::addBlocks() {
    // The first read pauses 200 ms, waits up to 5000 ms, clears the echo and counts seven.
    ReadBlock instant = firstRead(0x0000, 12, 200);
    ReadBlock rms = dc_reads::counted(0x000C, 12, 50, 3000);
    ReadBlock average = dc_reads::counted(0x0018, 12, 50, 3000);
    ReadBlock frequency = dc_reads::counted(0x0024, 12, 50, 3000);
    ReadBlock peak = dc_reads::counted(0x0030, 12, 50, 3000);
    // There are 24 registers here because each of the 12 channels holds a 32-bit value in two
    // words.
    ReadBlock wide = dc_reads::counted(0x00B0, 24, 50, 3000);
    // For channel k the boxes are k-1, 11+k, 23+k, 35+k, 47+k and 59+k; for example, channel 1
    // fills boxes 0, 12, 24, 36, 48 and 60.
    for (int k = 1; k <= kDcIso12Channels; ++k) {
        instant.fields.push_back(channelField(k, widgets::valueBox(k - 1),
                                              RegisterForm::TwosComplement, 10000,
                                              DisplayForm::SignedFixed));
        rms.fields.push_back(channelField(k, widgets::valueBox(11 + k), RegisterForm::MagnitudeOnly,
                                          10000, DisplayForm::Plain));
        average.fields.push_back(channelField(k, widgets::valueBox(23 + k),
                                              RegisterForm::TwosComplement, 10000,
                                              DisplayForm::SignedFixed));
        // Frequency is scaled against 100 counts, while the other views use 10000.
        frequency.fields.push_back(channelField(
            k, widgets::valueBox(35 + k), RegisterForm::MagnitudeOnly, 100, DisplayForm::Plain));
        peak.fields.push_back(channelField(k, widgets::valueBox(47 + k),
                                           RegisterForm::MagnitudeOnly, 10000, DisplayForm::Plain));
        Field value;
        // Each value starts at the odd word of its pair: channel 1 uses words 1 and 2, and channel
        // 12 uses words 23 and 24.
        value.reg = 2 * k - 1;
        value.form = RegisterForm::TwosComplement32;
        value.box = widgets::valueBox(59 + k);
        value.shown = &dcIso12WideValue;
        wide.fields.push_back(value);
    }
    // The blocks are added in this order, and after them come the single-register reads.
    for (ReadBlock* b : {&instant, &rms, &average, &frequency, &peak, &wide}) {
        addBlock(std::move(*b));
    }
    for (const auto& [reg, target] : kDcIso12Singles) {
        // Each setting is read on its own with an 80 ms pause, and its state field writes the bare
        // code that the editable combo has to show.
        ReadBlock single = dc_reads::counted(reg, 1, 80, 3000);
        single.fields.push_back(dc_reads::state(QLatin1String(target)));
        addBlock(single);
    }
}
