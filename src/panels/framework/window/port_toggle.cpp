/*
 * Flips a panel's serial line between open and closed, and keeps the toggle's caption and its
 * gated controls in step with what the line really did. toggle takes the direction from the
 * caption. It may first switch the panel into a matching mode and defer the line action. Every
 * path ends in showLineState, which reads back whether the line is open.
 */
#include "panels/framework/window/port_toggle.h"

#include "link/clock.h"
#include "link/link.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/workbench.h"

namespace {

constexpr int kPortSettleMs = 50;

} // namespace

PortToggle::PortToggle(PanelWindow& panel) : QObject(&panel), m_panel(panel) {}

void PortToggle::toggle() {
    const PanelDefinition& definition = m_panel.definition();
    Link* link = m_panel.bench().link;
    // The caption, not the line, picks the direction, so a button showing the close text closes
    // even if the line has since gone down.
    const bool closing = m_panel.textOf(definition.portToggle) == panel_text::kClosePort;
    auto apply = [this, link, closing] {
        if (closing) {
            link->close();
        } else {
            link->ensureOpen();
        }
        showLineState();
    };
    if (definition.portToggleStyle != PortToggleStyle::SwitchModeFirst) {
        apply();
        return;
    }
    // The panel's own debug or read option; a panel without it takes its first mode of the kind.
    const QString wanted = closing ? PanelMode::kDebugOption : PanelMode::kReadOption;
    const PanelMode* chosen = nullptr;
    for (const PanelMode& mode : definition.modes) {
        // Keeps the first mode whose reading flag differs from the direction, but a later mode
        // named `wanted` replaces it. With no mode of that kind, chosen stays null and the mode is
        // left alone.
        if (mode.reading != closing && (!chosen || mode.option == wanted)) {
            chosen = &mode;
        }
    }
    if (chosen) {
        m_panel.selectMode(chosen->option);
    }
    // Whether or not a mode was switched, the line acts only after kPortSettleMs (50 ms).
    m_panel.clock()->after(kPortSettleMs, this, apply);
}

void PortToggle::showLineState() {
    const PanelDefinition& definition = m_panel.definition();
    // The caption follows what the line really did: a port that failed to open stays "打开串口".
    const bool open = m_panel.bench().link->isOpen();
    m_panel.setTextOf(definition.portToggle, open ? panel_text::kClosePort : panel_text::kOpenPort);
    switch (definition.portToggleStyle) {
    case PortToggleStyle::Plain:
        break;
    case PortToggleStyle::GateReading:
        for (const QString& name : QStringList{PanelMode::kReadOption} + definition.portGated) {
            if (QWidget* gated = m_panel.control(name)) {
                gated->setEnabled(open);
            }
        }
        break;
    case PortToggleStyle::SwitchModeFirst:
        for (const PanelMode& mode : definition.modes) {
            if (QWidget* option = m_panel.control(mode.option)) {
                option->setEnabled(open);
            }
        }
        break;
    }
}
