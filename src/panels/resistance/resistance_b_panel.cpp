#include "panels/resistance/resistance_b_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "link/modbus_frame.h"
#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/resistance/resistance_channels.h"
#include "panels/resistance/resistance_codes.h"
#include "panels/resistance/resistance_lock.h"
#include "panels/resistance/resistance_texts.h"
#include "panels/temperature/read_echo.h"
#include "panels/temperature/sampling_speed.h"
#include "panels/temperature/temperature_texts.h"
#include "workbench/prompter.h"

using namespace resistance_text;

const QString ResistanceBPanel::kTitle = resistance_text::kTitleB;

namespace {

constexpr std::uint16_t kChannelRegisters = 0x0000;
constexpr std::uint16_t kCompensationRegisters = 0x02E0;
constexpr std::uint16_t kRangeRegisters = 0x0200;
constexpr std::uint16_t kCommonPointRegister = 0x0089;
constexpr std::uint16_t kSegmentRegister = 0x0085;
constexpr std::uint16_t kLockRegister = 0x8000;
constexpr int kChannelReplyBytes = 37;
constexpr int kBlockPauseMs = 50;
constexpr int kCompensationLimit = 370; // thousandths of an ohm

const QString kErrorType = QStringLiteral("Laberr_type");
const QString kRangeStatusLabel = QStringLiteral("Label4");
const QString kLockStatus = QStringLiteral("Label6");
const QString kCommonStatus = QStringLiteral("Lab_gd");
const QString kSegmentStatus = QStringLiteral("Label17");
const QString kCompensationButton = QStringLiteral("Command8");
const QString kRangeChannelBox = QStringLiteral("Text5");
const QString kCompensationChannelBox = QStringLiteral("Text2");
const QString kCompensationValueBox = QStringLiteral("Text1");
const QString kChannelOffOption = QStringLiteral("OptR0");
const QString kBlank = QStringLiteral(" ");

QString gd(int index) {
    return widgets::indexed(QStringLiteral("Opt_gd"), index);
}
// Option3 stands for channel 1 ... Option10 for channel 8.
QString channelOption(int channel) {
    return QStringLiteral("Option%1").arg(channel + 2);
}
// The buttons "1路" to "8路", named as the window names them.
const std::array<const char*, ResistanceBPanel::kChannels> kChannelButtons = {
    "Command4",  "Command5",  "Comman8",   "Command12",
    "Command13", "Command14", "Command15", "Command16"};

PanelDefinition resistanceDefinition() {
    PanelDefinition d;
    d.name = QStringLiteral("ResistanceBPanel");
    d.title = ResistanceBPanel::kTitle;
    d.modeWord = panel_text::kSettingsWord;
    // The segment frame (Frame11) stays usable in both modes.
    d.debugControls = {QStringLiteral("Comd2"),    QStringLiteral("Frame6"),
                       QStringLiteral("Frame7"),   QStringLiteral("Frame10"),
                       QStringLiteral("Frame9"),   QStringLiteral("Command17"),
                       QStringLiteral("Command18")};
    // The calibration buttons are on the window, but the module takes no calibration from it.
    d.neverEnabled = {QStringLiteral("comi"), QStringLiteral("Comv"), QStringLiteral("Comfzjz"),
                      QStringLiteral("comzbzj"), QStringLiteral("Command10")};
    d.portToggle = QStringLiteral("Command11");
    return d;
}

ReadBlock quietRead(std::uint16_t reg) {
    ReadBlock b;
    b.start = reg;
    b.count = 1;
    b.timeoutMs = 500;
    b.clearEchoBefore = true;
    b.onFail = OnFail::Continue;
    b.silent = true;
    b.successCounter.clear();
    return b;
}

WriteCommand registerWrite(const QString& button, std::uint16_t reg, CommandValue value,
                           int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.reg = reg;
    c.values = {std::move(value)};
    c.timeoutMs = timeoutMs;
    c.test = LengthTest::Exactly;
    return c;
}

} // namespace

