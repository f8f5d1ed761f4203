/*
 * Builds and drives the window for the 16-channel resistance module. Each tick reads the sixteen
 * values through the shared channel block, and beforeTick prepares the echo. The range and speed
 * buttons only file named requests; the held handlers (readRange, writeRange and those of
 * SamplingSpeed) do the exchange when the request is served. Options OptR0..OptR7 map one to one
 * to the code in register 0x85, so selectedRange and readRange both go by the option's number. At
 * opening, polling stays suspended while the speed and then the range are read in turn.
 */
#include "panels/resistance/resistance_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "link/clock.h"
#include "link/modbus_frame.h"
#include "link/standard_requests.h"
#include "panels/framework/commands/calibration_catalog.h"
#include "panels/framework/decoding/register_decoding.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/resistance/resistance_channels.h"
#include "panels/resistance/resistance_codes.h"
#include "panels/resistance/resistance_texts.h"
#include "panels/temperature/channel_buttons.h"
#include "panels/temperature/read_echo.h"
#include "panels/temperature/sampling_speed.h"
#include "panels/temperature/temperature_texts.h"
#include "workbench/prompter.h"

const QString ResistancePanel::kTitle = resistance_text::kTitle;

namespace {

constexpr std::uint16_t kResistance16RangeRegister = 0x0085;
// The length of a 32-register read reply: address, function and count bytes, 64 data bytes and a
// two-byte CRC.
constexpr int kResistance16ReplyBytes = 69;
constexpr int kResistance16OpeningPauseMs = 50;

const QString kResistance16ReadRange = QStringLiteral("readRange");
const QString kResistance16WriteRange = QStringLiteral("writeRange");

const QString kResistance16Status = QStringLiteral("Label4");
const QString kResistance16ErrorType = QStringLiteral("Laberr_type");
const QString kResistance16Blank = QStringLiteral(" ");

// The option name carries the range code, so code 3 is OptR3, and selectedRange gets the code
// straight from it.
QString resistance16RangeOption(int code) {
    return QStringLiteral("OptR%1").arg(code);
}

PanelDefinition resistance16Definition() {
    PanelDefinition d;
    d.name = QStringLiteral("ResistancePanel");
    d.title = ResistancePanel::kTitle;
    d.modeWord = panel_text::kSettingsWord;
    d.commandBox = true;
    d.debugControls = {QStringLiteral("comi"), QStringLiteral("Comfzjz"), QStringLiteral("comzbzj"),
                       QStringLiteral("Command10"), QStringLiteral("FraOrder")};
    d.neverEnabled = {QStringLiteral("Comv")};
    d.portToggle = QStringLiteral("Command11");
    // What the reads at opening and on request leave on the window.
    d.shows = SamplingSpeed::shownByRead();
    d.shows.push_back({QStringLiteral("Frame8"), Quantity::State});
    d.shows.push_back({kResistance16Status, Quantity::State,
                       resistance_text::kRangeFrame + QStringLiteral("状态")});
    return d;
}

} // namespace

ResistancePanel::ResistancePanel(Workbench& bench)
    : PanelWindow(bench, resistance16Definition()),
      m_speed(new SamplingSpeed(*this, resistance::speedNames())) {
    // The tick's channel read: 16 channels, 69-byte reply echo, with texts made by channelText.
    addBlock(resistance::channelBlock(*this, kChannels, kResistance16ReplyBytes,
                                      &resistance::channelText));

    // The range buttons file these names. Every path of each handler ends by calling done, so
    // whoever served the request can go on.
    holdRequest(kResistance16ReadRange, [this](Done done) { readRange(std::move(done)); });
    holdRequest(kResistance16WriteRange, [this](Done done) { writeRange(std::move(done)); });
    // Gives a caption to the Laberr_type box, which the channel block sets to 1 and a failed range
    // read sets to 3.
    addCounter(temperature_text::kErrorTypeLabel, kResistance16ErrorType);

    auto* settings = new QVBoxLayout;
    settings->addWidget(buildRange());
    settings->addWidget(m_speed->heldFrame());
    settings->addWidget(buildCalibration());
    settings->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(modeFrame());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addStretch();

    auto* values = new QVBoxLayout;
    values->addWidget(resistance::channelFrame(*this, kChannels));
    values->addWidget(buildTypeBoxes());
    auto* top = new QHBoxLayout;
    top->addLayout(values, 1);
    top->addLayout(settings);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());

    // Polling stays off through the opening chain: speed read, a 50 ms pause, then range read.
    // Only the range read's done resumes polling, so ticks start again only after both have been
    // read.
    suspendPolling();
    open();
    m_speed->read([this] {
        clock()->after(kResistance16OpeningPauseMs, this,
                       [this] { readRange([this] { resumePolling(); }); });
    });
}

// Sixteen boxes the window carries for the type of each channel; the module has no type to
// read or write, so nothing uses them.
QGroupBox* ResistancePanel::buildTypeBoxes() {
    std::vector<widgets::LabelledBox> boxes;
    for (int i = 0; i < kChannels; ++i) {
        boxes.push_back({widgets::indexed(QStringLiteral("TXT_type"), i),
                         resistance_text::kTypeLabel.arg(i + 1), QStringLiteral("0")});
    }
    return widgets::boxGrid(this, QStringLiteral("Frame6"), resistance_text::kTypeBoxes, boxes,
                            kChannels / 4);
}

