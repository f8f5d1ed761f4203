/*
 * Builds the range-or-sensor-code frame and writes one channel's code. Choosing a channel by its
 * option or its button runs selectChannel(), which checks that option and puts the number into the
 * channel box. write() sends only when the channel box and the checked option agree. It turns the
 * list text, or the off option, into a code with resistance::rangeCodeB and writes it to
 * kRegisters + channel - 1. The outcome is shown in the status label and in the echo box.
 */
#include "panels/resistance/resistance_b_range_codes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/resistance/resistance_b_registers.h"
#include "panels/resistance/resistance_codes.h"
#include "panels/resistance/resistance_texts.h"
#include "panels/temperature/temperature_texts.h"
#include "workbench/prompter.h"

namespace {

const QString kRangeCodeStatus = QStringLiteral("Label4");
const QString kRangeCodeChannelBox = QStringLiteral("Text5");
const QString kRangeCodeList = QStringLiteral("OptR");
const QString kRangeCodeOffOption = QStringLiteral("OptR0");
const QString kRangeCodeWriteButton = QStringLiteral("Comd2");

// Option3 stands for channel 1 ... Option10 for channel 8.
QString rangeCodeChannelOption(int channel) {
    // The option name is the channel plus 2, so channel 8 gives Option10.
    return QStringLiteral("Option%1").arg(channel + 2);
}
// The buttons "1路" to "8路", named as the window names them.
const std::array<const char*, 8> kRangeCodeChannelButtons = {"Command4",  "Command5",  "Comman8",
                                                             "Command12", "Command13", "Command14",
                                                             "Command15", "Command16"};

} // namespace

ResistanceRangeCodes::ResistanceRangeCodes(PanelWindow& panel, int channels)
    : QObject(&panel), m_panel(panel), m_channels(channels) {}

QGroupBox* ResistanceRangeCodes::frame() {
    QGroupBox* frame =
        widgets::frame(&m_panel, QStringLiteral("Frame6"), resistance_text::kRangeFrameB);
    auto* grid = new QGridLayout(frame);
    // The code boxes fill rows 0 and 1, four to a row, filling across before down. For example, i
    // = 5 (channel 6) lands in row 1 at column 2. This is row-first, unlike the compensation
    // boxes, which fill a column first.
    for (int i = 0; i < m_channels; ++i) {
        grid->addWidget(widgets::caption(frame, resistance_text::kTypeLabel.arg(i + 1)), i / 4,
                        i % 4 * 2, Qt::AlignRight);
        grid->addWidget(widgets::lineEdit(frame, widgets::indexed(QStringLiteral("TXT_type"), i)),
                        i / 4, i % 4 * 2 + 1);
    }
    // Option and button pairs take rows 2 and 3, leaving row 4 for the channel box and list, and
    // row 5 for the write button.
    for (int channel = 1; channel <= m_channels; ++channel) {
        QRadioButton* option = widgets::option(frame, rangeCodeChannelOption(channel),
                                               resistance_text::kChannelCaption.arg(channel));
        // The button names are looked up by channel - 1 in the eight-entry table, so m_channels
        // must not exceed 8.
        QPushButton* button = widgets::button(
            frame,
            QString::fromLatin1(kRangeCodeChannelButtons[static_cast<std::size_t>(channel - 1)]),
            resistance_text::kChannelCaption.arg(channel));
        // Under the code boxes, four channels to a row, each option beside its button.
        const int row = 2 + (channel - 1) / 4;
        const int column = (channel - 1) % 4 * 2;
        grid->addWidget(option, row, column);
        grid->addWidget(button, row, column + 1);
        // The option and the button do the same thing, so the box and the options never disagree
        // through these controls.
        connect(option, &QRadioButton::clicked, this, [this, channel] { selectChannel(channel); });
        connect(button, &QPushButton::clicked, this, [this, channel] { selectChannel(channel); });
    }
    // Channel 1 starts checked, matching the channel box's initial "1"; write() needs these two to
    // agree.
    m_panel.control<QRadioButton>(rangeCodeChannelOption(1))->setChecked(true);

    grid->addWidget(widgets::caption(frame, resistance_text::kChannelBox), 4, 0, Qt::AlignRight);
    grid->addWidget(widgets::lineEdit(frame, kRangeCodeChannelBox, QStringLiteral("1")), 4, 1);
    grid->addWidget(widgets::caption(frame, resistance_text::kRangeList), 4, 2, 1, 2,
                    Qt::AlignRight);
    // Editable, so typed text also reaches rangeCodeB, which decides whether it names a range.
    QComboBox* list = widgets::combo(frame, kRangeCodeList, resistance::rangeTextsB());
    list->setEditable(true);
    grid->addWidget(list, 4, 4, 1, 2);
    // A frame of its own, so that it does not take part in the channel options' choice.
    auto* off = new QWidget(frame);
    auto* offLayout = new QHBoxLayout(off);
    offLayout->setContentsMargins(0, 0, 0, 0);
    offLayout->addWidget(widgets::option(off, kRangeCodeOffOption, resistance_text::kChannelOff));
    grid->addWidget(off, 4, 6, 1, 2);
    QPushButton* write =
        widgets::button(frame, kRangeCodeWriteButton, resistance_text::kWriteRange);
    grid->addWidget(write, 5, 0, 1, 2);
    grid->addWidget(widgets::label(frame, kRangeCodeStatus, QString()), 5, 2, 1, 6);
    connect(write, &QPushButton::clicked, this, &ResistanceRangeCodes::write);
    return frame;
}

