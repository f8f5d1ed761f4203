/*
 * Builds the line-resistance compensation frame and sends its three commands. frame() lays out the
 * per-channel boxes, the channel and value boxes, and the unlock, lock and write buttons, then
 * connects the buttons. writeLock() sends the unlock or lock word to the lock register and enables
 * or disables the write button. write() checks the channel and the typed value, then writes one
 * channel's register through resistance::runStatusWrite. The write button starts disabled and is
 * only enabled by an unlock request, so a compensation write needs an unlock first.
 */
#include "panels/resistance/resistance_b_compensation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/resistance/resistance_b_registers.h"
#include "panels/resistance/resistance_lock.h"
#include "panels/resistance/resistance_texts.h"
#include "workbench/prompter.h"

namespace {

// The lock and unlock words from resistanceLock() both go to this single register; only the word
// differs.
constexpr std::uint16_t kCompensationLockRegister = 0x8000;
// The same ±370 bound is used three times: in the out-of-bounds message, in the too-large question
// and in the CommandValue::word bounds.
constexpr int kCompensationLimit = 370; // thousandths of an ohm

const QString kCompensationWriteButton = QStringLiteral("Command8");
const QString kCompensationUnlockButton = QStringLiteral("Command17");
const QString kCompensationLockButton = QStringLiteral("Command18");
const QString kCompensationStatus = QStringLiteral("Label6");
const QString kCompensationChannelBox = QStringLiteral("Text2");
const QString kCompensationValueBox = QStringLiteral("Text1");

} // namespace

ResistanceCompensation::ResistanceCompensation(PanelWindow& panel, int channels)
    : QObject(&panel), m_panel(panel), m_channels(channels) {}

QGroupBox* ResistanceCompensation::frame() {
    QGroupBox* frame =
        widgets::frame(&m_panel, QStringLiteral("Frame9"), resistance_text::kCompensationFrame);
    auto* grid = new QGridLayout(frame);
    // Channels 1 to 4 fill column pair 0/1 in rows 0 to 3, and channels 5 to 8 fill column pair
    // 2/3. For example, channel 6 gives row (5 % 4) = 1 and column (5 / 4) * 2 = 2.
    for (int channel = 1; channel <= m_channels; ++channel) {
        const int row = (channel - 1) % 4;
        const int column = (channel - 1) / 4 * 2;
        grid->addWidget(widgets::caption(frame, resistance_text::kTypeLabel.arg(channel)), row,
                        column, Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::indexed(QStringLiteral("Txt3"), channel)),
                        row, column + 1);
    }
    // Rows 4 to 6 sit below the four channel rows, so with more than four channels the grid grows
    // sideways, not downwards.
    grid->addWidget(widgets::caption(frame, resistance_text::kCompensationUnit), 4, 0, 1, 4);
    grid->addWidget(widgets::caption(frame, resistance_text::kChannelBox), 5, 0, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kCompensationChannelBox, QStringLiteral("1")), 5, 1);
    grid->addWidget(widgets::caption(frame, resistance_text::kCompensationValue), 5, 2,
                    Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kCompensationValueBox, QStringLiteral("0")), 5, 3);

    QPushButton* unlock =
        widgets::button(frame, kCompensationUnlockButton, resistance_text::kUnlock);
    QPushButton* lock = widgets::button(frame, kCompensationLockButton, resistance_text::kLock);
    QPushButton* write = widgets::button(frame, kCompensationWriteButton, resistance_text::kWrite);
    // Write stays disabled until writeLock(true) starts an unlock.
    write->setEnabled(false);
    grid->addWidget(unlock, 6, 0);
    grid->addWidget(lock, 6, 1);
    grid->addWidget(write, 6, 2);
    grid->addWidget(widgets::label(frame, kCompensationStatus, QString()), 6, 3);
    // Both buttons share writeLock; the lambda fixes the direction, so the button name, the word
    // and the status texts all follow from `unlock`.
    connect(unlock, &QPushButton::clicked, this, [this] { writeLock(true); });
    connect(lock, &QPushButton::clicked, this, [this] { writeLock(false); });
    connect(write, &QPushButton::clicked, this, &ResistanceCompensation::write);
    return frame;
}

