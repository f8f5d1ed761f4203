#include "panels/analog_out/analog_out10_panel.h"
#include "link/standard_requests.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/clock.h"
#include "link/link.h"
#include "link/modbus_frame.h"
#include "panels/analog_out/analog_out_lock.h"
#include "panels/analog_out/analog_out_texts.h"
#include "panels/analog_out/analog_out_types.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "workbench/app_state.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

using namespace analog_out_text;
using analog_out::kChannels;

const QString AnalogOut10Panel::kTitle = analog_out_text::kTitle;

namespace {

constexpr std::uint16_t kOutputs = 0x0000;
constexpr std::uint16_t kLock = 0x0027;
constexpr std::uint16_t kCalibration = 0x0028;
constexpr std::uint16_t kType = 0x0057;
constexpr int kRequestPauseMs = 50;
constexpr int kLockPauseMs = 30;
// Passes of one automatic calibration: every channel three times over.
constexpr int kMaxPasses = 3 * kChannels;

const QString kUnlockRequest = QStringLiteral("unlock");
const QString kTypeWriteRequest = QStringLiteral("typeWrite");
const QString kAllOutputsRequest = QStringLiteral("allOutputs");
const QString kManualRequest = QStringLiteral("manualCalibration");
const QString kAllCalibrationRequest = QStringLiteral("allCalibration");
const QString kTypeReadRequest = QStringLiteral("typeRead");

const QString kTypeCombo = QStringLiteral("Combo1");
const QString kAllOutputsBox = QStringLiteral("Text2");
const QString kAllCalibrationBox = QStringLiteral("Text1");
const QString kUnlockButton = QStringLiteral("Command11");
// The buttons the lock opens.
const QStringList kCalibrationButtons = {QStringLiteral("Command5"), QStringLiteral("Command4"),
                                         QStringLiteral("Command7")};

using widgets::valueBox;

const analog_out::OutputType& outputType(int index) {
    return analog_out::outputTypes()[static_cast<std::size_t>(index)];
}

// An input box with a default text; false when the technician cancels it.
bool askFor(const QString& text, const QString& title, QString* value) {
    Prompter::Prompt prompt;
    prompt.text = text;
    prompt.title = title;
    prompt.buttons = Prompter::Buttons::OkCancel;
    prompt.isInput = true;
    prompt.defaultInput = *value;
    return Prompter::instance().input(prompt, value);
}

void refuse(const QString& text) {
    Prompter::instance().inform(text, kInputError, Prompter::Icon::Critical);
}

} // namespace

AnalogOut10Panel::AnalogOut10Panel(Workbench& bench)
    : PanelWindow(bench,
                  [] {
                      PanelDefinition definition;
                      definition.name = QStringLiteral("AnalogOut10Panel");
                      definition.title = AnalogOut10Panel::kTitle;
                      definition.modeWord.clear();
                      return definition;
                  }()),
      m_unlockValue(analogOutUnlockValue()) {
    addBlocks();
    holdRequest(kUnlockRequest, [this](Done done) { unlock(std::move(done)); });
    holdRequest(kTypeWriteRequest, [this](Done done) { writeType(std::move(done)); });
    holdRequest(kAllOutputsRequest,
                [this](Done done) { writeAll(kOutputs, m_allOutputsValue, std::move(done)); });
    holdRequest(kManualRequest, [this](Done done) { writeManualCalibration(std::move(done)); });
    holdRequest(kAllCalibrationRequest, [this](Done done) {
        writeAll(kCalibration, m_allCalibrationValue, std::move(done));
    });
    holdRequest(kTypeReadRequest, [this](Done done) { readType(std::move(done)); });

    addCounter(kSecondBlockErrors, QStringLiteral("LabERR1"));
    // Clearing the counters is also what makes the calibration button usable.
    connect(control<QPushButton>(QStringLiteral("Command9")), &QPushButton::clicked, this,
            [this] { control(kUnlockButton)->setEnabled(true); });

    auto* side = new QVBoxLayout;
    side->addWidget(buildModeOptions());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(buildValues(), 1);
    top->addWidget(buildCommands());
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());

    if (const auto index = analog_out::typeIndexForModel(bench.state->CurrentModel)) {
        selectType(*index);
    }
    open();
}

AnalogOut10Panel::~AnalogOut10Panel() {
    m_closing = true;
    sequences()->cancel();
}

