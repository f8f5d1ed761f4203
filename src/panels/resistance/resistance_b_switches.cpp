/*
 * Describes the two on/off settings, common point and segmenting, as static SwitchSetting records,
 * and builds their frames and reads. Each record fixes the register, the two options and their
 * codes, the button, the status label and its texts. switchRead checks the option whose code
 * matches the reply and sets the status. The write button sends 1 or 0, taken from the options at
 * click time. The records are function-local statics, so the lambdas that keep `&setting` always
 * refer to live objects.
 */
#include "panels/resistance/resistance_b_switches.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/resistance/resistance_b_registers.h"
#include "panels/resistance/resistance_texts.h"

namespace resistance {

namespace {

// Common point uses Opt_gd(0) and Opt_gd(1); segmenting uses Opt_gd(2) and Opt_gd(3).
QString switchOption(int index) {
    return widgets::indexed(QStringLiteral("Opt_gd"), index);
}

// Any code other than the left option's code picks the right option.
const SwitchOption& optionFor(const SwitchSetting& setting, int code) {
    return setting.left.code == code ? setting.left : setting.right;
}

// 1 when the option of code 1 is checked and that of code 0 is not, else 0.
int switchValue(const PanelWindow& panel, const SwitchSetting& setting) {
    // For segmenting, code 1 is the left option Opt_gd(2) and code 0 is the right option
    // Opt_gd(3). Checking Opt_gd(3) therefore writes 0.
    auto* one = panel.control<QRadioButton>(optionFor(setting, 1).name);
    auto* zero = panel.control<QRadioButton>(optionFor(setting, 0).name);
    return one && one->isChecked() && !(zero && zero->isChecked()) ? 1 : 0;
}

void showSwitch(PanelWindow& panel, const SwitchSetting& setting, const BlockReply& r) {
    // A refused reply, or one shorter than five bytes, shows the read-failed text and leaves the
    // options unchanged.
    if (!r.accepted || r.reply.size() < 5) {
        panel.setTextOf(setting.status, setting.readFailed);
        return;
    }
    // The code is byte 4, read unsigned. A code above 1 checks no option but still reports the
    // read as good.
    const int code = static_cast<std::uint8_t>(r.reply.at(4));
    if (code <= 1) {
        panel.control<QRadioButton>(optionFor(setting, code).name)->setChecked(true);
    }
    panel.setTextOf(setting.status, setting.readOk);
}

} // namespace

const SwitchSetting& commonPoint() {
    // Common point: the left option is off at code 0 and the right option is on at code 1.
    static const SwitchSetting setting{0x0089,
                                       QStringLiteral("Frame10"),
                                       resistance_text::kCommonFrame,
                                       {switchOption(0), resistance_text::kCommonOff, 0},
                                       {switchOption(1), resistance_text::kCommonOn, 1},
                                       QStringLiteral("cmd_gd"),
                                       resistance_text::kCommonWrite,
                                       QStringLiteral("Lab_gd"),
                                       resistance_text::kCommonReadOk,
                                       resistance_text::kCommonReadFailed,
                                       resistance_text::kCommonWriteOk,
                                       resistance_text::kCommonWriteFailed};
    return setting;
}

// Segmenting is on at code 0.
const SwitchSetting& segmenting() {
    // The codes are reversed here: the left option is off at code 1 and the right option is on at
    // code 0.
    static const SwitchSetting setting{0x0085,
                                       QStringLiteral("Frame11"),
                                       resistance_text::kSegmentFrame,
                                       {switchOption(2), resistance_text::kSegmentOff, 1},
                                       {switchOption(3), resistance_text::kSegmentOn, 0},
                                       QStringLiteral("Command19"),
                                       resistance_text::kSegmentWrite,
                                       QStringLiteral("Label17"),
                                       resistance_text::kSegmentReadOk,
                                       resistance_text::kSegmentReadFailed,
                                       resistance_text::kSegmentWriteOk,
                                       resistance_text::kSegmentWriteFailed};
    return setting;
}

ReadBlock switchRead(PanelWindow& panel, const SwitchSetting& setting) {
    ReadBlock b = quietRead(setting.reg);
    // The frame and the status label are shown as states; the status is captioned with the frame
    // title plus "状态".
    b.shows = {{setting.frame, Quantity::State},
               {setting.status, Quantity::State, setting.title + QStringLiteral("状态")}};
    PanelWindow* p = &panel;
    b.onReply = [p, &setting](const BlockReply& r) { showSwitch(*p, setting, r); };
    return b;
}

QGroupBox* switchFrame(PanelWindow& panel, const SwitchSetting& setting) {
    QGroupBox* frame = widgets::frame(&panel, setting.frame, setting.title);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(widgets::option(frame, setting.left.name, setting.left.caption), 0, 0);
    grid->addWidget(widgets::option(frame, setting.right.name, setting.right.caption), 0, 1);
    QPushButton* write = widgets::button(frame, setting.button, setting.buttonCaption);
    grid->addWidget(write, 1, 0);
    grid->addWidget(widgets::label(frame, setting.status, QString()), 1, 1);
    PanelWindow* p = &panel;
    // The value is taken from the options when clicked, not when the frame is built. The write
    // waits 1000 ms.
    QObject::connect(write, &QPushButton::clicked, &panel, [p, &setting] {
        runStatusWrite(
            *p,
            registerWrite(setting.button, setting.reg,
                          CommandValue::fixed(static_cast<std::uint16_t>(switchValue(*p, setting))),
                          1000),
            setting.status, setting.writeOk, setting.writeFailed);
    });
    return frame;
}

} // namespace resistance
