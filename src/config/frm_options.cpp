/*
 * Builds the options dialog for one module and sends reads and writes of its configuration
 * registers. The constructor lays out six groups plus a version row, then calls load(). load()
 * fills the boxes from AppState, enables or locks commands by model family, and queues the first
 * register reads. Every exchange goes through send(), which counts pending requests so
 * refreshCommands() keeps all command buttons off until the last reply arrives. write() adds
 * success and failure messages on top of send(). Each register is either a fixed number or an
 * offset from bank(), which follows AppState::UpperBank.
 */
#include "config/frm_options.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/link.h"
#include "link/modbus_frame.h"
#include "link/standard_requests.h"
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

const QString kOptionsCaption = QStringLiteral("参数配置选项");
const QString kModelGroup = QStringLiteral("产品型号设置");
const QString kModelNote =
    QStringLiteral("注：型号中的字母一定要大写；要使用本软件请勿随意更改型号。");
const QString kRangeGroup = QStringLiteral("产品量程值写入(不参与计算)");
const QString kResponseGroup = QStringLiteral("响应时间设置");
const QString kModeGroup = QStringLiteral("测量方式设置");
const QString kZeroMaskGroup = QStringLiteral("零点屏蔽值");
const QString kUploadGroup = QStringLiteral("无线模块主动上传参数设置");
// Lower-bank captions. The position of each is the response code written and read back, seven
// codes in all.
const QStringList kLowerResponseCaptions = {QStringLiteral("100mS"), QStringLiteral("80mS"),
                                            QStringLiteral("60mS"),  QStringLiteral("40mS"),
                                            QStringLiteral("20mS"),  QStringLiteral("400mS"),
                                            QStringLiteral("1S")};
// Upper-bank modules know six response times.
const QStringList kUpperResponseCaptions = {QStringLiteral("400ms"), QStringLiteral("60ms"),
                                            QStringLiteral("80ms"),  QStringLiteral("100ms"),
                                            QStringLiteral("800ms"), QStringLiteral("200ms")};

const QString kRenameWarning =
    QStringLiteral("请勿随意更改模块名,否则有可能会导致在本软件上无法正常"
                   "测试！按确定执行修改否则按取消");
const QString kLengthError = QStringLiteral("长度错误，6个字符长度!");
const QString kModelCharacters = QStringLiteral("型号只能由英文字母、数字等ASCII字符组成!");
const QString kZeroMaskBound = QStringLiteral("请输入小于101的值(最大屏蔽零点值为1%)!");
const QString kNoMode = QStringLiteral("请选择测量方式!");
const QString kIntervalBound = QStringLiteral("数据超范围，时间应小于36000");
const QString kIntervalDone = QStringLiteral("模块配置成功!时间写入10代表1秒");
const QString kCountBound = QStringLiteral("数据超范围，时间应小于48");
const QString kCountDone = QStringLiteral("主动上传参数个数配置成功!");
const QString kVersionSuffix = QStringLiteral("版");
// Captions of the commands on the status line.
const QString kOptionsRangeCaption = QStringLiteral("产品量程值写入");
const QString kIntervalCaption = QStringLiteral("上传间隔时间设置");
const QString kCountCaption = QStringLiteral("上传参数个数设置");
const QString kReadRanges = QStringLiteral("读量程值");
const QString kReadZeroMask = QStringLiteral("读零点屏蔽值");
const QString kReadUpload = QStringLiteral("读上传参数");
const QString kReadVersion = QStringLiteral("读版本");
const QString kReadResponse = QStringLiteral("读响应");

// Three-phase meters and wireless modules, by the first four characters of their code.
const QStringList kModeAndUploadFamilies = {QStringLiteral("7578"), QStringLiteral("7598"),
                                            QStringLiteral("1578"), QStringLiteral("1598"),
                                            QStringLiteral("7551"), QStringLiteral("7559")};
// The subset of families whose upload interval and count are read back when the dialog opens.
const QStringList kWirelessFamilies = {QStringLiteral("1578"), QStringLiteral("1598"),
                                       QStringLiteral("7559"), QStringLiteral("7551")};
// Analog output modules: their code must not be changed here.
const QStringList kFixedModelCodes = {QStringLiteral("H03858"), QStringLiteral("H03853"),
                                      QStringLiteral("H03859"), QStringLiteral("H03857")};

