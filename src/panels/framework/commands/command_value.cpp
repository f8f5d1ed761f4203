/*
 * Turns a CommandValue into the 16-bit number a frame carries. Fixed, guard and pattern sources
 * answer directly; box sources read the panel's box and show the refusal themselves.
 */
#include "panels/framework/commands/command_value.h"

#include "link/guard_pattern.h"
#include "panels/framework/commands/calibration_guard.h"
#include "panels/framework/commands/command_texts.h"
#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/prompter.h"

// A channel value is named with kChannel in its refusal message.
CommandValue CommandValue::channel(const QString& box, qint64 min, qint64 max) {
    return {Source::Box, 0, box, command_text::kChannel, min, max};
}

std::optional<std::uint16_t> resolveValue(const PanelWindow& panel, const CommandValue& v) {
    switch (v.source) {
    case CommandValue::Source::Fixed:
        return v.value;
    case CommandValue::Source::GuardFirst:
        return calibrationGuard().first;
    case CommandValue::Source::GuardSecond:
        return calibrationGuard().second;
    case CommandValue::Source::Pattern:
        return kGuardPattern.at(v.value);
    case CommandValue::Source::Box:
        break;
    }
    const QString text = panel.textOf(v.box);
    // The alias is tried first, with both bounds equal to it, so exactly that number maps to
    // aliasValue even outside [min, max]: 62580 gives 0xFF00.
    if (v.aliasTyped && numfmt::parseInteger(text, *v.aliasTyped, *v.aliasTyped)) {
        return v.aliasValue;
    }
    if (const auto typed = numfmt::parseInteger(text, v.min, v.max)) {
        return static_cast<std::uint16_t>(*typed);
    }
    // The answer to a panel's own refusal question is ignored; both branches refuse.
    if (!v.refusal.isEmpty()) {
        Prompter::instance().question(v.refusal, v.refusalTitle, Prompter::Buttons::OkCancel,
                                      Prompter::Icon::Warning);
    } else {
        Prompter::instance().inform(command_text::kOutOfBounds.arg(v.what).arg(v.min).arg(v.max),
                                    panel_text::kInputTitle, Prompter::Icon::Warning);
    }
    return std::nullopt;
}