void AnalogOut10Panel::closeEvent(QCloseEvent* event) {
    m_closing = true;
    PanelWindow::closeEvent(event);
}

void AnalogOut10Panel::addBlocks() {
    ReadBlock outputs;
    outputs.start = kOutputs;
    outputs.count = kChannels;
    outputs.timeoutMs = 200;
    outputs.onFail = OnFail::Continue;
    for (int channel = 1; channel <= kChannels; ++channel) {
        Field field;
        field.reg = channel;
        field.box = valueBox(channel - 1);
        field.quantity = Quantity::Count; // counts of 2 µA or 1 mV, by the output type
        outputs.fields.push_back(field);
    }
    addBlock(std::move(outputs));

    ReadBlock calibration;
    calibration.start = kLock;
    calibration.count = 1 + kChannels;
    calibration.timeoutMs = 200;
    calibration.pauseBeforeMs = kLockPauseMs;
    calibration.onFail = OnFail::Continue;
    calibration.silent = true;
    calibration.successCounter.clear();
    for (int channel = 1; channel <= kChannels; ++channel) {
        Field field;
        field.reg = 1 + channel;
        field.box = valueBox(kChannels + channel);
        field.quantity = Quantity::Count;
        calibration.fields.push_back(field);
    }
    calibration.onAccepted = [this](const BlockReply& r) {
        showLock(static_cast<std::uint16_t>(
            decodeRegister(r.data, 1, RegisterForm::Unsigned)->magnitude));
    };
    calibration.onReply = [this](const BlockReply& r) {
        if (!r.accepted) {
            bumpCounter(QStringLiteral("LabERR1"));
        }
    };
    addBlock(std::move(calibration));
}

QGroupBox* AnalogOut10Panel::buildValues() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame4"), QString());
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kChannels; ++i) {
        grid->addWidget(widgets::caption(frame, kOutputLabels[i]), i, 0, Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, valueBox(i)), i, 1);
        grid->addWidget(widgets::caption(frame, kCalibrationLabels[i]), i, 2, Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, valueBox(kChannels + 1 + i)), i, 3);
    }
    grid->addWidget(widgets::caption(frame, kLockLabel), kChannels, 2, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, valueBox(kChannels)), kChannels, 3);
    return frame;
}

QGroupBox* AnalogOut10Panel::buildCommands() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame6"), QString());
    auto* grid = new QGridLayout(frame);

    QStringList names;
    for (const analog_out::OutputType& type : analog_out::outputTypes()) {
        names << type.name;
    }
    QComboBox* types = widgets::combo(frame, kTypeCombo, names);
    types->setEditable(false);
    types->setPlaceholderText(kTypePlaceholder);
    types->setCurrentIndex(-1);
    grid->addWidget(types, 0, 0, 1, 2);

    QLineEdit* allOutputs = widgets::lineEdit(frame, kAllOutputsBox, QStringLiteral("5000"));
    grid->addWidget(widgets::caption(frame, kAllOutputsLabel), 1, 0);
    grid->addWidget(allOutputs, 1, 1);
    grid->addWidget(widgets::caption(frame, kAllCalibrationLabel), 2, 0);
    grid->addWidget(widgets::lineEdit(frame, kAllCalibrationBox, QStringLiteral("5000")), 2, 1);
    connect(allOutputs, &QLineEdit::textChanged, this, &AnalogOut10Panel::checkAllOutputsValue);

    struct Command {
        const char* name;
        QString caption;
        void (AnalogOut10Panel::*action)();
    };
    const Command commands[] = {
        {"Comd2", kWriteType, &AnalogOut10Panel::fileTypeWrite},
        {"Comd13", kReadType, nullptr},
        {"Comd3", kWriteAllOutputs, &AnalogOut10Panel::fileAllOutputs},
        {"Command12", kSingleOutput, &AnalogOut10Panel::setSingleOutput},
        {"Command7", kWriteAllCalibration, &AnalogOut10Panel::fileAllCalibration},
        {"Command11", kUnlock, &AnalogOut10Panel::askUnlock},
        {"Command4", kManualCalibration, &AnalogOut10Panel::fileManualCalibration},
        {"Command5", kAutomaticCalibration, &AnalogOut10Panel::startAutomaticCalibration},
    };
    int i = 0;
    for (const Command& command : commands) {
        QPushButton* button = widgets::button(frame, QLatin1String(command.name), command.caption);
        grid->addWidget(button, 3 + i / 2, i % 2);
        if (command.action) {
            connect(button, &QPushButton::clicked, this, command.action);
        }
        ++i;
    }
    connect(control<QPushButton>(QStringLiteral("Comd13")), &QPushButton::clicked, this,
            [this] { fileRequest(kTypeReadRequest); });
    grid->addWidget(widgets::caption(frame, kUnitNote), 3 + (i + 1) / 2, 0, 1, 2);

    control(kUnlockButton)->setEnabled(false);
    for (const QString& name : kCalibrationButtons) {
        control(name)->setEnabled(false);
    }
    return frame;
}