void ResistanceRangeCodes::clearStatus() {
    m_panel.setTextOf(kRangeCodeStatus, QStringLiteral(" "));
}

void ResistanceRangeCodes::selectChannel(int channel) {
    // Checking one option unchecks the others in the frame, and the channel box follows, so
    // together they name one channel.
    m_panel.control<QRadioButton>(rangeCodeChannelOption(channel))->setChecked(true);
    m_panel.setTextOf(kRangeCodeChannelBox, QString::number(channel));
}

// The channel comes from Text5 and its option together; when they disagree nothing is sent
// (writing channel 1 instead would change a channel the user did not choose).
void ResistanceRangeCodes::write() {
    // The channel box must hold a number from 1 to m_channels, or nothing is sent.
    const auto channel =
        resolveValue(m_panel, CommandValue::channel(kRangeCodeChannelBox, 1, m_channels));
    if (!channel) {
        return;
    }
    // For example, if the box says 3 but Option7 (channel 5) is checked, Option5 is not checked,
    // so the mismatch warning names channel 3 and nothing is written.
    auto* option = m_panel.control<QRadioButton>(rangeCodeChannelOption(*channel));
    if (!option || !option->isChecked()) {
        Prompter::instance().inform(resistance_text::kChannelMismatch.arg(*channel),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    const QString text = m_panel.textOf(kRangeCodeList);
    auto* off = m_panel.control<QRadioButton>(kRangeCodeOffOption);
    // A checked off option is passed as true along with the list text. When rangeCodeB returns no
    // code, the text is reported as bad and nothing is written.
    const auto code = resistance::rangeCodeB(text, off && off->isChecked());
    if (!code) {
        Prompter::instance().inform(resistance_text::kBadRangeText.arg(text),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
        return;
    }
    // The code is fixed before sending, unlike the compensation write, which reads its box.
    // Channel 2 goes to register 0x0201, and the module gets 1000 ms.
    const WriteCommand command = resistance::registerWrite(
        kRangeCodeWriteButton, static_cast<std::uint16_t>(kRegisters + *channel - 1),
        CommandValue::fixed(*code), 1000);
    // The status label is set by runStatusWrite itself, and the callback repeats the same outcome
    // text in the echo box.
    resistance::runStatusWrite(m_panel, command, kRangeCodeStatus, temperature_text::kWriteOk,
                               temperature_text::kWriteFailed, [this](bool accepted) {
                                   m_panel.echo()->setText(accepted
                                                               ? temperature_text::kWriteOk
                                                               : temperature_text::kWriteFailed);
                               });
}
