/*
 * Builds the sixteen-channel temperature panel that the three module variants share, and runs its
 * exchanges. The constructor registers the polled read blocks (the channel registers, plus one
 * cold-junction register when the design names one), the two held requests for the sensor types
 * and the layout of the value, type, speed and side frames. The type buttons only file a request
 * by name; the panel later serves it through readTypes or writeTypes, each of which ends by
 * calling its done callback on success and on failure alike. openWithSettings chains the speed
 * read, a pause and the type read with polling suspended.
 */
#include "panels/temperature/temperature_panel.h"
#include "link/standard_requests.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/clock.h"
#include "link/modbus_frame.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/temperature/read_echo.h"
#include "panels/temperature/sampling_speed.h"
#include "panels/temperature/temperature_texts.h"
#include "workbench/prompter.h"

using namespace temperature_text;

namespace {

// Sixteen channel registers start at 0x0000 and the sixteen type registers at 0x0200, one register
// per channel.
constexpr std::uint16_t kTemperatureChannelRegisters = 0x0000;
constexpr std::uint16_t kSpeedRegister = 0x0081;
constexpr std::uint16_t kTypeRegisters = 0x0200;
// A Modbus read reply of sixteen registers: address, function and byte count (3 bytes), 32 data
// bytes and a 2-byte CRC, 37 in all; the cold-junction echo uses 7 for its single register.
constexpr int kChannelReplyBytes = 37;
constexpr int kColdJunctionPauseMs = 50;

// The constructor registers these names with holdRequest and the buttons file them under the same
// names, so the two must stay equal.
const QString kReadTypesRequest = QStringLiteral("readTypes");
const QString kWriteTypesRequest = QStringLiteral("writeTypes");

const QString kTypeStatusLabel = QStringLiteral("Label4");
const QString kErrorType = QStringLiteral("Laberr_type");
const QString kBlank = QStringLiteral(" ");

using widgets::valueBox;

QString typeBox(int index) {
    return widgets::indexed(QStringLiteral("TXT_type"), index);
}

using modbus::byteAt;

// Registers are counted from 1 and stored high byte first: register 1 is bytes 0 and 1, register
// 16 is bytes 30 and 31.
std::uint16_t registerAt(const QByteArray& data, int reg) {
    return static_cast<std::uint16_t>(byteAt(data, 2 * reg - 2) << 8 | byteAt(data, 2 * reg - 1));
}

// What the reads at opening and on request leave on the window: the speed, the types and how
// their reads went.
PanelDefinition withSettingsShown(PanelDefinition definition) {
    // Replaces whatever shows the definition arrived with by the speed's, then adds the type
    // status and the sixteen type boxes.
    definition.shows = SamplingSpeed::shownByRead();
    definition.shows.push_back(
        {kTypeStatusLabel, Quantity::State, kTypesFrame + QStringLiteral("状态")});
    for (int i = 0; i < TemperaturePanel::kChannels; ++i) {
        definition.shows.push_back({typeBox(i), Quantity::State});
    }
    return definition;
}

} // namespace

TemperaturePanel::TemperaturePanel(Workbench& bench, PanelDefinition definition,
                                   TemperatureDesign design)
    : PanelWindow(bench, withSettingsShown(std::move(definition))), m_design(std::move(design)),
      m_speed(new SamplingSpeed(*this, temperature::speedNames())) {
    addBlocks();
    holdRequest(kReadTypesRequest, [this](Done done) { readTypes(std::move(done)); });
    holdRequest(kWriteTypesRequest, [this](Done done) { writeTypes(std::move(done)); });

    // The error-type label receives "1" from a failed channel read, "2" from a failed
    // cold-junction read and "3" from a failed type read.
    addCounter(kErrorTypeLabel, kErrorType);

    auto* settings = new QVBoxLayout;
    settings->addWidget(buildTypes());
    settings->addWidget(m_speed->heldFrame());
    m_extra = new QGridLayout;
    settings->addLayout(m_extra);
    settings->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(modeFrame());
    side->addWidget(clockFrame());
    side->addWidget(counterFrame());
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(buildValues(), 1);
    top->addLayout(settings);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());
}