// The window carries the mode pair of the other panels, but here the poll never stops.
QGroupBox* AnalogOut10Panel::buildModeOptions() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame1"), panel_text::kModeFrame);
    auto* column = new QVBoxLayout(frame);
    QRadioButton* read = widgets::option(frame, QStringLiteral("Option2"),
                                         panel_text::kRead + panel_text::kDebugWord);
    read->setChecked(true);
    column->addWidget(read);
    QRadioButton* debug = widgets::option(frame, QStringLiteral("Option1"),
                                          panel_text::kDebug + panel_text::kDebugWord);
    column->addWidget(debug);
    connect(debug, &QRadioButton::clicked, this, [this, read] {
        read->setChecked(true);
        sayWhyNot(kPollNeverStops);
    });
    return frame;
}

void AnalogOut10Panel::beforeTick() {
    for (int i = 0; i < kChannels; ++i) {
        setTextOf(valueBox(i), QString());
    }
}

// The calibration buttons follow the lock register on every read, as long as the technician
// has been let at the calibration button.
void AnalogOut10Panel::showLock(std::uint16_t lock) {
    setTextOf(valueBox(kChannels), analog_out::lockText(lock));
    const bool open = lock == m_unlockValue && control(kUnlockButton)->isEnabled();
    for (const QString& name : kCalibrationButtons) {
        control(name)->setEnabled(open);
    }
}