// Fixed registers, used in either bank.
constexpr std::uint16_t kShortModelRegister = 0x0021;
constexpr std::uint16_t kShortModelRanges = 0x0024;
constexpr std::uint16_t kModeModelRegister = 0x0055;
constexpr std::uint16_t kUploadInterval = 0x0058;
constexpr std::uint16_t kUploadCount = 0x0059;
// Offsets from the register bank.
constexpr int kRangesOffset = 3;
constexpr int kModelOffset = 5;
constexpr int kVersionOffset = 8;
// Negative offsets address registers below the bank base.
constexpr int kZeroMaskOffset = -2;
constexpr int kResponseOffset = -1;

constexpr int kOptionsWriteReplyLength = 8;
// Inclusive upper bounds passed to parseInteger for the zero mask, upload interval and upload
// count.
constexpr int kHighestZeroMask = 100;
constexpr int kHighestInterval = 35999;
constexpr int kHighestCount = 47;

// The position is one-based, so position 1 is the reply's first byte. The cast reads it unsigned,
// 0 to 255.
int replyByte(const QByteArray& reply, int position) {
    return static_cast<std::uint8_t>(reply.at(position - 1));
}

// Big-endian word from two one-based positions: bytes 0x01 and 0x2C give 300. In a register-read
// reply, positions 4-5 hold the first register and 6-7 the second.
int replyWord(const QByteArray& reply, int position) {
    return replyByte(reply, position) * 256 + replyByte(reply, position + 1);
}

// Accepts printable ASCII only, 0x20 to 0x7E, so each character fits the one byte
// characterRegisters gives it. Empty text passes.
bool isAsciiCode(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

// Two characters to a register, the first in the high byte.
QList<std::uint16_t> characterRegisters(const QString& text) {
    // An odd-length text drops its last character. For example, "A1" gives one register, 0x4131.
    QList<std::uint16_t> registers;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        registers << static_cast<std::uint16_t>(text.at(i).unicode() << 8 |
                                                text.at(i + 1).unicode());
    }
    return registers;
}

QLabel* optionsCaption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

QLineEdit* optionsBox(const QString& name, const QString& text, QWidget* parent) {
    return named(new QLineEdit(text, parent), name);
}

QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    return named(new QGroupBox(title, parent), name);
}

void inform(const QString& text, const QString& title, Prompter::Icon icon) {
    Prompter::instance().inform(text, title, icon);
}

} // namespace

