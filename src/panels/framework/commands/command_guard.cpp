/*
 * Disables the command controls on the first Hold and re-enables them when the last Hold goes,
 * counting holds; setEnabled defers enabling until then.
 */
#include "panels/framework/commands/command_guard.h"

#include <algorithm>

namespace {

// The control's own setting, whatever its parents say.
bool enabledItself(const QWidget* control) {
    // WA_ForceDisabled comes only from the widget's own setEnabled(false); a control greyed by its
    // parent is still taken.
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

CommandGuard::CommandGuard(Controls controls, QObject* parent)
    : QObject(parent), m_controls(std::move(controls)) {}

CommandGuard::Hold CommandGuard::hold() {
    if (m_holds++ == 0) {
        for (QWidget* control : m_controls()) {
            if (control && enabledItself(control)) {
                control->setEnabled(false);
                m_disabled.emplace_back(control);
            }
        }
    }
    // Owns nothing: its deleter is the release, run when the last copy goes.
    return Hold(nullptr, [guard = QPointer<CommandGuard>(this)](void*) {
        if (guard) {
            guard->release();
        }
    });
}

void CommandGuard::release() {
    if (--m_holds > 0) {
        return;
    }
    const std::vector<QPointer<QWidget>> disabled = std::move(m_disabled);
    m_disabled.clear();
    for (const QPointer<QWidget>& control : disabled) {
        if (control) {
            control->setEnabled(true);
        }
    }
}

void CommandGuard::setEnabled(QWidget* control, bool enabled) {
    if (!control) {
        return;
    }
    if (!busy()) {
        control->setEnabled(enabled);
        return;
    }
    control->setEnabled(false);
    std::erase_if(m_disabled, [control](const QPointer<QWidget>& c) { return c == control; });
    if (enabled) {
        m_disabled.emplace_back(control);
    }
}
