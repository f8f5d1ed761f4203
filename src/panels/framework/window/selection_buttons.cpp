/*
 * Ties a set of exclusive, checkable buttons to one command box found by name. A click writes the
 * button's value into the box. Once attach has found the box, each edit of its text presses the
 * matching button or releases them all.
 */
#include "panels/framework/window/selection_buttons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include "panels/framework/window/panel_window.h"
#include "workbench/status_line.h"

namespace {

const QString kChosen = QStringLiteral("已选 %1：命令框 %2 现为“%3”，单路命令发往它");

} // namespace

SelectionButtons::SelectionButtons(PanelWindow* panel, QString target)
    : QObject(panel), m_panel(panel), m_target(std::move(target)), m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
}

void SelectionButtons::add(QAbstractButton* button, const QString& value) {
    button->setCheckable(true);
    m_group->addButton(button);
    m_values.emplace_back(button, value);
    connect(button, &QAbstractButton::clicked, this,
            [this, button, value] { choose(button, value); });
}

void SelectionButtons::attach() {
    if (m_attached) {
        return;
    }
    // m_attached is set only when the box exists, so a call made before the panel built it can be
    // repeated. The closing follow matches the buttons to the text the box already holds.
    if (auto* box = m_panel->control<QLineEdit>(m_target)) {
        m_attached = true;
        connect(box, &QLineEdit::textChanged, this, &SelectionButtons::follow);
        follow(box->text());
    }
}

void SelectionButtons::choose(QAbstractButton* button, const QString& value) {
    m_panel->setTextOf(m_target, value);
    button->setChecked(true);
    m_panel->statusLine()->say(kChosen.arg(button->text(), m_target, value));
}

void SelectionButtons::follow(const QString& text) {
    QAbstractButton* match = nullptr;
    for (const auto& [button, value] : m_values) {
        // The comparison is trimmed and case-blind, so a typed " ua " presses the button for Ua.
        // With duplicate values, the first button added wins.
        if (value.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            match = button;
            break;
        }
    }
    if (match) {
        match->setChecked(true);
        return;
    }
    // An exclusive group keeps one button down; a value no button gives releases them all.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons()) {
        button->setChecked(false);
    }
    m_group->setExclusive(true);
}
