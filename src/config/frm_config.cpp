/*
 * Builds the address dialog and sends its three write commands to one module, or to every module,
 * over the workbench link. The constructor builds a module group (new address and baud code), a
 * parity group and a broadcast group. It then enables either the first two groups or the broadcast
 * group, depending on the mode and on whether the current address parsed. Each send method checks
 * its inputs, builds a Modbus register write, disables every command button and submits the
 * request through ModuleDialog. Each reply callback shows a message and closes the dialog. Module
 * and parity writes go to the address the dialog opened with, held in m_oldAddress.
 */
#include "config/frm_config.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/up_down.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/framework/decoding/number_format.h"
#include "workbench/app_state.h"
#include "workbench/module_notices.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"
#include "workbench/register_bank.h"
#include "workbench/shared_texts.h"
#include "workbench/status_line.h"
#include "workbench/workbench.h"

using namespace shared_text;

namespace {

const QString kConfigCaption = QStringLiteral("地址设置");
const QString kModuleGroup = QStringLiteral("支路命令");
const QString kParityGroup = QStringLiteral("奇偶校验设置");
const QString kBroadcastGroup = QStringLiteral("广播命令");
const QString kModuleCaption = QStringLiteral("模块：");
const QString kConfigAddressCaption = QStringLiteral("地址[十进制]：");
const QString kSpeedCaption = QStringLiteral("波特率：");
const QStringList kParityOptions = {QStringLiteral("无校验"), QStringLiteral("奇校验"),
                                    QStringLiteral("偶校验"), QStringLiteral("2位停止位")};
// The module takes the position in this list as its baud code.
const QStringList kConfigSpeeds = {QStringLiteral("115200"), QStringLiteral("9600"),
                                   QStringLiteral("19200"),  QStringLiteral("38400"),
                                   QStringLiteral("2400"),   QStringLiteral("4800"),
                                   QStringLiteral("9600"),   QStringLiteral("19200"),
                                   QStringLiteral("38400"),  QStringLiteral("57600")};
const QString kParityDone = QStringLiteral("奇偶校验配置成功!");
const QString kParityFailed = QStringLiteral("奇偶校验配置失败!");
const QString kBroadcastSent = QStringLiteral("广播命令已发送、请重新搜索确认地址是否已改！");
const QString kBroadcastTitle = QStringLiteral("提示!");
// Every module on the line takes the broadcast, whatever its address: say so before it goes.
const QString kBroadcastQuestion =
    QStringLiteral("广播命令发给线上的每一个模块：线上所有模块的地址都将改为 %1，"
                   "波特率都将改为 %2。\n线上有多个模块时，它们将同址而无法分别通讯，"
                   "只能逐个接线重新设置。\n\n只给一个模块改地址，请在模块列表中选中它，"
                   "用“支路命令”。\n\n确定要发送广播命令吗？");
const QString kBroadcastQuestionTitle = QStringLiteral("广播命令");
const QString kAddressFellBack = QStringLiteral("地址“%1”大于254，已改为1");
const QString kConfigBadAddress = QStringLiteral("地址应为0到254之间的整数！");
const QString kNoSpeed = QStringLiteral("请选择波特率！");
const QString kNoParity = QStringLiteral("请选择校验方式！");

// Highest address either address box accepts. The UpDown spinners, onAddressEdited and the send
// methods' parse checks all use this same bound.
constexpr int kHighestAddress = 254;
// A typed address beyond the highest falls back to this one.
const QString kFallbackAddress = QStringLiteral("1");
constexpr std::uint16_t kBroadcastRegister = 0x0020;
// The broadcast command carries the baud list position shifted by this much.
constexpr int kBroadcastSpeedOffset = 3;
// Timeouts per command: the address write waits twice as long as the parity write.
constexpr int kAddressTimeoutMs = 1000;
constexpr int kParityTimeoutMs = 500;
// Pause after the broadcast; no module answers it.
constexpr int kBroadcastPauseMs = 100;
// Awaited reply length for the address and parity writes, checked with LengthTest::AtLeast.
constexpr int kConfigWriteReplyLength = 8;

QLabel* configCaption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

QPushButton* command(const QString& name, const QString& text, QWidget* parent) {
    return named(new QPushButton(text, parent), name);
}

QComboBox* speedList(const QString& name, QWidget* parent) {
    auto* list = named(new QComboBox(parent), name);
    list->addItems(kConfigSpeeds);
    return list;
}

// Joins the first two and the last four characters with a hyphen. For example, "AB1234XY" gives
// "AB-34XY". A code shorter than six characters shows some characters in both parts.
QString modelLabel(const QString& model) {
    return model.left(2) + QLatin1Char('-') + model.right(4);
}

} // namespace

