/*
 * Owns one button that writes the range-switch value and keeps the range box in step with the
 * module. run builds the frame first, so a refused value stops everything before the note appears.
 * It then sends the frame, and only an accepted echo updates m_small and the box, deriving the box
 * from the rated range.
 */
#include "panels/kits/range_switch.h"

#include <QPushButton>

#include "panels/framework/commands/command_runner.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

namespace {

// The small range is one fifth of the rated range.
constexpr double kSmallRangeDivisor = 5;
// The switch's echo is eight bytes long and must arrive exactly so.
constexpr int kRangeSwitchEchoLength = 8;

} // namespace

RangeSwitch::RangeSwitch(PanelWindow& panel, QWidget* parent, RangeSwitchDesign design)
    : QObject(&panel), m_panel(panel), m_design(std::move(design)) {
    m_button = widgets::button(parent, m_design.button, m_design.caption);
    connect(m_button, &QPushButton::clicked, this, &RangeSwitch::run);
}

void RangeSwitch::run() {
    WriteCommand c;
    c.layout = FrameLayout::WriteRegister;
    c.reg = m_design.reg;
    c.values = {CommandValue::byte(m_design.valueBox, command_text::kRangeSwitchValue, 0, 1)};
    c.awaited = kRangeSwitchEchoLength;
    c.timeoutMs = m_design.timeoutMs;
    c.test = LengthTest::Exactly;
    c.dump = {
        kRangeSwitchEchoLength, ByteSpacing::After, DumpPlacement::Append, CountMode::Set, {}};
    c.pausePoll = true;
    const auto frame = commands::buildFrame(m_panel, c);
    // A value box that fails the 0..1 check sends nothing and shows no note.
    if (!frame) {
        return;
    }
    Prompter::instance().inform(command_text::kRangeSwitchNote, command_text::kRangeSwitchTitle);
    // In the function-6 frame, byte 5 is the low byte of the written value, so 1 means the small
    // range.
    const bool toSmall = static_cast<std::uint8_t>(frame->at(5)) == 1;
    const double shown = m_panel.numberIn(m_design.rangeBox);
    // This recovers the rated range from the box. For example, if the box shows 2 on the small
    // range, rated is 10; switching to rated then shows 10, and switching to small shows 2 again.
    const double rated = m_small ? shown * kSmallRangeDivisor : shown;
    // toSmall and rated are captured before sending, so edits to the box during the exchange do
    // not change the result.
    commands::send(m_panel, c, *frame, [this, toSmall, rated](const ExchangeResult& result) {
        if (result.verdict != Verdict::Accepted) {
            return;
        }
        m_small = toSmall;
        m_panel.setTextOf(m_design.rangeBox,
                          numfmt::general(toSmall ? rated / kSmallRangeDivisor : rated));
    });
}
