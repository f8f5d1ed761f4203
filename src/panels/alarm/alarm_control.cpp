/*
 * Provides the reads, checked values and writes the alarm panels share. quietRead is the base
 * read, with its counters cleared and failures kept silent, that tableRead and registerRead extend
 * with fields. acknowledgedWrite is the base write, awaiting kAlarmAcknowledged reply bytes and
 * appending them to the echo, that registerWrite, tableWrite, groupWrite and allRelays extend with
 * their values. threshold and functionCode give the checked inputs those writes carry, each with
 * its own refusal text and title.
 */
#include "panels/alarm/alarm_control.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "panels/alarm/alarm_texts.h"
#include "panels/framework/window/panel_widgets.h"

namespace alarm_control {

namespace {

constexpr int kAlarmAcknowledged = 8;
constexpr int kAlarmAllRelaysTimeoutMs = 1000;
constexpr qint64 kAlarmHighestFunction = 4;

WriteCommand acknowledgedWrite(const QString& button, const QString& caption, FrameLayout layout,
                               std::uint16_t reg, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = layout;
    c.reg = reg;
    c.awaited = kAlarmAcknowledged;
    c.timeoutMs = timeoutMs;
    // Up to kAlarmAcknowledged reply bytes are dumped with a blank after each byte, appended to
    // the echo, and the count is set rather than added.
    c.dump = {kAlarmAcknowledged, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    return c;
}

} // namespace

QString box(int element) {
    return widgets::valueBox(element);
}

PanelDefinition definition(const QString& name, const QString& title) {
    PanelDefinition d;
    d.name = name;
    d.title = title;
    d.clock = false;
    d.counters = CounterLayout::None;
    d.clearEchoButton = kClearEchoButton;
    return d;
}

QGroupBox* relayFrame(QWidget* parent, const QString& name, const QString& title) {
    QGroupBox* frame = widgets::frame(parent, name, title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::caption(frame, alarm_text::kRelayPrompt), 0, 0, 1, 2);
    // The relay box starts at relay 1.
    grid->addWidget(widgets::lineEdit(frame, kRelayBox, QStringLiteral("1")), 0, 2);
    return frame;
}

ReadBlock tableRead(std::uint16_t start, int count, int firstElement, FailMark mark,
                    const QString& statusLabel, DisplayForm display) {
    // Every table read uses a 900 ms timeout and the quiet handling of quietRead.
    ReadBlock block = quietRead(start, count, 900);
    block.failMark = mark;
    block.statusLabel = statusLabel;
    for (int n = 1; n <= count; ++n) {
        Field f;
        // Field registers count from 1 within the block while the boxes follow firstElement: with
        // firstElement 24, register 1 lands in box(24) and register 24 in box(47).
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
    // With both counter names cleared, the block has no counter to update on success or on
    // failure.
    block.successCounter.clear();
    block.failCounter.clear();
    return block;
}

ReadBlock registerRead(std::uint16_t reg, const QString& target, Quantity quantity) {
    // A single register with a shorter 500 ms timeout than the tables.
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
    // Function codes go as a byte checked to 0..kAlarmHighestFunction, refused with their own text
    // and title.
    return CommandValue::byte(box, QString(), 0, kAlarmHighestFunction)
        .withRefusal(alarm_text::kFunctionRefusal, alarm_text::kFunctionTitle);
}

WriteCommand tableWrite(const QString& button, const QString& caption, std::uint16_t base,
                        const QString& channelBox, int channels, CommandValue value,
                        int timeoutMs) {
    WriteCommand c = registerWrite(button, caption, base, std::move(value), timeoutMs);
    // Bounding the channel keeps the written register inside this table: with 24 channels from
    // base 0x0064, channel 24 writes 0x007B, the last register before the function table at
    // 0x007C.
    c.channel = CommandValue::channel(channelBox, 1, channels);
    return c;
}

WriteCommand registerWrite(const QString& button, const QString& caption, std::uint16_t reg,
                           CommandValue value, int timeoutMs) {
    WriteCommand c = acknowledgedWrite(button, caption, FrameLayout::WriteRegister, reg, timeoutMs);
    c.values = {std::move(value)};
    return c;
}

WriteCommand groupWrite(const QString& button, const QString& caption, std::uint16_t start,
                        int count, CommandValue value, int timeoutMs) {
    WriteCommand c =
        acknowledgedWrite(button, caption, FrameLayout::WriteRegisters, start, timeoutMs);
    // Every register of the group gets a copy of the same checked value.
    c.values.assign(static_cast<std::size_t>(count), value);
    return c;
}

WriteCommand allRelays(const QString& button, const QString& caption, bool close) {
    WriteCommand c = acknowledgedWrite(button, caption, FrameLayout::WriteCoils, kRelayCoils,
                                       kAlarmAllRelaysTimeoutMs);
    // All kRelayCoilCount coils get the same fixed value, 1 to close or 0 to open.
    c.values.assign(kRelayCoilCount, CommandValue::fixed(close ? 1 : 0));
    // With an exact length test, a reply of any other length counts as a failure, and the failure
    // text is shown as a warning.
    c.test = LengthTest::Exactly;
    c.echoFrame = WriteCommand::FrameEcho::Replace;
    c.dumpWhen = DumpWhen::CompleteOrNothing;
    c.failureText = alarm_text::kConflict;
    c.failureTitle = alarm_text::kConflictTitle;
    c.failureWarns = true;
    return c;
}

} // namespace alarm_control