frmConfig::frmConfig(Workbench& bench, Mode mode, QWidget* parent)
    : ModuleDialog(bench, parent), m_mode(mode) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(kConfigCaption);
    // Parsed with an upper bound of 255 rather than kHighestAddress, so an opening address of 255
    // still counts. Unparsable text leaves the optional empty.
    m_oldAddress = numfmt::parseInteger(m_bench.state->CurrentAddress, 0, 255);

    buildModuleGroup();
    buildParityGroup();
    buildBroadcastGroup();
    // The exit button joins m_commands, so setBusy disables it too while a command is out.
    auto* exit = command(QStringLiteral("Command6"), QStringLiteral("退出"), this);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    m_commands << exit;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_moduleGroup);
    layout->addWidget(m_parityGroup);
    layout->addWidget(m_broadcastGroup);
    layout->addLayout(buttons);
    layout->addWidget(statusLine());

    // The module and parity groups need a parsed old address, because sendAddress and sendParity
    // dereference m_oldAddress. Without one, or in broadcast mode, only the broadcast group is
    // usable.
    const bool single = m_mode == Mode::Module && m_oldAddress.has_value();
    m_moduleGroup->setEnabled(single);
    m_parityGroup->setEnabled(single);
    m_broadcastGroup->setEnabled(!single);
}

void frmConfig::buildModuleGroup() {
    const AppState& state = *m_bench.state;
    m_moduleGroup = named(new QGroupBox(kModuleGroup, this), QStringLiteral("Frame2"));
    auto* model =
        named(new QLabel(modelLabel(state.CurrentModel), m_moduleGroup), QStringLiteral("Label2"));
    // Starts with the current address as text. Edits run onAddressEdited, which resets values over
    // 254.
    m_newAddress =
        named(new QLineEdit(state.CurrentAddress, m_moduleGroup), QStringLiteral("Text1"));
    auto* upDown = named(new UpDown(m_newAddress, 0, kHighestAddress, m_moduleGroup),
                         QStringLiteral("UpDown1"));
    // The list position, not the shown text, is the baud code sendAddress writes.
    m_speed = speedList(QStringLiteral("Cbospeed1"), m_moduleGroup);
    // The first entry of the line's speed; none when the list does not have it.
    m_speed->setCurrentIndex(
        kConfigSpeeds.indexOf(QString::number(m_bench.link->settings().baudRate)));
    auto* ok = command(QStringLiteral("Command1"), QStringLiteral("确定"), m_moduleGroup);
    auto* cancel = command(QStringLiteral("Command2"), QStringLiteral("取消"), m_moduleGroup);
    m_commands << ok << cancel;

    connect(m_newAddress, &QLineEdit::textChanged, this, [this] { onAddressEdited(m_newAddress); });
    connect(ok, &QPushButton::clicked, this, &frmConfig::sendAddress);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(m_moduleGroup);
    grid->addWidget(configCaption(kModuleCaption, m_moduleGroup), 0, 0);
    grid->addWidget(model, 0, 1, 1, 2);
    grid->addWidget(configCaption(kConfigAddressCaption, m_moduleGroup), 1, 0);
    grid->addWidget(m_newAddress, 1, 1);
    grid->addWidget(upDown, 1, 2);
    grid->addWidget(configCaption(kSpeedCaption, m_moduleGroup), 2, 0);
    grid->addWidget(m_speed, 2, 1, 1, 2);
    grid->addWidget(ok, 0, 3);
    grid->addWidget(cancel, 1, 3);
}

void frmConfig::buildParityGroup() {
    m_parityGroup = named(new QGroupBox(kParityGroup, this), QStringLiteral("Frame3"));
    // Button ids equal option positions, so checkedId() is the parity code sendParity writes, 0 to
    // 3. It is -1 when nothing is checked.
    m_parity = new QButtonGroup(m_parityGroup);
    auto* row = new QHBoxLayout(m_parityGroup);
    for (int i = 0; i < kParityOptions.size(); ++i) {
        auto* option = named(new QRadioButton(kParityOptions.at(i), m_parityGroup),
                             QStringLiteral("Option1(%1)").arg(i));
        m_parity->addButton(option, i);
        row->addWidget(option);
    }
    // Space parity on the line has no option here: nothing is preselected then.
    if (QAbstractButton* preset = m_parity->button(m_bench.state->ParityCode)) {
        preset->setChecked(true);
    }
    auto* ok = command(QStringLiteral("Command5"), QStringLiteral("确定"), m_parityGroup);
    m_commands << ok;
    connect(ok, &QPushButton::clicked, this, &frmConfig::sendParity);
    row->addStretch();
    row->addWidget(ok);
}

