/*
 * Assembles the 8-channel resistance panel from a PanelDefinition, a list of read blocks and
 * helper frames. The constructor creates the speed, compensation and range-code helpers, registers
 * the read blocks and lays out three columns over the debug frame, then calls open() last. The
 * read blocks name their boxes (Txt3(n), TXT_type(n-1), switch frames) and the helper frames
 * create controls with those same names. modeEntered() resets the compensation write and the
 * range-code status whenever reading mode is entered.
 */
#include "panels/resistance/resistance_b_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "panels/framework/window/panel_widgets.h"
#include "panels/resistance/resistance_b_compensation.h"
#include "panels/resistance/resistance_b_range_codes.h"
#include "panels/resistance/resistance_b_registers.h"
#include "panels/resistance/resistance_b_switches.h"
#include "panels/resistance/resistance_channels.h"
#include "panels/resistance/resistance_codes.h"
#include "panels/resistance/resistance_texts.h"
#include "panels/temperature/sampling_speed.h"
#include "panels/temperature/temperature_texts.h"

const QString ResistanceBPanel::kTitle = resistance_text::kTitleB;

namespace {

// The expected reply length of the channel read, passed to resistance::channelBlock.
constexpr int kResistanceBReplyBytes = 37;
const QString kResistanceBErrorType = QStringLiteral("Laberr_type");

// debugControls lists the setting-mode controls; Frame11 is left out so that segmenting stays
// usable. neverEnabled repeats the five names that buildInertCalibration() creates, so those
// buttons stay disabled.
PanelDefinition resistanceBDefinition() {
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

// The compensation or range codes of every channel; a failure shows the first block's text and
// is numbered `errorType` in Laberr_type.
ReadBlock resistanceBPerChannel(PanelWindow& panel, std::uint16_t start, int channels,
                                const char* errorType) {
    // Reads `channels` consecutive registers from `start` with a 1000 ms timeout, after a 50 ms
    // pause. A failure lets the tick continue with the next block.
    ReadBlock b;
    b.start = start;
    b.count = static_cast<std::uint16_t>(channels);
    b.timeoutMs = 1000;
    b.pauseBeforeMs = 50;
    b.clearEchoBefore = true;
    b.onFail = OnFail::Continue;
    b.failText = resistance_text::kChannelsFailed;
    PanelWindow* p = &panel;
    // Only a refused reply touches Laberr_type; a good reply leaves the last error number
    // standing.
    b.onReply = [p, errorType](const BlockReply& r) {
        if (!r.accepted) {
            p->setTextOf(kResistanceBErrorType, QString::fromLatin1(errorType));
        }
    };
    return b;
}

} // namespace

// The compensation and range helpers are QObjects parented to this panel, so the panel owns them.
ResistanceBPanel::ResistanceBPanel(Workbench& bench)
    : PanelWindow(bench, resistanceBDefinition()),
      m_speed(new SamplingSpeed(*this, resistance::speedNamesB())),
      m_compensation(new ResistanceCompensation(*this, kChannels)),
      m_rangeCodes(new ResistanceRangeCodes(*this, kChannels)) {
    addBlocks();
    // The counter caption is the error-type label, and its value box is Laberr_type, which the
    // per-channel blocks fill.
    addCounter(temperature_text::kErrorTypeLabel, kResistanceBErrorType);

    auto* left = new QVBoxLayout;
    left->addWidget(resistance::channelFrame(*this, kChannels));
    left->addWidget(m_compensation->frame());
    left->addWidget(buildInertCalibration());
    left->addStretch();

    auto* middle = new QVBoxLayout;
    middle->addWidget(m_rangeCodes->frame());
    middle->addWidget(resistance::switchFrame(*this, resistance::commonPoint()));
    middle->addWidget(resistance::switchFrame(*this, resistance::segmenting()));
    // The speed frame takes a read callback and a write callback. The write goes out only when
    // checkChosen() accepts the chosen speed; both completions do nothing.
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
    // Only the left column stretches; the middle and side columns keep their natural width.
    top->addLayout(left, 1);
    top->addLayout(middle);
    top->addLayout(side);
    QVBoxLayout* page = pageLayout();
    page->addLayout(top);
    page->addWidget(debugFrame());

    // Called once every block and named control is in place.
    open();
}

// Resistances, compensation (in two's complement, as the module takes it), range codes, common
// point, segmenting and speed.
void ResistanceBPanel::addBlocks() {
    // Blocks are added in the order of the comment above, and that order is the order of the
    // reads.
    addBlock(resistance::channelBlock(*this, kChannels, kResistanceBReplyBytes,
                                      &resistance::channelTextB));

    // "2" and "3" are the numbers written to Laberr_type when the compensation or the range read
    // is refused.
    ReadBlock compensation =
        resistanceBPerChannel(*this, ResistanceCompensation::kRegisters, kChannels, "2");
    ReadBlock ranges =
        resistanceBPerChannel(*this, ResistanceRangeCodes::kRegisters, kChannels, "3");
    // Both blocks get one field per channel at position `channel`. The compensation boxes are
    // indexed from 1 (Txt3(1)...), while the range boxes are indexed from 0 (TXT_type(0)...),
    // matching how each frame names them.
    for (int channel = 1; channel <= kChannels; ++channel) {
        Field c;
        c.reg = channel;
        c.form = RegisterForm::TwosComplement;
        // A word is shown in ohms: for example, 0xFFFB read as two's complement is -5, and -5 /
        // 1000 shows as -0.005.
        c.scale = Scale::divideBy(1000);
        c.quantity = Quantity::Resistance;
        c.box = widgets::indexed(QStringLiteral("Txt3"), channel);
        compensation.fields.push_back(c);
        Field code;
        code.reg = channel;
        // Range codes carry no sign, so the raw word is shown as a state.
        code.form = RegisterForm::MagnitudeOnly;
        code.quantity = Quantity::State;
        code.box = widgets::indexed(QStringLiteral("TXT_type"), channel - 1);
        ranges.fields.push_back(code);
    }
    addBlock(std::move(compensation));
    addBlock(std::move(ranges));

    // Common point and segmenting each read one register and set their own options and status
    // through switchRead.
    addBlock(resistance::switchRead(*this, resistance::commonPoint()));
    addBlock(resistance::switchRead(*this, resistance::segmenting()));
    // The speed read is silent and counts nothing. SamplingSpeed shows the reply itself, and is
    // told whether the module accepted the read.
    ReadBlock speed = resistance::quietRead(SamplingSpeed::kRegister);
    speed.shows = SamplingSpeed::shownByRead();
    speed.onReply = [this](const BlockReply& r) { m_speed->show(r.reply, r.accepted); };
    addBlock(std::move(speed));
}

// The calibration buttons of the older window, which the module takes nothing from.
QWidget* ResistanceBPanel::buildInertCalibration() {
    // The names must match d.neverEnabled in resistanceBDefinition, or the buttons would become
    // usable.
    const std::pair<const char*, const QString&> inert[] = {
        {"comi", temperature_text::kZeroFirst},
        {"Comv", temperature_text::kZeroSecond},
        {"Comfzjz", temperature_text::kSingleChannel},
        {"comzbzj", temperature_text::kRatedFirst},
        {"Command10", temperature_text::kRatedSecond}};
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [name, caption] : inert) {
        row->addWidget(widgets::button(box, QLatin1String(name), caption));
    }
    return box;
}

// Echoes the channel read in the echo box before each tick's reads.
void ResistanceBPanel::beforeTick() {
    resistance::echoChannelRead(*this, kChannels);
}

// Only entering reading mode resets these; entering setting mode leaves the write button and the
// status as they were.
void ResistanceBPanel::modeEntered(const PanelMode& mode) {
    if (mode.reading) {
        m_compensation->disableWrite();
        m_rangeCodes->clearStatus();
    }
}