std::optional<int> AnalogOut10Panel::typeIndex() const {
    const int index = control<QComboBox>(kTypeCombo)->currentIndex();
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

void AnalogOut10Panel::selectType(int index) {
    control<QComboBox>(kTypeCombo)->setCurrentIndex(index);
    m_defaultValue = outputType(index).defaultValue;
    setTextOf(kAllOutputsBox, QString::number(m_defaultValue));
}

void AnalogOut10Panel::checkAllOutputsValue() {
    const auto index = typeIndex();
    if (!index) {
        return;
    }
    const analog_out::OutputType& type = outputType(*index);
    if (numberIn(kAllOutputsBox) > type.maximum) {
        Prompter::instance().inform(type.overflowMessage, kOverflowTitle);
        setTextOf(kAllOutputsBox, QString::number(type.putBack));
    }
}

// ---- commands filed for the next tick

void AnalogOut10Panel::askUnlock() {
    if (Prompter::instance().question(kConfirmUnlock, kConfirmUnlockTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) == Prompter::Answer::Ok) {
        fileRequest(kUnlockRequest);
    }
}

void AnalogOut10Panel::fileTypeWrite() {
    if (!typeIndex()) {
        Prompter::instance().inform(kNoType, kInputError, Prompter::Icon::Warning);
        return;
    }
    fileRequest(kTypeWriteRequest);
}

void AnalogOut10Panel::fileAllOutputs() {
    const int largest =
        typeIndex() ? outputType(*typeIndex()).maximum : analog_out::kLargestCalibrationValue;
    const auto value = numfmt::parseInteger(textOf(kAllOutputsBox), 0, largest);
    if (!value) {
        refuse(kOutOfRange);
        return;
    }
    m_allOutputsValue = static_cast<std::uint16_t>(*value);
    fileRequest(kAllOutputsRequest);
}

void AnalogOut10Panel::fileAllCalibration() {
    const auto value =
        numfmt::parseInteger(textOf(kAllCalibrationBox), 1, analog_out::kLargestCalibrationValue);
    if (!value) {
        refuse(kOutOfRange);
        return;
    }
    m_allCalibrationValue = static_cast<std::uint16_t>(*value);
    fileRequest(kAllCalibrationRequest);
}

// The channel and value are asked when the button is clicked; the tick then writes them.
void AnalogOut10Panel::fileManualCalibration() {
    QString channelText = QStringLiteral("1");
    QString valueText = kManualValueDefault;
    if (!askFor(kAskChannel, kChannelTitle, &channelText) ||
        !askFor(kAskManualValue, kManualValueTitle, &valueText)) {
        return;
    }
    if (valueText.trimmed().isEmpty()) {
        refuse(kEmptyValue);
        return;
    }
    const auto channel = numfmt::parseInteger(channelText, 1, kChannels);
    const auto value = numfmt::parseInteger(valueText, 1, analog_out::kLargestCalibrationValue);
    if (!channel || !value) {
        refuse(kOutOfRange);
        return;
    }
    m_manualChannel = static_cast<int>(*channel);
    m_manualValue = static_cast<std::uint16_t>(*value);
    fileRequest(kManualRequest);
}

// ---- commands that pause the poll themselves

void AnalogOut10Panel::setSingleOutput() {
    suspendPolling();
    const auto finish = [this] {
        resumePolling();
        bench().link->ensureOpen();
    };
    QString channelText = QStringLiteral("1");
    QString valueText;
    if (!askFor(kAskChannel, kChannelTitle, &channelText) ||
        !askFor(kAskOutput, kOutputTitle, &valueText)) {
        finish();
        return;
    }
    if (valueText.trimmed().isEmpty()) {
        refuse(kValueMissing);
        finish();
        return;
    }
    const auto channel = numfmt::parseInteger(channelText, 1, kChannels);
    const auto value = numfmt::parseInteger(valueText, 0, analog_out::kLargestSingleOutput);
    if (!channel || !value || !analog_out::typeIndexForModel(bench().state->CurrentModel)) {
        refuse(kOutOfRange);
        finish();
        return;
    }
    ExchangeRequest request = echoedWrite(
        modbus::writeRegisters(address(), static_cast<std::uint16_t>(kOutputs + *channel - 1),
                               {static_cast<std::uint16_t>(*value)}),
        1500);
    request.discardFirst = false;
    submit(request, [this, finish](const ExchangeResult& result) {
        showWriteReply(result, false);
        finish();
    });
}

void AnalogOut10Panel::startAutomaticCalibration() {
    suspendPolling();
    m_auto = AutoCalibration{};
    m_auto.channelText = QStringLiteral("1");
    QStringList passes;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        passes << QString::number(pass);
    }
    sequences()->start(
        passes, 1, [this](SequenceRunner::Step& step) { calibrationPass(step); },
        [this](const SequenceReport& report) { finishAutomaticCalibration(report); });
}

// One pass: the technician names a channel and the output measured on it; the channel gets the
// calibration value that corrects the output. Cancel in either box ends the calibration.
void AnalogOut10Panel::calibrationPass(SequenceRunner::Step& step) {
    QString channelText = m_auto.channelText;
    if (!askFor(kAskChannelOrEnd, kChannelTitle, &channelText)) {
        sequences()->cancel();
        return;
    }
    echo()->clear();
    QString measuredText = m_auto.measuredText;
    if (!askFor(kAskMeasured, kMeasuredTitle, &measuredText)) {
        sequences()->cancel();
        return;
    }
    m_auto.measuredText = measuredText;

    const auto channel = numfmt::parseInteger(channelText, 1, 9999);
    if (!channel) {
        refuse(kOutOfRange);
        step.skip();
        return;
    }
    if (measuredText.trimmed().isEmpty()) {
        refuse(kValueMissing);
        m_auto.outcomes[static_cast<int>(*channel)] = ItemOutcome::Skipped;
        endPass(step, *channel);
        return;
    }
    const auto measured =
        numfmt::parseInteger(measuredText, 1, analog_out::kLargestCalibrationValue);
    if (!measured || *channel > kChannels) {
        refuse(kOutOfRange);
        m_auto.outcomes[static_cast<int>(*channel)] = ItemOutcome::Skipped;
        endPass(step, *channel);
        return;
    }
    const int value = analog_out::calibrationValue(m_defaultValue, static_cast<int>(*measured));
    const QByteArray frame =
        modbus::writeRegisters(address(), static_cast<std::uint16_t>(kLock + *channel),
                               {static_cast<std::uint16_t>(value)});
    step.exchange(
        echoedWrite(frame, 1000), [this, &step, channel = *channel](const ExchangeResult& result) {
            showWriteReply(result, false);
            m_auto.outcomes[static_cast<int>(channel)] =
                result.verdict == Verdict::Accepted ? ItemOutcome::Passed : ItemOutcome::Failed;
            endPass(step, channel);
        });
}