void frmConfig::buildBroadcastGroup() {
    m_broadcastGroup = named(new QGroupBox(kBroadcastGroup, this), QStringLiteral("Frame1"));
    auto* model = named(new QLabel(m_broadcastGroup), QStringLiteral("Label4"));
    // Broadcast mode starts from the fallback address, while module mode offers the current
    // address.
    const QString start =
        m_mode == Mode::Broadcast ? kFallbackAddress : m_bench.state->CurrentAddress;
    m_broadcastAddress = named(new QLineEdit(start, m_broadcastGroup), QStringLiteral("Text2"));
    auto* upDown = named(new UpDown(m_broadcastAddress, 0, kHighestAddress, m_broadcastGroup),
                         QStringLiteral("UpDown2"));
    m_broadcastSpeed = speedList(QStringLiteral("Cbospeed2"), m_broadcastGroup);
    // Picks the first 9600 entry, position 1, which sendBroadcast sends as 1 + 3 = 4 in the low
    // byte.
    m_broadcastSpeed->setCurrentIndex(kConfigSpeeds.indexOf(QStringLiteral("9600")));
    auto* ok = command(QStringLiteral("Command3"), QStringLiteral("确定"), m_broadcastGroup);
    auto* cancel = command(QStringLiteral("Command4"), QStringLiteral("取消"), m_broadcastGroup);
    m_commands << ok << cancel;

    connect(m_broadcastAddress, &QLineEdit::textChanged, this,
            [this] { onAddressEdited(m_broadcastAddress); });
    connect(ok, &QPushButton::clicked, this, &frmConfig::sendBroadcast);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(m_broadcastGroup);
    grid->addWidget(configCaption(kModuleCaption, m_broadcastGroup), 0, 0);
    grid->addWidget(model, 0, 1, 1, 2);
    grid->addWidget(configCaption(kConfigAddressCaption, m_broadcastGroup), 1, 0);
    grid->addWidget(m_broadcastAddress, 1, 1);
    grid->addWidget(upDown, 1, 2);
    grid->addWidget(configCaption(kSpeedCaption, m_broadcastGroup), 2, 0);
    grid->addWidget(m_broadcastSpeed, 2, 1, 1, 2);
    grid->addWidget(ok, 0, 3);
    grid->addWidget(cancel, 1, 3);
}

// Only a leading number above 254 is corrected, and the message quotes the text as typed. The
// setText call fires textChanged again, which stops there because 1 is in range. Lower values and
// non-numeric text are left for the send methods' own parse check.
void frmConfig::onAddressEdited(QLineEdit* box) {
    const QString typed = box->text();
    if (numfmt::leadingNumber(typed) > kHighestAddress) {
        box->setText(kFallbackAddress);
        statusLine()->say(kAddressFellBack.arg(typed), StatusLine::Tone::Bad);
    }
}

// Nothing re-enables the buttons after setBusy(true). Every submit callback in this class ends by
// closing the dialog.
void frmConfig::setBusy(bool busy) {
    for (QPushButton* button : m_commands) {
        button->setEnabled(!busy);
    }
}

void frmConfig::sendAddress() {
    // A position of -1 means no entry is selected. Any other position is written as the module's
    // baud code.
    const int code = m_speed->currentIndex();
    if (code < 0) {
        Prompter::instance().inform(kNoSpeed, kNotice);
        return;
    }
    const std::optional<qint64> address =
        numfmt::parseInteger(m_newAddress->text(), 0, kHighestAddress);
    if (!address) {
        Prompter::instance().inform(kConfigBadAddress, kNotice, Prompter::Icon::Warning);
        return;
    }
    // CurrentAddress and SelectedRow change before the write goes out, so they hold the new values
    // even when the module does not answer.
    AppState& state = *m_bench.state;
    state.CurrentAddress = QString::number(*address);
    state.SelectedRow = 0;
    const std::uint16_t base = registerBank(state.UpperBank);
    // Writes two consecutive registers from the bank base, the new address and then the baud code,
    // to the module's old address. For example, old address 3 and new address 7 at the first 9600
    // entry writes {7, 1} to module 3.
    ExchangeRequest request{
        .frame = modbus::writeRegisters(
            static_cast<std::uint8_t>(*m_oldAddress), base,
            {static_cast<std::uint16_t>(*address), static_cast<std::uint16_t>(code)}),
        .awaited = kConfigWriteReplyLength,
        .timeoutMs = kAddressTimeoutMs,
        .test = LengthTest::AtLeast,
    };
    setBusy(true);
    // On an answer, notices (when present) gets the old and new address, and addressAssigned
    // carries the new one. Success or failure, the dialog closes.
    submit(kModuleGroup, request, [this, address](const ExchangeResult& r) {
        if (r.ok()) {
            if (m_bench.notices) {
                emit m_bench.notices->addressChanged(static_cast<int>(*m_oldAddress),
                                                     static_cast<int>(*address));
            }
            Prompter::instance().inform(kModuleConfigured, kSuccessTitle);
            emit addressAssigned(static_cast<int>(*address));
        } else {
            Prompter::instance().inform(kModuleNotConfigured, kFailureTitle,
                                        Prompter::Icon::Critical);
        }
        close();
    });
}

