#include "panels/alarm/alarm_control.h"

#include <QPushButton>

#include "panels/alarm/alarm_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace alarm_control {

namespace {

constexpr int kAcknowledged = 8;
constexpr int kAllRelaysTimeoutMs = 1000;
constexpr qint64 kHighestFunction = 4;

WriteCommand acknowledged(const QString& button, const QString& caption, FrameLayout layout,
                          std::uint16_t reg, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = layout;
    c.reg = reg;
    c.awaited = kAcknowledged;
    c.timeoutMs = timeoutMs;
    c.dump = {kAcknowledged, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

} // namespace

QString box(int element) {
    return widgets::valueBox(element);
}

ReadBlock tableRead(std::uint16_t start, int count, int firstElement, FailMark mark,
                    const QString& statusLabel, DisplayForm display) {
    ReadBlock block = quietRead(start, count, 900);
    block.failMark = mark;
    block.statusLabel = statusLabel;
    for (int n = 1; n <= count; ++n) {
        Field f;
        f.reg = n;
        f.form = RegisterForm::MagnitudeOnly;
        f.display = display;
        f.box = box(firstElement + n - 1);
        block.fields.push_back(f);
    }
    return block;
}

ReadBlock quietRead(std::uint16_t start, int count, int timeoutMs) {
    ReadBlock block;
    block.start = start;
    block.count = static_cast<std::uint16_t>(count);
    block.timeoutMs = timeoutMs;
    block.onFail = OnFail::Continue;
    block.silent = true;
    block.successCounter.clear();
    block.failCounter.clear();
    return block;
}

ReadBlock registerRead(std::uint16_t reg, const QString& target, Quantity quantity) {
    ReadBlock block = quietRead(reg, 1, 500);
    Field f;
    f.form = RegisterForm::Unsigned;
    f.box = target;
    f.quantity = quantity;
    block.fields.push_back(f);
    return block;
}

CommandValue threshold(const QString& box, qint64 min, qint64 max, const QString& refusal) {
    return CommandValue::word(box, QString(), min, max)
        .withRefusal(refusal, alarm_text::kThresholdTitle);
}

CommandValue functionCode(const QString& box) {
    return CommandValue::byte(box, QString(), 0, kHighestFunction)
        .withRefusal(alarm_text::kFunctionRefusal, alarm_text::kFunctionTitle);
}

WriteCommand tableWrite(const QString& button, const QString& caption, std::uint16_t base,
                        const QString& channelBox, int channels, CommandValue value,
                        int timeoutMs) {
    WriteCommand c = registerWrite(button, caption, base, std::move(value), timeoutMs);
    c.channel = CommandValue::channel(channelBox, 1, channels);
    return c;
}

WriteCommand registerWrite(const QString& button, const QString& caption, std::uint16_t reg,
                           CommandValue value, int timeoutMs) {
    WriteCommand c = acknowledged(button, caption, FrameLayout::WriteRegister, reg, timeoutMs);
    c.values = {std::move(value)};
    return c;
}

WriteCommand groupWrite(const QString& button, const QString& caption, std::uint16_t start,
                        int count, CommandValue value, int timeoutMs) {
    WriteCommand c = acknowledged(button, caption, FrameLayout::WriteRegisters, start, timeoutMs);
    c.values.assign(static_cast<std::size_t>(count), value);
    return c;
}

WriteCommand allRelays(const QString& button, const QString& caption, bool close) {
    WriteCommand c =
        acknowledged(button, caption, FrameLayout::WriteCoils, kRelayCoils, kAllRelaysTimeoutMs);
    c.values.assign(kRelayCoilCount, CommandValue::fixed(close ? 1 : 0));
    c.test = LengthTest::Exactly;
    c.echoFrame = WriteCommand::FrameEcho::Replace;
    c.dumpWhen = DumpWhen::CompleteOrNothing;
    c.failureText = alarm_text::kConflict;
    c.failureTitle = alarm_text::kConflictTitle;
    c.failureWarns = true;
    return c;
}

AutoCalibration::AutoCalibration(PanelWindow& panel, QPushButton* button, QString firstChannelBox,
                                 int lastChannel, Body body)
    : QObject(&panel), m_panel(panel), m_button(button),
      m_firstChannelBox(std::move(firstChannelBox)), m_lastChannel(lastChannel),
      m_body(std::move(body)) {
    connect(m_button, &QPushButton::clicked, this, &AutoCalibration::toggle);
}

void AutoCalibration::toggle() {
    SequenceRunner* runner = m_panel.sequences();
    if (runner->running()) {
        runner->cancel();
        return;
    }
    const auto first = numfmt::parseInteger(m_panel.textOf(m_firstChannelBox), 1, m_lastChannel);
    if (!first) {
        Prompter::instance().inform(panel_text::kBadChannel.arg(m_lastChannel),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    if (Prompter::instance().question(alarm_text::kConfirmAuto, panel_text::kCalibrationTitle,
                                      Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning) != Prompter::Answer::Ok) {
        return;
    }
    QStringList items;
    for (int channel = static_cast<int>(*first); channel <= m_lastChannel; ++channel) {
        items << QString::number(channel);
    }
    // The run reads the channels itself; the poll and the other commands keep off the line.
    m_panel.suspendPolling();
    m_hold = m_panel.holdCommandControls();
    m_button->setText(alarm_text::kAutoStopCaption);
    runner->start(
        items, 1, [this](SequenceRunner::Step& step) { m_body(step, step.item().toInt()); },
        [this](const SequenceReport& report) { finished(report); });
}

void AutoCalibration::finished(const SequenceReport& report) {
    m_button->setText(alarm_text::kAutoCaption);
    m_hold.reset();
    m_panel.resumePolling();
    if (EchoBox* echo = m_panel.echo()) {
        echo->append(u' ' + report.summary());
    }
}

} // namespace alarm_control
