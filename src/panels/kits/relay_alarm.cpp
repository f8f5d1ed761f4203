/*
 * Provides the alarm and relay commands built on one echo-answered write shape, plus the widgets
 * and buttons that issue them. Alarm writes are all framed before any is sent, then chained by
 * writeFrom: each exchange's callback starts the next one. The shared write list and the
 * command-control hold are copied into every callback, so both stay alive until the chain ends.
 * Relay toggles keep their state in the button caption, which flips only on an accepted echo.
 */
#include "panels/kits/relay_alarm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

namespace relay_alarm {

namespace {

// The eight-byte length is the echo of a function 6 or 16 write, awaited exactly and dumped in
// full.
constexpr int kRelayAlarmEchoLength = 8;
constexpr std::uint16_t kRelayAlarmResetRegister = 0x0082;

// A write answered by its echo: the count always, the complete echo dumped after blanks.
WriteCommand answeredWrite(std::uint16_t reg, int timeoutMs, DumpPlacement placement) {
    WriteCommand c;
    c.layout = FrameLayout::WriteRegister;
    c.reg = reg;
    c.awaited = kRelayAlarmEchoLength;
    c.timeoutMs = timeoutMs;
    c.test = LengthTest::Exactly;
    c.discardFirst = false;
    c.dump = {kRelayAlarmEchoLength, ByteSpacing::Before, placement, CountMode::Set, {}};
    c.dumpWhen = DumpWhen::CompleteReply;
    return c;
}

// Each exchange, whatever its verdict, starts the write at index + 1. Past the last write, done
// runs once; an empty list runs it at once.
void writeFrom(PanelWindow* panel, std::shared_ptr<const AlarmWrites> writes, std::size_t index,
               std::function<void()> done, CommandGuard::Hold hold) {
    if (index >= writes->size()) {
        if (done) {
            done();
        }
        return;
    }
    // The binding refers into the shared vector, which the shared_ptr keeps alive while the send
    // runs.
    const auto& [command, frame] = (*writes)[index];
    commands::send(*panel, command, frame,
                   [panel, writes, index, done = std::move(done), hold](const ExchangeResult&) {
                       writeFrom(panel, writes, index + 1, done, hold);
                   });
}

} // namespace

QString alarmBox(int index) {
    return widgets::indexed(QStringLiteral("Text7"), index);
}

QStringList alarmBoxes(int count) {
    QStringList boxes;
    for (int i = 0; i < count; ++i) {
        boxes << alarmBox(i);
    }
    return boxes;
}

// One register per box from `start`. Fields are numbered from 1 in box order and read as
// magnitudes with the sign bit dropped.
ReadBlock alarmReads(std::uint16_t start, const QStringList& boxes, int timeoutMs) {
    ReadBlock block;
    block.start = start;
    block.count = static_cast<std::uint16_t>(boxes.size());
    block.timeoutMs = timeoutMs;
    block.test = LengthTest::AtLeast;
    block.onFail = OnFail::Continue;
    block.silent = true;
    // Clearing the counter keeps successful alarm reads from counting anywhere.
    block.successCounter.clear();
    for (int i = 0; i < boxes.size(); ++i) {
        Field field;
        field.reg = i + 1;
        field.form = RegisterForm::MagnitudeOnly;
        field.box = boxes.at(i);
        field.quantity = Quantity::State; // settings as the module keeps them
        block.fields.push_back(field);
    }
    return block;
}

// Every frame is built before any goes out. The first refusal returns nullopt and drops the frames
// built so far. No parameters gives an empty list, not nullopt.
std::optional<AlarmWrites> prepareAlarmWrites(const PanelWindow& panel,
                                              const std::vector<AlarmParameter>& parameters,
                                              int timeoutMs) {
    AlarmWrites writes;
    for (const AlarmParameter& parameter : parameters) {
        WriteCommand c =
            answeredWrite(parameter.reg, timeoutMs,
                          writes.empty() ? DumpPlacement::Replace : DumpPlacement::Append);
        c.values = {parameter.value};
        const auto frame = commands::buildFrame(panel, c);
        if (!frame) {
            return std::nullopt;
        }
        writes.emplace_back(c, *frame);
    }
    return writes;
}

void sendAlarmWrites(PanelWindow& panel, AlarmWrites writes, std::function<void()> done) {
    // The command controls stay disabled from the first write to the last.
    writeFrom(&panel, std::make_shared<const AlarmWrites>(std::move(writes)), 0, std::move(done),
              panel.holdCommandControls());
}

// If any value is refused, nothing is sent.
void writeAlarmParameters(PanelWindow& panel, const std::vector<AlarmParameter>& parameters,
                          int timeoutMs) {
    if (auto writes = prepareAlarmWrites(panel, parameters, timeoutMs)) {
        sendAlarmWrites(panel, std::move(*writes));
    }
}

AlarmFrame alarmFrame(QWidget* parent, int values) {
    QGroupBox* frame = widgets::frame(parent, QStringLiteral("FraAlarm"), QStringLiteral("设置"));
    auto* grid = new QGridLayout(frame);
    const QString labels[] = {command_text::kAlarmParameter,  command_text::kAlarmThreshold1,
                              command_text::kAlarmThreshold2, command_text::kAlarmFunction,
                              command_text::kRelayState,      command_text::kAlarmHysteresis};
    const QString defaults[] = {
        QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("80"), QStringLiteral("1"),
        QString(),           QStringLiteral("1")};
    // At most six values are laid out. Value i puts its caption in column 2i and its box in 2i+1,
    // so six values fill columns 0 to 11. With 0, only the second row appears.
    for (int i = 0; i < values && i < static_cast<int>(std::size(labels)); ++i) {
        grid->addWidget(widgets::caption(frame, labels[i]), 0, 2 * i);
        grid->addWidget(widgets::lineEdit(frame, alarmBox(i), defaults[i]), 0, 2 * i + 1);
    }
    QPushButton* write =
        widgets::button(frame, QStringLiteral("Command8"), QStringLiteral("参数设置"));
    grid->addWidget(write, 1, 0, 1, 2);
    grid->addWidget(widgets::caption(frame, command_text::kPulseValue), 1, 2);
    grid->addWidget(widgets::lineEdit(frame, kPulseBox, QStringLiteral("20")), 1, 3);
    return {frame, grid, write};
}

WriteCommand relayPulse(const QString& box, int timeoutMs) {
    WriteCommand c = answeredWrite(kRelayRegister, timeoutMs, DumpPlacement::Replace);
    // Typing 62580 sends 0xFF00; any other value passes the word check as typed.
    c.values = {CommandValue::word(box, command_text::kPulseValue)
                    .withAlias(kPulseCloseTyped, kRelayClose)};
    return c;
}

// Function 16 writes the one value 0. An empty reply is still shown, the poll pauses, and the port
// is reopened afterwards.
WriteCommand reset(const QString& button, const QString& caption, int timeoutMs) {
    WriteCommand c;
    c.button = button;
    c.caption = caption;
    c.layout = FrameLayout::WriteRegisters;
    c.reg = kRelayAlarmResetRegister;
    c.values = {CommandValue::fixed(0)};
    c.awaited = kRelayAlarmEchoLength;
    c.timeoutMs = timeoutMs;
    c.discardFirst = false;
    c.dump = {
        kRelayAlarmEchoLength, ByteSpacing::Before, DumpPlacement::Replace, CountMode::Set, {}};
    c.showEmptyReply = true;
    c.pausePoll = true;
    c.reopenPort = true;
    return c;
}

RelayToggleButton::RelayToggleButton(PanelWindow& panel, QWidget* parent, RelayToggle toggle)
    : QObject(&panel), m_panel(panel), m_toggle(std::move(toggle)) {
    m_button = widgets::button(parent, m_toggle.button, m_toggle.closeCaption);
    // The request kind is keyed by button name, so each toggle files its own request.
    const QString kind = QStringLiteral("relay:") + m_toggle.button;
    if (m_toggle.pending) {
        // Pending toggles register their send with the panel and file a request on each click. The
        // others send at once with a no-op done.
        m_panel.holdRequest(kind, [this](std::function<void()> done) { send(std::move(done)); });
    }
    connect(m_button, &QPushButton::clicked, this, [this, kind] {
        if (m_toggle.pending) {
            m_panel.fileRequest(kind);
        } else {
            send([] {});
        }
    });
}

WriteCommand RelayToggleButton::commandNow() const {
    WriteCommand c = m_toggle.write;
    // The caption is the relay state: the close caption means this press closes.
    const bool closing = m_button->text() == m_toggle.closeCaption;
    c.values = {CommandValue::fixed(closing ? m_toggle.closeValue : m_toggle.openValue)};
    return c;
}

void RelayToggleButton::send(std::function<void()> done) {
    const WriteCommand c = commandNow();
    const auto frame = commands::buildFrame(m_panel, c);
    // done runs on every path, including a refused frame, so a pending request always finishes.
    if (!frame) {
        done();
        return;
    }
    commands::send(m_panel, c, *frame, [this, done = std::move(done)](const ExchangeResult& r) {
        if (r.verdict == Verdict::Accepted) {
            // The caption flips only when the module accepted the write. A failed write leaves it
            // showing the same action.
            const bool closed = m_button->text() == m_toggle.closeCaption;
            m_button->setText(closed ? m_toggle.openCaption : m_toggle.closeCaption);
        }
        done();
    });
}

} // namespace relay_alarm
