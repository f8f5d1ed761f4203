/*
 * Builds the setting and sample-rate frames of the 32-channel DC panel and the read blocks that
 * bring those registers back. Each setting register pairs a combo box, whose entry index is the
 * code written and read, with a button that writes it. The zero mask has its own edit and confirm
 * button, and both kinds of write call the given callback once their result arrives, whatever it
 * is. The sample rate is written and read through named requests held by the panel and filed by
 * two buttons; each calls done after handling its reply.
 */
#include "panels/dc/dc32_settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "link/standard_requests.h"
#include "panels/dc/dc_reads.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

namespace {

// The AD status label is created in the sample-rate frame and rewritten by the status read block.
const QString kDc32Status = QStringLiteral("Label4");
const QString kDc32ZeroMask = QStringLiteral("Text7");
const QString kDc32SampleRateWrite = QStringLiteral("sampleRateWrite");
const QString kDc32SampleRateRead = QStringLiteral("sampleRateRead");
// Appended to the echo when the sample-rate read or the AD status read fails.
const QString kDc32PollError2 = QStringLiteral("Error! 通讯错误2 ");
constexpr std::uint16_t kDc32SampleRateRegister = 0x00EF;
constexpr std::uint16_t kDc32ZeroMaskRegister = 0x00EE;
constexpr std::uint16_t kDc32AdStatusRegister = 0x00FF;
constexpr int kDc32SettingTimeoutMs = 500;
constexpr int kDc32SettingReadTimeoutMs = 2000;

// A setting register with the combo box that shows its code and the button that writes it.
struct Dc32Setting {
    std::uint16_t reg;
    const char* label;
    const char* combo;
    // The index of each entry is its register code in both directions: choosing "0.1" in Combo2
    // writes 1 to 0x00EB, and reading back 1 shows "0.1".
    QStringList entries; // by code
    const char* button;
    const char* caption;
};

const std::vector<Dc32Setting>& dc32Settings() {
    // clang-format off
    static const std::vector<Dc32Setting> list = {
        {0x00E9, "响应时间:", "Combo3",
         {QStringLiteral("正常时间"), QStringLiteral("时间减半"), QStringLiteral("四分之一时间")},
         "Command13", "响应时间设置"},
        {0x00EA, "脉宽值周期单位:", "Combo1",
         {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")},
         "Command4", "脉宽值周期单位修改"},
        {0x00EB, "频率分辨率:", "Combo2",
         {QStringLiteral("0.01"), QStringLiteral("0.1"), QStringLiteral("1")},
         "Command7", "频率分辨率设置"},
        {0x00ED, "滤波器:", "Combo5",
         {QStringLiteral("不滤波"), QStringLiteral("5Hz高通滤波"), QStringLiteral("10Hz高通滤波")},
         "Command15", "滤波器设置"},
    };
    // clang-format on
    return list;
}

// The index is the rate code, so seven options give codes 0 to 6.
const QStringList kDc32SampleRates = {QStringLiteral("1ksps"),  QStringLiteral("2ksps"),
                                      QStringLiteral("4ksps"),  QStringLiteral("5ksps"),
                                      QStringLiteral("10ksps"), QStringLiteral("20ksps"),
                                      QStringLiteral("40ksps")};

QString dc32SampleRateOption(int code) {
    return widgets::indexed(QStringLiteral("Option4"), code);
}

// A write of the setting registers: the reply's first eight bytes appended, the count set.
WriteCommand dc32SettingWrite(std::uint16_t reg, CommandValue value) {
    WriteCommand write;
    write.reg = reg;
    write.values = {std::move(value)};
    write.timeoutMs = kDc32SettingTimeoutMs;
    write.dump = {8, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return write;
}

void dc32WriteSetting(PanelWindow& panel, const Dc32Setting& s,
                      const std::function<void()>& written) {
    // The code is the position of the combo's current text in the entries list.
    const int code = s.entries.indexOf(panel.textOf(QLatin1String(s.combo)));
    if (code < 0) {
        return; // a fixed list always shows one of its entries
    }
    commands::run(panel,
                  dc32SettingWrite(s.reg, CommandValue::fixed(static_cast<std::uint16_t>(code))),
                  [written](const ExchangeResult&) { written(); });
}

void dc32WriteSampleRate(PanelWindow& panel, std::function<void()> done) {
    int code = 0;
    // Only the last checked option counts; with none checked the code stays 0, the first rate.
    for (int i = 0; i < kDc32SampleRates.size(); ++i) {
        if (panel.control<QRadioButton>(dc32SampleRateOption(i))->isChecked()) {
            code = i;
        }
    }
    const ExchangeRequest request =
        echoedWrite(modbus::writeRegister(panel.address(), kDc32SampleRateRegister,
                                          static_cast<std::uint16_t>(code)),
                    kDc32SettingTimeoutMs);
    // done is called whatever the reply, so the held request always finishes; the whole reply is
    // dumped and becomes the byte count.
    panel.submit(request, [panel = &panel, done = std::move(done)](const ExchangeResult& result) {
        panel->echo()->append(dumpText(result.reply, result.reply.size(), ByteSpacing::Before));
        panel->echo()->setByteCount(static_cast<int>(result.reply.size()));
        done();
    });
}

void dc32ReadSampleRate(PanelWindow& panel, std::function<void()> done) {
    // Reads one register with a 1000 ms timeout; the length test accepts replies of at least the
    // expected length.
    ExchangeRequest request = registerRead(panel.address(), kDc32SampleRateRegister, 1, 1000);
    request.test = LengthTest::AtLeast;
    panel.submit(request, [panel = &panel, done = std::move(done)](const ExchangeResult& result) {
        if (result.verdict == Verdict::Accepted) {
            panel->echo()->setText(QStringLiteral("采样率返回：") + dumpText(result.reply,
                                                                             result.reply.size(),
                                                                             ByteSpacing::Before));
            // Byte 4 of the reply is taken as the rate code; if no option of that name exists, the
            // current choice stays unchanged.
            const int code = static_cast<std::uint8_t>(result.reply.at(4));
            if (auto* option = panel->control<QRadioButton>(dc32SampleRateOption(code))) {
                option->setChecked(true);
            }
        } else {
            // A failed read also counts as an error on the panel's LabErr counter.
            panel->echo()->append(kDc32PollError2);
            panel->bumpCounter(QStringLiteral("LabErr"));
        }
        done();
    });
}

void dc32ShowAdStatus(PanelWindow& panel, const QByteArray& reply) {
    // Only the first seven reply bytes are dumped, and byte 4 holds the status: zero shows as
    // normal, anything else is appended in hex.
    panel.echo()->setText(QStringLiteral("AD状态：") + dumpText(reply, 7, ByteSpacing::Before));
    const auto status = static_cast<std::uint8_t>(reply.at(4));
    panel.setTextOf(kDc32Status, status == 0 ? QStringLiteral("AD状态：正常")
                                             : QStringLiteral("AD状态异常(8421码6-1位):") +
                                                   numfmt::hexByte(status));
}

// A failing single-register read does not stop the blocks after it, because onFail is set to
// Continue.
ReadBlock dc32SingleRead(std::uint16_t reg, Field field) {
    ReadBlock single;
    single.start = reg;
    single.timeoutMs = kDc32SettingReadTimeoutMs;
    single.onFail = OnFail::Continue;
    single.fields.push_back(std::move(field));
    return single;
}

} // namespace

namespace dc32_settings {

QGroupBox* settingsFrame(PanelWindow& panel, const std::function<void()>& written) {
    QGroupBox* frame = widgets::frame(&panel, QStringLiteral("Frame6"), QStringLiteral("参数设置"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    for (const Dc32Setting& s : dc32Settings()) {
        grid->addWidget(widgets::caption(frame, QString::fromUtf8(s.label)), row, 0);
        grid->addWidget(widgets::combo(frame, QLatin1String(s.combo), s.entries), row, 1);
        QPushButton* write =
            widgets::button(frame, QLatin1String(s.button), QString::fromUtf8(s.caption));
        // written is copied into each lambda; s refers into the static list, and the panel must
        // outlive these buttons.
        QObject::connect(write, &QPushButton::clicked, &panel,
                         [&panel, &s, written] { dc32WriteSetting(panel, s, written); });
        grid->addWidget(write, row, 2);
        ++row;
    }
    grid->addWidget(widgets::caption(frame, QStringLiteral("零点屏蔽:")), row, 0);
    grid->addWidget(widgets::lineEdit(frame, kDc32ZeroMask, QStringLiteral("0")), row, 1);
    // The mask value comes from Text7 and is limited to 0 to 100.
    WriteCommand mask =
        dc32SettingWrite(kDc32ZeroMaskRegister,
                         CommandValue::word(kDc32ZeroMask, QStringLiteral("零点屏蔽值"), 0, 100));
    mask.button = QStringLiteral("Command16");
    mask.caption = QStringLiteral("确认");
    QPushButton* confirm = widgets::button(frame, mask.button, mask.caption);
    QObject::connect(confirm, &QPushButton::clicked, &panel, [&panel, mask, written] {
        commands::run(panel, mask, [written](const ExchangeResult&) { written(); });
    });
    grid->addWidget(confirm, row, 2);
    // The two notes span all three columns, placed below the last setting row and the mask row.
    grid->addWidget(widgets::caption(frame, QStringLiteral("50=0.5%以下不测量,0则不屏蔽")), row + 1,
                    0, 1, 3);
    grid->addWidget(
        widgets::caption(frame, QStringLiteral("修改参数前请先停止读数，修改后请重新选择读取项")),
        row + 2, 0, 1, 3);
    return frame;
}

QGroupBox* sampleRateFrame(PanelWindow& panel) {
    QGroupBox* frame = widgets::frame(&panel, QStringLiteral("Frame7"), QStringLiteral("采样率"));
    auto* grid = new QGridLayout(frame);
    auto* group = new QButtonGroup(frame);
    for (int code = 0; code < kDc32SampleRates.size(); ++code) {
        QRadioButton* option =
            widgets::option(frame, dc32SampleRateOption(code), kDc32SampleRates[code]);
        group->addButton(option, code);
        // Four options per row: code 5 goes to row 1, column 1, and the buttons sit below on row
        // 2.
        grid->addWidget(option, code / 4, code % 4);
    }
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Command11"), QStringLiteral("采样率设置"));
    QPushButton* read =
        widgets::button(frame, QStringLiteral("Command12"), QStringLiteral("采样率读取"));
    grid->addWidget(write, 2, 0, 1, 2);
    grid->addWidget(read, 2, 2, 1, 2);
    grid->addWidget(widgets::label(frame, kDc32Status, QStringLiteral("AD状态：")), 3, 0, 1, 4);
    // Both requests are registered under a name, and a button click files the request by that name
    // instead of running it directly.
    panel.holdRequest(kDc32SampleRateWrite, [&panel](std::function<void()> done) {
        dc32WriteSampleRate(panel, std::move(done));
    });
    panel.holdRequest(kDc32SampleRateRead, [&panel](std::function<void()> done) {
        dc32ReadSampleRate(panel, std::move(done));
    });
    QObject::connect(write, &QPushButton::clicked, &panel,
                     [&panel] { panel.fileRequest(kDc32SampleRateWrite); });
    QObject::connect(read, &QPushButton::clicked, &panel,
                     [&panel] { panel.fileRequest(kDc32SampleRateRead); });
    return frame;
}

// Returns four setting blocks, then the zero-mask block, then the AD status block.
std::vector<ReadBlock> reads(PanelWindow& panel) {
    std::vector<ReadBlock> blocks;
    for (const Dc32Setting& s : dc32Settings()) {
        Field f = dc_reads::state(QLatin1String(s.combo));
        f.shown = [entries = s.entries](const RegisterValue& v) -> std::optional<QString> {
            // A code beyond the list, such as 3 with three entries, leaves the combo unshown.
            if (v.magnitude < entries.size()) {
                return entries[static_cast<int>(v.magnitude)];
            }
            return std::nullopt;
        };
        blocks.push_back(dc32SingleRead(s.reg, f));
    }
    blocks.push_back(dc32SingleRead(
        kDc32ZeroMaskRegister, dc_reads::state(kDc32ZeroMask, 1, RegisterForm::MagnitudeOnly)));

    // The status block counts no success, appends its fail text on failure and lets the following
    // blocks continue.
    ReadBlock status;
    status.start = kDc32AdStatusRegister;
    status.test = LengthTest::AtLeast;
    status.onFail = OnFail::Continue;
    status.failText = kDc32PollError2;
    status.appendFailText = true;
    status.successCounter.clear();
    // Captures the panel by reference, so the panel must outlive the block.
    status.onAccepted = [&panel](const BlockReply& r) { dc32ShowAdStatus(panel, r.reply); };
    status.shows.push_back({kDc32Status, Quantity::State, QStringLiteral("AD状态")});
    blocks.push_back(status);
    return blocks;
}

} // namespace dc32_settings