ResistanceBPanel::ResistanceBPanel(Workbench& bench)
    : PanelWindow(bench, resistanceDefinition()),
      m_speed(new SamplingSpeed(*this, resistance::speedNamesB())) {
    addBlocks();
    addCounter(temperature_text::kErrorTypeLabel, kErrorType);

    auto* left = new QVBoxLayout;
    left->addWidget(buildValues());
    left->addWidget(buildCompensation());
    left->addWidget(buildInertCalibration());
    left->addStretch();

    auto* middle = new QVBoxLayout;
    middle->addWidget(buildRanges());
    middle->addWidget(buildCommonPoint());
    middle->addWidget(buildSegmenting());
    middle->addWidget(m_speed->frame([this] { m_speed->read([] {}); },
                                     [this] {
                                         if (m_speed->checkChosen()) {
                                             m_speed->write([] {});
                                         }
                                     }));
    middle->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(modeFrame());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(middle);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());

    open();
}

void ResistanceBPanel::addBlocks() {
    addBlock(
        resistance::channelBlock(*this, kChannels, kChannelReplyBytes, &resistance::channelTextB));

    // Compensation and range codes; their failures show the first block's text, numbered apart
    // in Laberr_type.
    auto perChannel = [this](std::uint16_t start, const char* errorType) {
        ReadBlock b;
        b.start = start;
        b.count = kChannels;
        b.timeoutMs = 1000;
        b.pauseBeforeMs = kBlockPauseMs;
        b.clearEchoBefore = true;
        b.onFail = OnFail::Continue;
        b.failText = kChannelsFailed;
        b.onReply = [this, errorType](const BlockReply& r) {
            if (!r.accepted) {
                setTextOf(kErrorType, QString::fromLatin1(errorType));
            }
        };
        return b;
    };
    // Read as written: the module takes the compensation in two's complement.
    ReadBlock compensation = perChannel(kCompensationRegisters, "2");
    ReadBlock ranges = perChannel(kRangeRegisters, "3");
    for (int channel = 1; channel <= kChannels; ++channel) {
        Field c;
        c.reg = channel;
        c.form = RegisterForm::TwosComplement;
        c.scale = Scale::divideBy(1000);
        c.quantity = Quantity::Resistance;
        c.box = widgets::indexed(QStringLiteral("Txt3"), channel);
        compensation.fields.push_back(c);
        Field code;
        code.reg = channel;
        code.form = RegisterForm::MagnitudeOnly;
        code.quantity = Quantity::State;
        code.box = widgets::indexed(QStringLiteral("TXT_type"), channel - 1);
        ranges.fields.push_back(code);
    }
    addBlock(std::move(compensation));
    addBlock(std::move(ranges));

    ReadBlock common = quietRead(kCommonPointRegister);
    common.shows = {{QStringLiteral("Frame10"), Quantity::State},
                    {kCommonStatus, Quantity::State, kCommonFrame + QStringLiteral("状态")}};
    common.onReply = [this](const BlockReply& r) {
        showChoice(r, gd(0), gd(1), kCommonStatus, kCommonReadOk, kCommonReadFailed);
    };
    addBlock(std::move(common));
    // Segmenting: 0 is on (Opt_gd(3)), 1 off (Opt_gd(2)).
    ReadBlock segment = quietRead(kSegmentRegister);
    segment.shows = {{QStringLiteral("Frame11"), Quantity::State},
                     {kSegmentStatus, Quantity::State, kSegmentFrame + QStringLiteral("状态")}};
    segment.onReply = [this](const BlockReply& r) {
        showChoice(r, gd(3), gd(2), kSegmentStatus, kSegmentReadOk, kSegmentReadFailed);
    };
    addBlock(std::move(segment));
    ReadBlock speed = quietRead(SamplingSpeed::kRegister);
    speed.shows = SamplingSpeed::shownByRead();
    speed.onReply = [this](const BlockReply& r) { m_speed->show(r.reply, r.accepted); };
    addBlock(std::move(speed));
}

QGroupBox* ResistanceBPanel::buildValues() {
    std::vector<widgets::LabelledBox> boxes;
    for (int channel = 1; channel <= kChannels; ++channel) {
        boxes.push_back({widgets::valueBox(channel), kChannelLabel.arg(channel), QString()});
    }
    return widgets::boxGrid(this, QStringLiteral("Frame4"), QString(), boxes, kChannels / 2);
}