// The next pass offers the next channel; a channel of 10 or more was the last.
void AnalogOut10Panel::endPass(SequenceRunner::Step& step, qint64 channel) {
    m_auto.channelText = QString::number(channel + 1);
    if (channel >= kChannels) {
        m_auto.ended = true;
        sequences()->cancel();
        return;
    }
    step.pass();
}

void AnalogOut10Panel::finishAutomaticCalibration(const SequenceReport& passes) {
    if (m_closing) {
        return;
    }
    SequenceReport report;
    report.cancelled = passes.cancelled && !m_auto.ended;
    for (int channel = 1; channel <= kChannels; ++channel) {
        report.items << QString::number(channel);
        const auto it = m_auto.outcomes.find(channel);
        report.outcomes.push_back(it == m_auto.outcomes.end() ? ItemOutcome::NotRun : it->second);
    }
    echo()->append(QStringLiteral("\n") + kCalibrationReport.arg(report.summary()));
    resumePolling();
    bench().link->ensureOpen();
}

// ---- the filed requests, served after the tick's reads

void AnalogOut10Panel::unlock(Done done) {
    clock()->after(kRequestPauseMs, this, [this, done = std::move(done)] {
        submit(echoedWrite(modbus::writeRegisters(address(), kLock, {m_unlockValue}), 1000),
               [this, done](const ExchangeResult& result) {
                   showWriteReply(result, true);
                   done();
               });
    });
}

void AnalogOut10Panel::writeType(Done done) {
    const auto index = typeIndex();
    if (!index) {
        done();
        return;
    }
    clock()->after(kRequestPauseMs, this, [this, index = *index, done = std::move(done)] {
        const analog_out::OutputType& type = outputType(index);
        m_defaultValue = type.defaultValue;
        const auto value =
            static_cast<std::uint16_t>(analog_out::kTypeRegisterHigh << 8 | type.code);
        submit(echoedWrite(modbus::writeRegisters(address(), kType, {value}), 500),
               [this, done](const ExchangeResult& result) {
                   echo()->setByteCount(static_cast<int>(result.reply.size()));
                   echo()->setText(
                       result.verdict == Verdict::Accepted
                           ? numfmt::hexBytes(result.reply, numfmt::HexSeparator::None) +
                                 kTypeWritten
                           : kTypeNotWritten);
                   fileRequest(kTypeReadRequest);
                   done();
               });
    });
}

// The type read back also sets the calibration formula, so that the automatic calibration
// follows the type the module reports.
void AnalogOut10Panel::readType(Done done) {
    clock()->after(kRequestPauseMs, this, [this, done = std::move(done)] {
        ExchangeRequest request = registerRead(address(), kType, 1, 1000);
        request.test = LengthTest::AtLeast;
        submit(request, [this, done](const ExchangeResult& result) {
            if (result.verdict == Verdict::Accepted) {
                if (const auto index = analog_out::typeIndexForCode(
                        static_cast<std::uint8_t>(result.reply.at(4)))) {
                    selectType(*index);
                }
            }
            done();
        });
    });
}

void AnalogOut10Panel::writeAll(std::uint16_t start, std::uint16_t value, Done done) {
    clock()->after(kRequestPauseMs, this, [this, start, value, done = std::move(done)] {
        const QList<std::uint16_t> values(kChannels, value);
        submit(echoedWrite(modbus::writeRegisters(address(), start, values), 1000),
               [this, done](const ExchangeResult& result) {
                   showWriteReply(result, true);
                   bench().link->ensureOpen();
                   done();
               });
    });
}

void AnalogOut10Panel::writeManualCalibration(Done done) {
    const QByteArray frame = modbus::writeRegisters(
        address(), static_cast<std::uint16_t>(kLock + m_manualChannel), {m_manualValue});
    submit(echoedWrite(frame, 1000), [this, done = std::move(done)](const ExchangeResult& result) {
        showWriteReply(result, false);
        done();
    });
}

void AnalogOut10Panel::showWriteReply(const ExchangeResult& result, bool count) {
    if (count) {
        echo()->setByteCount(static_cast<int>(result.reply.size()));
    }
    if (result.verdict == Verdict::Accepted) {
        echo()->setText(numfmt::hexBytes(result.reply, numfmt::HexSeparator::Before));
    }
}