void frmConfig::sendParity() {
    // The button id is the parity code, from 0 to 3 by option position.
    const int code = m_parity->checkedId();
    if (code < 0) {
        Prompter::instance().inform(kNoParity, kNotice);
        return;
    }
    AppState& state = *m_bench.state;
    state.SelectedRow = 0;
    const std::uint16_t base = registerBank(state.UpperBank);
    // One register holding the parity code, two above the bank base; sendAddress writes the base
    // and the base plus one.
    ExchangeRequest request{
        .frame = modbus::writeRegisters(static_cast<std::uint8_t>(*m_oldAddress), base + 2,
                                        {static_cast<std::uint16_t>(code)}),
        .awaited = kConfigWriteReplyLength,
        .timeoutMs = kParityTimeoutMs,
        .test = LengthTest::AtLeast,
    };
    setBusy(true);
    // Success or failure only picks the message; the dialog closes either way.
    submit(kParityGroup, request, [this](const ExchangeResult& r) {
        if (r.ok()) {
            Prompter::instance().inform(kParityDone, kSuccessTitle);
        } else {
            Prompter::instance().inform(kParityFailed, kFailureTitle, Prompter::Icon::Critical);
        }
        close();
    });
}

void frmConfig::sendBroadcast() {
    const int position = m_broadcastSpeed->currentIndex();
    if (position < 0) {
        Prompter::instance().inform(kNoSpeed, kNotice);
        return;
    }
    const std::optional<qint64> address =
        numfmt::parseInteger(m_broadcastAddress->text(), 0, kHighestAddress);
    if (!address) {
        Prompter::instance().inform(kConfigBadAddress, kNotice, Prompter::Icon::Warning);
        return;
    }
    // The question defaults to Cancel, and any answer but Ok stops before the link is touched. %1
    // is the parsed address and %2 the shown baud text.
    if (Prompter::instance().question(
            kBroadcastQuestion.arg(*address).arg(m_broadcastSpeed->currentText()),
            kBroadcastQuestionTitle, Prompter::Buttons::OkCancel, Prompter::Icon::Warning,
            Prompter::Answer::Cancel) != Prompter::Answer::Ok) {
        return;
    }
    // Returns quietly when the link cannot be opened. The dialog then stays open with its buttons
    // enabled.
    if (!m_bench.link->ensureOpen()) {
        return;
    }
    // Set before sending, since no module answers the broadcast to confirm it.
    m_bench.state->CurrentAddress = QString::number(*address);
    // Address in the high byte, baud position plus three in the low byte. For example, address 5
    // at position 2 (19200) gives 5 << 8 | 5 = 0x0505.
    const auto value =
        static_cast<std::uint16_t>(*address << 8 | (position + kBroadcastSpeedOffset));
    // Sent to the Modbus broadcast address with nothing awaited and expectReply false.
    // kBroadcastPauseMs serves as the timeout.
    ExchangeRequest request{
        .frame = modbus::writeRegisters(modbus::kBroadcastAddress, kBroadcastRegister, {value}),
        .awaited = 0,
        .timeoutMs = kBroadcastPauseMs,
        .test = LengthTest::NotEmpty,
        .discardFirst = true,
        .expectReply = false,
    };
    setBusy(true);
    // The result is ignored. After the message, the link is closed and then the dialog.
    submit(kBroadcastGroup, request, [this](const ExchangeResult&) {
        Prompter::instance().inform(kBroadcastSent, kBroadcastTitle);
        m_bench.link->close();
        close();
    });
}

// Broadcast mode keeps SelectedRow. Module mode resets it on any exit, as its send methods do.
void frmConfig::leaving() {
    // Leaving the module dialog in any way asks for a fresh row click, as its buttons do.
    if (m_mode == Mode::Module) {
        m_bench.state->SelectedRow = 0;
    }
}