QGroupBox* ResistancePanel::buildRange() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame8"), resistance_text::kRangeFrame);
    auto* grid = new QGridLayout(frame);
    const QStringList& names = resistance::rangeNames();
    // Two options per row: code 5 lands at row 2, column 1. With eight names the buttons take row
    // 4 and the status takes row 5.
    for (int code = 0; code < names.size(); ++code) {
        grid->addWidget(widgets::option(frame, resistance16RangeOption(code), names[code]),
                        code / 2, code % 2);
    }
    const int row = static_cast<int>(names.size()) / 2;
    QPushButton* read =
        widgets::button(frame, QStringLiteral("Command4"), resistance_text::kReadRange);
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Comd2"), resistance_text::kWriteRange);
    grid->addWidget(read, row, 0);
    grid->addWidget(write, row, 1);
    grid->addWidget(widgets::label(frame, kResistance16Status, resistance_text::kRangeStatus),
                    row + 1, 0, 1, 2);
    // The status is blanked at the click, before the filed read runs and writes its outcome.
    connect(read, &QPushButton::clicked, this, [this] {
        setTextOf(kResistance16Status, kResistance16Blank);
        fileRequest(kResistance16ReadRange);
    });
    connect(write, &QPushButton::clicked, this, [this] {
        // Checked at click time so nothing is filed without a range; writeRange checks again when
        // the request is served.
        if (!selectedRange()) {
            Prompter::instance().inform(resistance_text::kNoRange, panel_text::kInputTitle,
                                        Prompter::Icon::Warning);
            return;
        }
        setTextOf(kResistance16Status, kResistance16Blank);
        fileRequest(kResistance16WriteRange);
    });
    return frame;
}

QWidget* ResistancePanel::buildCalibration() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(channelSelector(temperature::sixteenChannelButtons(), 8), 0, 0, 1, 4);
    // On the window, but the module takes no zero or rated-value command from them.
    const std::pair<const char*, const QString&> inert[] = {
        {"comi", temperature_text::kZeroFirst},
        {"Comv", temperature_text::kZeroSecond},
        {"comzbzj", temperature_text::kRatedFirst},
        {"Command10", temperature_text::kRatedSecond}};
    int column = 0;
    for (const auto& [name, caption] : inert) {
        grid->addWidget(widgets::button(this, QLatin1String(name), caption), 1, column++);
    }
    grid->addWidget(calibrationButton(cal::singleChannel(
                        QStringLiteral("Comfzjz"), temperature_text::kSingleChannel, 5, 13000)),
                    2, 0);
    return box;
}

void ResistancePanel::beforeTick() {
    resistance::echoChannelRead(*this, kChannels);
}

void ResistancePanel::modeEntered(const PanelMode& mode) {
    // Only entering a reading mode clears the range status; other modes leave it as it is.
    if (mode.reading) {
        setTextOf(kResistance16Status, kResistance16Blank);
    }
}

std::optional<int> ResistancePanel::selectedRange() const {
    // Walks the codes in order and returns the first checked option; a control that is not found
    // is skipped.
    for (int code = 0; code < resistance::rangeNames().size(); ++code) {
        if (auto* option = control<QRadioButton>(resistance16RangeOption(code));
            option && option->isChecked()) {
            return code;
        }
    }
    return std::nullopt;
}

void ResistancePanel::readRange(Done done) {
    const ExchangeRequest request = registerRead(address(), kResistance16RangeRegister, 1, 1000);
    QString echoText = read_echo::request(resistance_text::kReadRangeEcho, request.frame);
    // Drops the trailing blank that request() puts after its last byte before the text is appended
    // to the echo.
    echoText.chop(1);
    echo()->append(echoText);
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        if (result.verdict != Verdict::Accepted) {
            // A failed read replaces the echo, sets error type 3, bumps LabErr and reports the
            // failure, leaving the options unchanged.
            echo()->setText(resistance_text::kRangeFailed);
            setTextOf(kResistance16ErrorType, QStringLiteral("3"));
            bumpCounter(QStringLiteral("LabErr"));
            setTextOf(kResistance16Status, temperature_text::kReadFailed);
            done();
            return;
        }
        // Codes outside 0..7 select nothing.
        if (auto* option = control<QRadioButton>(
                resistance16RangeOption(static_cast<std::uint8_t>(result.reply.at(4))))) {
            // Byte 4 is the low byte of the one register read (address, function, count, high,
            // low), so code 2 checks OptR2.
            option->setChecked(true);
        }
        bumpCounter(QStringLiteral("LabTX"));
        // Seven bytes is a whole one-register reply: address, function, count, two data bytes and
        // two CRC bytes.
        echo()->append(temperature_text::kReplyCaption + read_echo::reply(result.reply, 7));
        setTextOf(kResistance16Status, temperature_text::kReadOk);
        done();
    });
}

void ResistancePanel::writeRange(Done done) {
    const auto range = selectedRange();
    // With no option checked nothing is sent. The status reports a failed write, and done still
    // runs so the request chain goes on.
    if (!range) {
        setTextOf(kResistance16Status, temperature_text::kWriteFailed);
        done();
        return;
    }
    const ExchangeRequest request =
        echoedWrite(modbus::writeRegister(address(), kResistance16RangeRegister,
                                          static_cast<std::uint16_t>(*range)),
                    1000);
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        // The echo records how many bytes came back, whatever the verdict.
        echo()->setByteCount(static_cast<int>(result.reply.size()));
        if (result.verdict == Verdict::Accepted) {
            setTextOf(kResistance16Status, temperature_text::kWriteOk);
        } else {
            echo()->setText(temperature_text::kWriteFailed);
            setTextOf(kResistance16Status, temperature_text::kWriteFailed);
        }
        done();
    });
}