void TemperaturePanel::addBlocks() {
    ReadBlock channels;
    channels.start = kTemperatureChannelRegisters;
    channels.count = kChannels;
    channels.timeoutMs = 1000;
    channels.onFail = OnFail::Continue;
    channels.failText = kChannelsFailed;
    for (int channel = 1; channel <= kChannels; ++channel) {
        // Channel boxes are named from 1, while the type boxes are named from 0.
        channels.shows.push_back({valueBox(channel), Quantity::Temperature});
    }
    channels.onAccepted = [this](const BlockReply& r) {
        showChannels(r.data);
        // The onAccepted handler fills the sixteen boxes before echoing the reply; onReply is run
        // for failed replies as well and only marks those.
        echo()->append(kReplyCaption + read_echo::reply(r.reply, kChannelReplyBytes));
    };
    channels.onReply = [this](const BlockReply& r) {
        if (!r.accepted) {
            setTextOf(kErrorType, QStringLiteral("1"));
        }
    };
    addBlock(std::move(channels));

    // Designs without a cold-junction register poll the channels alone; buildValues likewise
    // leaves out the seventeenth box.
    if (!m_design.coldJunction) {
        return;
    }
    ReadBlock cold;
    cold.start = *m_design.coldJunction;
    cold.count = 1;
    cold.timeoutMs = 1000;
    cold.test = LengthTest::AtLeast;
    cold.pauseBeforeMs = kColdJunctionPauseMs;
    cold.onFail = OnFail::Continue;
    cold.failText = kColdJunctionFailed;
    cold.appendFailText = true;
    cold.successCounter.clear();
    cold.shows.push_back({valueBox(kChannels + 1), Quantity::Temperature});
    cold.onAccepted = [this](const BlockReply& r) {
        echo()->append(kColdJunctionCaption + kBlank + read_echo::reply(r.reply, 7));
        // The block reads one register, so the value is register 1 of the data, formatted by the
        // design's function.
        setTextOf(valueBox(kChannels + 1), m_design.coldJunctionText(registerAt(r.data, 1)));
    };
    cold.onReply = [this](const BlockReply& r) {
        if (!r.accepted) {
            setTextOf(kErrorType, QStringLiteral("2"));
        }
    };
    addBlock(std::move(cold));
}

QGroupBox* TemperaturePanel::buildValues() {
    std::vector<widgets::LabelledBox> boxes;
    for (int channel = 1; channel <= kChannels; ++channel) {
        boxes.push_back({valueBox(channel), kChannelLabel.arg(channel), QString()});
    }
    if (m_design.coldJunction) {
        boxes.push_back({valueBox(kChannels + 1), kColdJunctionLabel, QString()});
    }
    return widgets::boxGrid(this, QStringLiteral("Frame4"), QString(), boxes, kChannels / 2 + 1);
}

QGroupBox* TemperaturePanel::buildTypes() {
    QGroupBox* frame = widgets::frame(this, QStringLiteral("Frame6"), kTypesFrame);
    auto* grid = new QGridLayout(frame);
    // Eight rows: box i goes to row i % 8 in column pair i / 8 * 2, so channel 10 (i = 9) sits in
    // row 1, columns 2 and 3; the buttons take row 8, the status row 9 and the note row 10.
    constexpr int kRows = kChannels / 2;
    for (int i = 0; i < kChannels; ++i) {
        const int column = i / kRows * 2;
        grid->addWidget(widgets::caption(frame, kTypeLabel.arg(i + 1)), i % kRows, column,
                        Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, typeBox(i), kDefaultType), i % kRows, column + 1);
    }
    QPushButton* read =
        widgets::button(frame, QStringLiteral("Command4"), m_design.readTypesCaption);
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Comd2"), m_design.writeTypesCaption);
    grid->addWidget(read, kRows, 0, 1, 2);
    grid->addWidget(write, kRows, 2, 1, 2);
    grid->addWidget(widgets::label(frame, kTypeStatusLabel, kTypeStatus), kRows + 1, 0, 1, 4);
    if (m_design.typeNote) {
        grid->addWidget(widgets::caption(frame, kTypeNote), kRows + 2, 0, 1, 4);
    }
    connect(read, &QPushButton::clicked, this, [this] {
        // The status is blanked when the read is filed, so the text found there afterwards comes
        // from the served request.
        setTextOf(kTypeStatusLabel, kBlank);
        fileRequest(kReadTypesRequest);
    });
    connect(write, &QPushButton::clicked, this, &TemperaturePanel::fileTypeWrite);
    return frame;
}

void TemperaturePanel::openWithSettings() {
    // Polling stays suspended until the type read calls back, so no tick interleaves with the
    // opening reads; readTypes calls done on failure too, so polling always resumes.
    suspendPolling();
    open();
    // No button started these reads: their outcomes carry the captions of the buttons that
    // read the same.
    nameCommand(kReadSpeed);
    m_speed->read([this] {
        clock()->after(m_design.openingPauseMs, this, [this] {
            nameCommand(m_design.readTypesCaption);
            readTypes([this] { resumePolling(); });
        });
    });
}