QGroupBox* ResistanceBPanel::buildCompensation() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame9"), kCompensationFrame);
    auto* grid = new QGridLayout(frame);
    for (int channel = 1; channel <= kChannels; ++channel) {
        const int row = (channel - 1) % 4;
        const int column = (channel - 1) / 4 * 2;
        grid->addWidget(widgets::caption(frame, kTypeLabel.arg(channel)), row, column,
                        Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::indexed(QStringLiteral("Txt3"), channel)),
                        row, column + 1);
    }
    grid->addWidget(widgets::caption(frame, kCompensationUnit), 4, 0, 1, 4);
    grid->addWidget(widgets::caption(frame, kChannelBox), 5, 0, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kCompensationChannelBox, QStringLiteral("1")), 5, 1);
    grid->addWidget(widgets::caption(frame, kCompensationValue), 5, 2, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kCompensationValueBox, QStringLiteral("0")), 5, 3);

    QPushButton* unlock = widgets::button(frame, QStringLiteral("Command17"), kUnlock);
    QPushButton* lock = widgets::button(frame, QStringLiteral("Command18"), kLock);
    QPushButton* write = widgets::button(frame, kCompensationButton, kWrite);
    write->setEnabled(false);
    grid->addWidget(unlock, 6, 0);
    grid->addWidget(lock, 6, 1);
    grid->addWidget(write, 6, 2);
    grid->addWidget(widgets::label(frame, kLockStatus, QString()), 6, 3);
    connect(unlock, &QPushButton::clicked, this, [this] { writeLock(true); });
    connect(lock, &QPushButton::clicked, this, [this] { writeLock(false); });
    connect(write, &QPushButton::clicked, this, &ResistanceBPanel::writeCompensation);
    return frame;
}

QGroupBox* ResistanceBPanel::buildRanges() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame6"), kRangeFrameB);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kChannels; ++i) {
        grid->addWidget(widgets::caption(frame, kTypeLabel.arg(i + 1)), i / 4, i % 4 * 2,
                        Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::indexed(QStringLiteral("TXT_type"), i)),
                        i / 4, i % 4 * 2 + 1);
    }
    for (int channel = 1; channel <= kChannels; ++channel) {
        QRadioButton* option =
            widgets::option(frame, channelOption(channel), kChannelCaption.arg(channel));
        QPushButton* button = widgets::button(
            frame, QString::fromLatin1(kChannelButtons[static_cast<std::size_t>(channel - 1)]),
            kChannelCaption.arg(channel));
        // Under the code boxes, four channels to a row, each option beside its button.
        const int row = 2 + (channel - 1) / 4;
        const int column = (channel - 1) % 4 * 2;
        grid->addWidget(option, row, column);
        grid->addWidget(button, row, column + 1);
        connect(option, &QRadioButton::clicked, this, [this, channel] { selectChannel(channel); });
        connect(button, &QPushButton::clicked, this, [this, channel] { selectChannel(channel); });
    }
    control<QRadioButton>(channelOption(1))->setChecked(true);

    grid->addWidget(widgets::caption(frame, kChannelBox), 4, 0, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kRangeChannelBox, QStringLiteral("1")), 4, 1);
    grid->addWidget(widgets::caption(frame, kRangeList), 4, 2, 1, 2, Qt::AlignRight);
    QComboBox* list = widgets::combo(frame, QStringLiteral("OptR"), resistance::rangeTextsB());
    list->setEditable(true);
    grid->addWidget(list, 4, 4, 1, 2);
    // A frame of its own, so that it does not take part in the channel options' choice.
    auto* off = new QWidget(frame);
    auto* offLayout = new QHBoxLayout(off);
    offLayout->setContentsMargins(0, 0, 0, 0);
    offLayout->addWidget(widgets::option(off, kChannelOffOption, kChannelOff));
    grid->addWidget(off, 4, 6, 1, 2);
    QPushButton* write = widgets::button(frame, QStringLiteral("Comd2"), kWriteRange);
    grid->addWidget(write, 5, 0, 1, 2);
    grid->addWidget(widgets::label(frame, kRangeStatusLabel, QString()), 5, 2, 1, 6);
    connect(write, &QPushButton::clicked, this, &ResistanceBPanel::writeRange);
    return frame;
}