void ResistanceCompensation::disableWrite() {
    if (QWidget* write = m_panel.control(kCompensationWriteButton)) {
        write->setEnabled(false);
    }
}

void ResistanceCompensation::writeLock(bool unlock) {
    const ResistanceLock values = resistanceLock();
    m_panel.echo()->clear();
    // The button name tells the runner which button issued the command. The module is given 500 ms
    // to echo the write.
    const WriteCommand command = resistance::registerWrite(
        unlock ? kCompensationUnlockButton : kCompensationLockButton, kCompensationLockRegister,
        CommandValue::fixed(unlock ? values.unlock : values.lock), 500);
    // The status label is set later from the module's verdict. The write button, however, is set
    // as soon as run() returns true, so it follows the request rather than the answer.
    if (commands::run(m_panel, command, [this, unlock](const ExchangeResult& r) {
            const bool accepted = r.verdict == Verdict::Accepted;
            m_panel.setTextOf(
                kCompensationStatus,
                unlock ? (accepted ? resistance_text::kUnlockOk : resistance_text::kUnlockFailed)
                       : (accepted ? resistance_text::kLockOk : resistance_text::kLockFailed));
        })) {
        // An unlock enables writing and a lock disables it again.
        m_panel.control(kCompensationWriteButton)->setEnabled(unlock);
    }
}

// A value beyond ±370 is asked about and replaced by 0; only OK then writes the 0, Cancel sends
// nothing.
void ResistanceCompensation::write() {
    // The channel must lie within 1 to m_channels. When resolveValue yields nothing, nothing is
    // sent.
    const auto channel =
        resolveValue(m_panel, CommandValue::channel(kCompensationChannelBox, 1, m_channels));
    if (!channel) {
        return;
    }
    // The parse range of ±0xFFFF is much wider than the limit. A number such as 400 therefore
    // parses and reaches the question below. Only unparsable text, or a number beyond ±65535, gets
    // the out-of-bounds warning.
    const auto typed = numfmt::parseInteger(m_panel.textOf(kCompensationValueBox), -0xFFFF, 0xFFFF);
    if (!typed) {
        Prompter::instance().inform(
            command_text::kOutOfBounds.arg(resistance_text::kCompensationWhat)
                .arg(-kCompensationLimit)
                .arg(kCompensationLimit),
            panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    // For example, 400 or -371 triggers the question. The box is reset to 0 whatever the answer
    // is.
    if (*typed > kCompensationLimit || *typed < -kCompensationLimit) {
        const auto answer = Prompter::instance().question(
            resistance_text::kCompensationTooLarge, resistance_text::kCompensationTitle,
            Prompter::Buttons::OkCancel, Prompter::Icon::Warning);
        m_panel.setTextOf(kCompensationValueBox, QStringLiteral("0"));
        // The write below reads its value from the box, not from `typed`. After the reset, OK
        // therefore sends 0.
        if (answer != Prompter::Answer::Ok) {
            return;
        }
    }
    m_panel.echo()->clear();
    // The register is kRegisters + channel - 1. For example, channel 3 writes 0x02E2. The value is
    // again bounded to ±370 when the command is built.
    resistance::runStatusWrite(
        m_panel,
        resistance::registerWrite(
            kCompensationWriteButton, static_cast<std::uint16_t>(kRegisters + *channel - 1),
            CommandValue::word(kCompensationValueBox, resistance_text::kCompensationWhat,
                               -kCompensationLimit, kCompensationLimit),
            500),
        kCompensationStatus, resistance_text::kCompensationOk,
        resistance_text::kCompensationFailed);
}