// setText replaces the echo box, so each tick starts from the request echo; the channel block's
// onAccepted appends the reply to it.
void TemperaturePanel::beforeTick() {
    echo()->setText(read_echo::request(
        kReadTemperaturesEcho,
        modbus::readRegisters(address(), kTemperatureChannelRegisters, kChannels)));
}

void TemperaturePanel::modeEntered(const PanelMode& mode) {
    // Entering a reading mode blanks the type status.
    if (mode.reading) {
        setTextOf(kTypeStatusLabel, kBlank);
    }
}

void TemperaturePanel::showChannels(const QByteArray& data) {
    for (int channel = 1; channel <= kChannels; ++channel) {
        const QString box = valueBox(channel);
        setTextOf(box, temperature::channelText(registerAt(data, channel), m_design.channelForm));
        // A box may be missing from the window, so the colour is reset only when control finds
        // one.
        if (QWidget* w = control(box)) {
            widgets::setTextColour(w, Qt::black);
        }
    }
}

// Stops at the first box that names no type; the codes then hold only the channels before it, so
// callers check badChannel before using them.
TemperaturePanel::TypeCodes TemperaturePanel::typeCodes() const {
    TypeCodes result;
    for (int i = 0; i < kChannels; ++i) {
        const auto code = temperature::sensor(m_design.family, textOf(typeBox(i)));
        if (!code) {
            result.badChannel = i + 1;
            return result;
        }
        result.codes.append(static_cast<std::uint16_t>(*code));
    }
    return result;
}

QString TemperaturePanel::badTypeMessage(int channel) const {
    const QString accepted =
        m_design.family == temperature::SensorFamily::Thermocouple ? kThermocoupleTypes : kRtdTypes;
    // kBadType takes the 1-based channel, the text as typed and the list of names the family
    // accepts.
    return kBadType.arg(channel).arg(textOf(typeBox(channel - 1)), accepted);
}

// A type text that names no type is refused here, before anything is filed, and once more when
// the request is served, since the boxes may change while it waits.
void TemperaturePanel::fileTypeWrite() {
    // A refusal warns through the Prompter and leaves the status and the filed requests as they
    // were.
    if (const TypeCodes types = typeCodes(); types.badChannel != 0) {
        Prompter::instance().inform(badTypeMessage(types.badChannel), panel_text::kInputTitle,
                                    Prompter::Icon::Warning);
        return;
    }
    setTextOf(kTypeStatusLabel, kBlank);
    fileRequest(kWriteTypesRequest);
}

void TemperaturePanel::readTypes(Done done) {
    // Reads the sixteen type registers with a 1000 ms timeout.
    const ExchangeRequest request = registerRead(address(), kTypeRegisters, kChannels, 1000);
    echo()->append(read_echo::request(kReadTypesEcho, request.frame));
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        if (result.verdict != Verdict::Accepted) {
            // On failure the echo box is replaced, error type 3 and the LabErr counter record it,
            // and done still runs so openWithSettings resumes polling.
            echo()->setText(kTypesFailed);
            setTextOf(kErrorType, QStringLiteral("3"));
            bumpCounter(QStringLiteral("LabErr"));
            setTextOf(kTypeStatusLabel, kReadFailed);
            done();
            return;
        }
        const QByteArray data = readReplyData(result.reply, kChannels);
        for (int channel = 1; channel <= kChannels; ++channel) {
            // Codes outside the table leave their box as it was.
            if (const auto name =
                    temperature::sensorName(m_design.family, registerAt(data, channel) & 0xFF)) {
                setTextOf(typeBox(channel - 1), *name);
            }
        }
        bumpCounter(QStringLiteral("LabTX"));
        echo()->append(kReplyCaption + read_echo::reply(result.reply, kChannelReplyBytes));
        setTextOf(kTypeStatusLabel, kReadOk);
        done();
    });
}

void TemperaturePanel::writeTypes(Done done) {
    // Checked again at serving time, since the boxes may have been edited while the request
    // waited.
    const TypeCodes types = typeCodes();
    if (types.badChannel != 0) {
        echo()->setText(badTypeMessage(types.badChannel));
        setTextOf(kTypeStatusLabel, kWriteFailed);
        done();
        return;
    }
    const ExchangeRequest request =
        echoedWrite(modbus::writeRegisters(address(), kTypeRegisters, types.codes), 4000);
    submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        // The reply's byte count is shown whatever the verdict.
        echo()->setByteCount(static_cast<int>(result.reply.size()));
        if (result.verdict == Verdict::Accepted) {
            setTextOf(kTypeStatusLabel, kWriteOk);
        } else {
            echo()->setText(kWriteFailed);
            setTextOf(kTypeStatusLabel, kWriteFailed);
        }
        done();
    });
}