QGroupBox* ResistanceBPanel::buildCommonPoint() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame10"), kCommonFrame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::option(frame, gd(0), kCommonOff), 0, 0);
    grid->addWidget(widgets::option(frame, gd(1), kCommonOn), 0, 1);
    QPushButton* write = widgets::button(frame, QStringLiteral("cmd_gd"), kCommonWrite);
    grid->addWidget(write, 1, 0);
    grid->addWidget(widgets::label(frame, kCommonStatus, QString()), 1, 1);
    connect(write, &QPushButton::clicked, this, [this] {
        writeChoice(QStringLiteral("cmd_gd"), kCommonPointRegister, optionValue(gd(0), gd(1)),
                    kCommonStatus, kCommonWriteOk, kCommonWriteFailed);
    });
    return frame;
}

QGroupBox* ResistanceBPanel::buildSegmenting() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame11"), kSegmentFrame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::option(frame, gd(2), kSegmentOff), 0, 0);
    grid->addWidget(widgets::option(frame, gd(3), kSegmentOn), 0, 1);
    QPushButton* write = widgets::button(frame, QStringLiteral("Command19"), kSegmentWrite);
    grid->addWidget(write, 1, 0);
    grid->addWidget(widgets::label(frame, kSegmentStatus, QString()), 1, 1);
    connect(write, &QPushButton::clicked, this, [this] {
        writeChoice(QStringLiteral("Command19"), kSegmentRegister, optionValue(gd(3), gd(2)),
                    kSegmentStatus, kSegmentWriteOk, kSegmentWriteFailed);
    });
    return frame;
}

QWidget* ResistanceBPanel::buildInertCalibration() {
    using namespace temperature_text;
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widgets::button(box, QStringLiteral("comi"), kZeroFirst));
    row->addWidget(widgets::button(box, QStringLiteral("Comv"), kZeroSecond));
    row->addWidget(widgets::button(box, QStringLiteral("Comfzjz"), kSingleChannel));
    row->addWidget(widgets::button(box, QStringLiteral("comzbzj"), kRatedFirst));
    row->addWidget(widgets::button(box, QStringLiteral("Command10"), kRatedSecond));
    return box;
}

void ResistanceBPanel::beforeTick() {
    echo()->setText(read_echo::request(
        kReadResistanceEcho, modbus::readRegisters(address(), kChannelRegisters, 2 * kChannels)));
}

void ResistanceBPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        if (QWidget* write = control(kCompensationButton)) {
            write->setEnabled(false);
        }
        setTextOf(kRangeStatusLabel, kBlank);
    }
}

void ResistanceBPanel::selectChannel(int channel) {
    control<QRadioButton>(channelOption(channel))->setChecked(true);
    setTextOf(kRangeChannelBox, QString::number(channel));
}

int ResistanceBPanel::optionValue(const QString& zeroOption, const QString& oneOption) const {
    auto* one = control<QRadioButton>(oneOption);
    auto* zero = control<QRadioButton>(zeroOption);
    return one && one->isChecked() && !(zero && zero->isChecked()) ? 1 : 0;
}

void ResistanceBPanel::showChoice(const BlockReply& r, const QString& zeroOption,
                                  const QString& oneOption, const QString& label, const QString& ok,
                                  const QString& failed) {
    if (!r.accepted || r.reply.size() < 5) {
        setTextOf(label, failed);
        return;
    }
    const int code = static_cast<std::uint8_t>(r.reply.at(4));
    if (code <= 1) {
        control<QRadioButton>(code == 0 ? zeroOption : oneOption)->setChecked(true);
    }
    setTextOf(label, ok);
}

void ResistanceBPanel::runWrite(const WriteCommand& command, const QString& label,
                                const QString& ok, const QString& failed,
                                std::function<void(bool)> after) {
    commands::run(*this, command,
                  [this, label, ok, failed, after = std::move(after)](const ExchangeResult& r) {
                      const bool accepted = r.verdict == Verdict::Accepted;
                      setTextOf(label, accepted ? ok : failed);
                      if (after) {
                          after(accepted);
                      }
                  });
}