frmOptions::frmOptions(Workbench& bench, QWidget* parent) : ModuleDialog(bench, parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(kOptionsCaption);
    // Accepts 0 to 255. When parsing fails, load() locks every command.
    m_address = numfmt::parseInteger(m_bench.state->CurrentAddress, 0, 255);

    auto* versionCaption = optionsCaption(QStringLiteral("软件版本："), this);
    // Shows 0 until readVersion gets an answer.
    m_version = named(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label6(1)"));
    auto* readVersionButton = command(QStringLiteral("Command8"), QStringLiteral("读版本"), this,
                                      &frmOptions::readVersion);
    auto* exit = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("cmdCancel"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout;
    grid->addWidget(buildModelGroup(), 0, 0);
    grid->addWidget(buildRangeGroup(), 0, 1);
    grid->addWidget(buildResponseGroup(), 1, 0);
    grid->addWidget(buildModeGroup(), 1, 1);
    grid->addWidget(buildZeroMaskGroup(), 2, 0);
    grid->addWidget(buildUploadGroup(), 2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(versionCaption);
    bottom->addWidget(m_version);
    bottom->addWidget(readVersionButton);
    bottom->addStretch();
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    layout->addWidget(statusLine());

    // Runs after every group exists, since it writes to their widgets and locks the buttons they
    // registered in m_commands.
    load();
}

// Each button built here lands in m_commands, so refreshCommands and load's locking cover it. The
// exit button is built directly and stays outside, so it is never disabled.
QPushButton* frmOptions::command(const QString& name, const QString& text, QWidget* parent,
                                 void (frmOptions::*handler)()) {
    auto* button = named(new QPushButton(text, parent), name);
    connect(button, &QPushButton::clicked, this, handler);
    m_commands << button;
    return button;
}

QGroupBox* frmOptions::buildModelGroup() {
    auto* frame = group(QStringLiteral("Frame1"), kModelGroup, this);
    m_model = optionsBox(QStringLiteral("Text1"), QString(), frame);
    auto* note = optionsCaption(kModelNote, frame);
    note->setWordWrap(true);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(optionsCaption(QStringLiteral("QX-"), frame), 0, 0);
    grid->addWidget(m_model, 0, 1);
    // Kept in a member so load() can lock it for fixed model codes.
    m_modelCommand = command(QStringLiteral("Command1"), QStringLiteral("设置1"), frame,
                             &frmOptions::writeModelCode);
    grid->addWidget(m_modelCommand, 0, 2);
    grid->addWidget(note, 1, 0, 1, 3);
    return frame;
}

QGroupBox* frmOptions::buildRangeGroup() {
    auto* frame = group(QStringLiteral("Frame2"), kRangeGroup, this);
    // Both boxes start at 1 until load() copies the shared ranges in.
    m_voltage = optionsBox(QStringLiteral("Text2"), QStringLiteral("1"), frame);
    m_current = optionsBox(QStringLiteral("Text3"), QStringLiteral("1"), frame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(optionsCaption(QStringLiteral("电压量程："), frame), 0, 0);
    grid->addWidget(m_voltage, 0, 1);
    grid->addWidget(optionsCaption(QStringLiteral("电流量程："), frame), 1, 0);
    grid->addWidget(m_current, 1, 1);
    grid->addWidget(command(QStringLiteral("Command2"), QStringLiteral("设置"), frame,
                            &frmOptions::writeRanges),
                    0, 2, 2, 1);
    return frame;
}

QGroupBox* frmOptions::buildResponseGroup() {
    auto* frame = group(QStringLiteral("Frame3"), kResponseGroup, this);
    m_response = new QButtonGroup(frame);
    auto* grid = new QGridLayout(frame);
    // Four options per row: positions 0-3 on row 0 and 4-6 on row 1, with the commands on row 2.
    for (int i = 0; i < kLowerResponseCaptions.size(); ++i) {
        auto* option = named(new QRadioButton(kLowerResponseCaptions.at(i), frame),
                             QStringLiteral("Option1(%1)").arg(i));
        // The id is the response code, and writeResponseTime and readResponseTime both rely on
        // that.
        m_response->addButton(option, i);
        grid->addWidget(option, i / 4, i % 4);
    }
    m_responseCode = named(new QLabel(frame), QStringLiteral("Label7"));
    grid->addWidget(command(QStringLiteral("Command3"), QStringLiteral("设置"), frame,
                            &frmOptions::writeResponseTime),
                    2, 0);
    grid->addWidget(command(QStringLiteral("Command9"), QStringLiteral("读响应"), frame,
                            &frmOptions::readResponseTime),
                    2, 1);
    grid->addWidget(optionsCaption(QStringLiteral("响应代码："), frame), 2, 2);
    grid->addWidget(m_responseCode, 2, 3);
    return frame;
}

QGroupBox* frmOptions::buildModeGroup() {
    m_modeGroup = group(QStringLiteral("Frame4"), kModeGroup, this);
    m_fourWire =
        named(new QRadioButton(QStringLiteral("三相四线"), m_modeGroup), QStringLiteral("Option2"));
    m_threeWire =
        named(new QRadioButton(QStringLiteral("三相三线"), m_modeGroup), QStringLiteral("Option3"));
    auto* row = new QHBoxLayout(m_modeGroup);
    row->addWidget(m_fourWire);
    row->addWidget(m_threeWire);
    row->addStretch();
    row->addWidget(command(QStringLiteral("Command4"), QStringLiteral("确定"), m_modeGroup,
                           &frmOptions::writeMeasurementMode));
    // Disabled until load() finds the model's family in kModeAndUploadFamilies. The upload group
    // follows the same rule.
    m_modeGroup->setEnabled(false);
    return m_modeGroup;
}

QGroupBox* frmOptions::buildZeroMaskGroup() {
    auto* frame = group(QStringLiteral("Frame5"), kZeroMaskGroup, this);
    // The default 20 is replaced if the zero-mask read answers.
    m_zeroMask = optionsBox(QStringLiteral("Text4"), QStringLiteral("20"), frame);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(optionsCaption(QStringLiteral("写入值"), frame));
    row->addWidget(m_zeroMask);
    row->addWidget(optionsCaption(QStringLiteral("(最大屏蔽0.5%)"), frame));
    row->addWidget(command(QStringLiteral("Command5"), QStringLiteral("设置"), frame,
                           &frmOptions::writeZeroMask));
    return frame;
}

QGroupBox* frmOptions::buildUploadGroup() {
    m_uploadGroup = group(QStringLiteral("Frame6"), kUploadGroup, this);
    m_interval = optionsBox(QStringLiteral("Text5"), QStringLiteral("200"), m_uploadGroup);
    m_count = optionsBox(QStringLiteral("Text6"), QStringLiteral("31"), m_uploadGroup);
    auto* grid = new QGridLayout(m_uploadGroup);
    grid->addWidget(optionsCaption(QStringLiteral("上传间隔时间："), m_uploadGroup), 0, 0);
    grid->addWidget(m_interval, 0, 1);
    grid->addWidget(command(QStringLiteral("Command6"), QStringLiteral("时间设置"), m_uploadGroup,
                            &frmOptions::writeUploadInterval),
                    0, 2);
    grid->addWidget(optionsCaption(QStringLiteral("上传参数个数："), m_uploadGroup), 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->addWidget(command(QStringLiteral("Command7"), QStringLiteral("个数设置"), m_uploadGroup,
                            &frmOptions::writeUploadCount),
                    1, 2);
    m_uploadGroup->setEnabled(false);
    return m_uploadGroup;
}

void frmOptions::load() {
    const AppState& state = *m_bench.state;
    m_voltage->setText(QString::number(state.VoltageRange));
    m_current->setText(QString::number(state.CurrentRange));
    // Only the first six characters count, and the first four of those pick the family.
    const QString model = state.CurrentModel.left(6);
    m_model->setText(model);
    const QString family = model.left(4);
    if (kModeAndUploadFamilies.contains(family)) {
        m_modeGroup->setEnabled(true);
        m_uploadGroup->setEnabled(true);
    }
    // Stays locked after reads finish, because refreshCommands checks m_locked.
    if (kFixedModelCodes.contains(model)) {
        m_locked << m_modelCommand;
    }
    // The upper bank relabels the first six buttons and hides the seventh, so ids 0-5 stay the
    // codes.
    if (state.UpperBank) {
        for (int i = 0; i < kUpperResponseCaptions.size(); ++i) {
            m_response->button(i)->setText(kUpperResponseCaptions.at(i));
        }
        m_response->button(kLowerResponseCaptions.size() - 1)->hide();
    }
    if (!m_address) {
        // No module to talk to: every command stays off.
        m_locked = m_commands;
        refreshCommands();
        return;
    }
    // Refreshes before queueing so the fixed-model lock applies. Each send below raises m_pending,
    // which keeps every button off until all the reads have answered.
    refreshCommands();

    // Four-character models keep their ranges in fixed registers, read back as two words into the
    // voltage and current boxes. Longer codes keep the values copied from AppState.
    if (model.size() == 4) {
        send(kReadRanges, registerRead(address(), kShortModelRanges, 2, 500),
             [this](const ExchangeResult& r) {
                 if (r.ok()) {
                     m_voltage->setText(QString::number(replyWord(r.reply, 4)));
                     m_current->setText(QString::number(replyWord(r.reply, 6)));
                 }
             });
    }
    // Only the low byte of the zero-mask register is shown.
    send(kReadZeroMask, registerRead(address(), bank() + kZeroMaskOffset, 1, 300),
         [this](const ExchangeResult& r) {
             if (r.ok()) {
                 m_zeroMask->setText(QString::number(replyByte(r.reply, 5)));
             }
         });
    // The interval comes from the first register and the count from the second.
    if (kWirelessFamilies.contains(family)) {
        send(kReadUpload, registerRead(address(), kUploadInterval, 2, 300),
             [this](const ExchangeResult& r) {
                 if (r.ok()) {
                     m_interval->setText(QString::number(replyWord(r.reply, 4)));
                     m_count->setText(QString::number(replyWord(r.reply, 6)));
                 }
             });
    }
}

// Falls back to 0 when the address did not parse. load() then locks every command and returns
// before its reads, so no frame is built with it.
std::uint8_t frmOptions::address() const {
    return static_cast<std::uint8_t>(m_address.value_or(0));
}

std::uint16_t frmOptions::bank() const {
    return registerBank(m_bench.state->UpperBank);
}

// m_pending counts requests in flight. The wrapped callback lowers it and refreshes before calling
// done, so when this was the last request, done runs with the buttons already back on.
void frmOptions::send(const QString& caption, const ExchangeRequest& request,
                      std::function<void(const ExchangeResult&)> done) {
    ++m_pending;
    refreshCommands();
    submit(caption, request, [this, done](const ExchangeResult& result) {
        --m_pending;
        refreshCommands();
        done(result);
    });
}

// confirmed runs only on an answer, before the success message. Every failure shows
// kModuleNotConfigured.
void frmOptions::write(const QString& caption, const QByteArray& frame, int awaited, int timeoutMs,
                       const QString& done, std::function<void()> confirmed) {
    send(caption,
         {.frame = frame, .awaited = awaited, .timeoutMs = timeoutMs, .test = LengthTest::AtLeast},
         [done, confirmed](const ExchangeResult& r) {
             if (r.ok()) {
                 if (confirmed) {
                     confirmed();
                 }
                 inform(done, kSuccessTitle, Prompter::Icon::Information);
             } else {
                 inform(kModuleNotConfigured, kFailureTitle, Prompter::Icon::Critical);
             }
         });
}

// A button is enabled only when nothing is pending and it is not in m_locked.
void frmOptions::refreshCommands() {
    for (QPushButton* button : m_commands) {
        button->setEnabled(m_pending == 0 && !m_locked.contains(button));
    }
}

void frmOptions::writeModelCode() {
    // Reset before the question, so it stays reset even when the user cancels.
    m_bench.state->SelectedRow = 0;
    if (Prompter::instance().question(kRenameWarning, kNotice, Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Question,
                                      Prompter::Answer::Cancel) != Prompter::Answer::Ok) {
        return;
    }
    const QString code = m_model->text().trimmed();
    // Only 4 or 6 characters pass, both even, so characterRegisters keeps every character.
    if (code.size() != 6 && code.size() != 4) {
        inform(kLengthError, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    // Each character is one frame byte.
    if (!isAsciiCode(code)) {
        inform(kModelCharacters, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    // Six characters go to bank() plus kModelOffset as three registers, and four go to the fixed
    // kShortModelRegister as two.
    const std::uint16_t start = code.size() == 6 ? bank() + kModelOffset : kShortModelRegister;
    // On an answer, tellModelChanged stores the trimmed code and tells listeners.
    write(kModelGroup, modbus::writeRegisters(address(), start, characterRegisters(code)),
          kOptionsWriteReplyLength, 100, kModuleConfigured,
          [this, code] { tellModelChanged(code); });
}

void frmOptions::writeRanges() {
    m_bench.state->SelectedRow = 0;
    // Each range must be 0 to 65535 to fit one register.
    const std::optional<qint64> voltage = numfmt::parseInteger(m_voltage->text(), 0, 65535);
    const std::optional<qint64> current = numfmt::parseInteger(m_current->text(), 0, 65535);
    if (!voltage || !current) {
        inform(kRangeTooLarge, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    // The shared ranges are what a scan would read back from these registers.
    m_bench.state->VoltageRange = static_cast<std::int16_t>(*voltage);
    m_bench.state->CurrentRange = static_cast<std::int16_t>(*current);
    // Copies are captured for the callback, because the notice goes out only after the module
    // answers. AppState was already updated either way.
    const auto voltageRange = static_cast<std::int16_t>(*voltage);
    const auto currentRange = static_cast<std::int16_t>(*current);
    write(kOptionsRangeCaption,
          modbus::writeRegisters(
              address(), bank() + kRangesOffset,
              {static_cast<std::uint16_t>(*voltage), static_cast<std::uint16_t>(*current)}),
          kOptionsWriteReplyLength, 200, kModuleConfigured, [this, voltageRange, currentRange] {
              if (m_bench.notices) {
                  emit m_bench.notices->rangesChanged(address(), voltageRange, currentRange);
              }
          });
}

void frmOptions::writeResponseTime() {
    // With nothing checked, checkedId is -1, and code 0 is written.
    const int code = std::max(0, m_response->checkedId());
    write(kResponseGroup,
          modbus::writeRegisters(address(), bank() + kResponseOffset,
                                 {static_cast<std::uint16_t>(code)}),
          kOptionsWriteReplyLength, 100, kModuleConfigured);
}

void frmOptions::writeMeasurementMode() {
    const QString model = m_model->text();
    if (!m_fourWire->isChecked() && !m_threeWire->isChecked()) {
        inform(kNoMode, kNotice, Prompter::Icon::Information);
        return;
    }
    // Only the box's first character is used, and it becomes the first letter of the new code.
    if (model.isEmpty() || !isAsciiCode(model.left(1))) {
        inform(kModelCharacters, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    // For example, first letter H with four-wire checked gives "H57897", and three-wire gives
    // "H59897". That is six characters, written as three registers.
    const QString code = model.left(1) + QStringLiteral("5") +
                         (m_fourWire->isChecked() ? QStringLiteral("7") : QStringLiteral("9")) +
                         QStringLiteral("897");
    // In the lower bank these registers hold the code the scan lists.
    const bool listedCode = kModeModelRegister == bank() + kModelOffset;
    // AppState and listeners learn of the new code only when these registers are the listed ones.
    write(kModeGroup,
          modbus::writeRegisters(address(), kModeModelRegister, characterRegisters(code)),
          kOptionsWriteReplyLength, 100, kModuleConfigured, [this, code, listedCode] {
              if (listedCode) {
                  tellModelChanged(code);
              }
          });
}

void frmOptions::writeZeroMask() {
    m_bench.state->SelectedRow = 0;
    // Accepts 0 to 100. Anything else, or non-numeric text, shows the bound message.
    const std::optional<qint64> value =
        numfmt::parseInteger(m_zeroMask->text(), 0, kHighestZeroMask);
    if (!value) {
        inform(kZeroMaskBound, kNotice, Prompter::Icon::Information);
        return;
    }
    write(kZeroMaskGroup,
          modbus::writeRegisters(address(), bank() + kZeroMaskOffset,
                                 {static_cast<std::uint16_t>(*value)}),
          kOptionsWriteReplyLength, 100, kModuleConfigured);
}

void frmOptions::writeUploadInterval() {
    // Accepts 0 to 35999, written as one register.
    const std::optional<qint64> value =
        numfmt::parseInteger(m_interval->text(), 0, kHighestInterval);
    if (!value) {
        inform(kIntervalBound, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    // A single-register write is echoed in full: eight bytes.
    write(kIntervalCaption,
          modbus::writeRegister(address(), kUploadInterval, static_cast<std::uint16_t>(*value)),
          kOptionsWriteReplyLength, 200, kIntervalDone);
}

void frmOptions::writeUploadCount() {
    // Accepts 0 to 47, written with the same single-register frame as the interval.
    const std::optional<qint64> value = numfmt::parseInteger(m_count->text(), 0, kHighestCount);
    if (!value) {
        inform(kCountBound, kFailureTitle, Prompter::Icon::Critical);
        return;
    }
    write(kCountCaption,
          modbus::writeRegister(address(), kUploadCount, static_cast<std::uint16_t>(*value)),
          kOptionsWriteReplyLength, 200, kCountDone);
}

// High byte as the major part and low byte as the minor: bytes 0x02 and 0x05 show "2.5" followed
// by the suffix.
void frmOptions::readVersion() {
    send(kReadVersion, registerRead(address(), bank() + kVersionOffset, 1, 300),
         [this](const ExchangeResult& r) {
             if (r.ok()) {
                 m_version->setText(
                     QStringLiteral("%1.%2").arg(replyByte(r.reply, 4)).arg(replyByte(r.reply, 5)) +
                     kVersionSuffix);
             }
         });
}

void frmOptions::readResponseTime() {
    send(kReadResponse, registerRead(address(), bank() + kResponseOffset, 1, 2000),
         [this](const ExchangeResult& r) {
             if (!r.ok()) {
                 return;
             }
             // The low byte is the code, and the raw number is shown even when no option matches.
             const int code = replyByte(r.reply, 5);
             m_responseCode->setText(QString::number(code));
             const int options = m_bench.state->UpperBank ? kUpperResponseCaptions.size()
                                                          : kLowerResponseCaptions.size();
             // Codes past the visible options, 6 and up in the upper bank or 7 and up in the
             // lower, appear only in the label.
             if (code < options) {
                 m_response->button(code)->setChecked(true);
             }
         });
}

// Stores the code in AppState before emitting, so listeners read the updated model.
void frmOptions::tellModelChanged(const QString& model) {
    m_bench.state->CurrentModel = model;
    if (m_bench.notices) {
        emit m_bench.notices->modelChanged(address(), model);
    }
}

// Resets in every case, unlike frmConfig, which resets only in module mode.
void frmOptions::leaving() {
    m_bench.state->SelectedRow = 0;
}