void ResistanceBPanel::writeChoice(const QString& button, std::uint16_t reg, int value,
                                   const QString& label, const QString& ok, const QString& failed) {
    runWrite(
        registerWrite(button, reg, CommandValue::fixed(static_cast<std::uint16_t>(value)), 1000),
        label, ok, failed);
}

// The channel comes from Text5 and its option together; when they disagree nothing is sent
// (writing channel 1 instead would change a channel the user did not choose).
void ResistanceBPanel::writeRange() {
    const auto channel = resolveValue(*this, CommandValue::channel(kRangeChannelBox, 1, kChannels));
    if (!channel) {
        return;
    }
    auto* option = control<QRadioButton>(channelOption(*channel));
    if (!option || !option->isChecked()) {
        Prompter::instance().inform(kChannelMismatch.arg(*channel), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    const QString text = textOf(QStringLiteral("OptR"));
    auto* off = control<QRadioButton>(kChannelOffOption);
    const auto code = resistance::rangeCodeB(text, off && off->isChecked());
    if (!code) {
        Prompter::instance().inform(kBadRangeText.arg(text), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    const WriteCommand command = registerWrite(
        QStringLiteral("Comd2"), static_cast<std::uint16_t>(kRangeRegisters + *channel - 1),
        CommandValue::fixed(*code), 1000);
    runWrite(command, kRangeStatusLabel, temperature_text::kWriteOk, temperature_text::kWriteFailed,
             [this](bool accepted) {
                 echo()->setText(accepted ? temperature_text::kWriteOk
                                          : temperature_text::kWriteFailed);
             });
}

// "写入" is enabled after an unlock whatever the module answered, and disabled by a lock: the
// module itself refuses a write while locked.
void ResistanceBPanel::writeLock(bool unlock) {
    const ResistanceLock values = resistanceLock();
    echo()->clear();
    const WriteCommand command = registerWrite(
        unlock ? QStringLiteral("Command17") : QStringLiteral("Command18"), kLockRegister,
        CommandValue::fixed(unlock ? values.unlock : values.lock), 500);
    if (commands::run(*this, command, [this, unlock](const ExchangeResult& r) {
            const bool accepted = r.verdict == Verdict::Accepted;
            setTextOf(kLockStatus, unlock ? (accepted ? kUnlockOk : kUnlockFailed)
                                          : (accepted ? kLockOk : kLockFailed));
        })) {
        control(kCompensationButton)->setEnabled(unlock);
    }
}

// A value beyond ±370 is asked about and replaced by 0; only OK then writes the 0, Cancel sends
// nothing.
void ResistanceBPanel::writeCompensation() {
    const auto channel =
        resolveValue(*this, CommandValue::channel(kCompensationChannelBox, 1, kChannels));
    if (!channel) {
        return;
    }
    const auto typed = numfmt::parseInteger(textOf(kCompensationValueBox), -0xFFFF, 0xFFFF);
    if (!typed) {
        Prompter::instance().inform(command_text::kOutOfBounds.arg(kCompensationWhat)
                                        .arg(-kCompensationLimit)
                                        .arg(kCompensationLimit),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    if (*typed > kCompensationLimit || *typed < -kCompensationLimit) {
        const auto answer =
            Prompter::instance().question(kCompensationTooLarge, kCompensationTitle,
                                          Prompter::Buttons::OkCancel, Prompter::Icon::Warning);
        setTextOf(kCompensationValueBox, QStringLiteral("0"));
        if (answer != Prompter::Answer::Ok) {
            return;
        }
    }
    echo()->clear();
    runWrite(registerWrite(kCompensationButton,
                           static_cast<std::uint16_t>(kCompensationRegisters + *channel - 1),
                           CommandValue::word(kCompensationValueBox, kCompensationWhat,
                                              -kCompensationLimit, kCompensationLimit),
                           500),
             kLockStatus, kCompensationOk, kCompensationFailed);
}
