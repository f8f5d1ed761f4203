#include "panels/framework/poll/panel_readings.h"

#include <QWidget>
#include <algorithm>

#include "link/clock.h"
#include "panels/framework/poll/box_caption.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

PanelReadings::PanelReadings(PanelWindow* panel)
    : QObject(panel), m_panel(panel), m_model(panel->bench().state->CurrentModel),
      m_openedAt(QDateTime::currentDateTime()), m_openedMs(panel->clock()->nowMs()) {}

void PanelReadings::beginTick() {
    m_outcomes.assign(m_panel->definition().blocks.size(), Outcome::NotReached);
    m_judged.clear();
}

void PanelReadings::setOutcome(std::size_t index, Outcome outcome) {
    if (index >= m_outcomes.size()) {
        m_outcomes.resize(index + 1, Outcome::NotReached);
    }
    m_outcomes[index] = outcome;
}

void PanelReadings::blockDone(std::size_t index, bool accepted) {
    setOutcome(index, accepted ? Outcome::Accepted : Outcome::Failed);
}

void PanelReadings::blockSkipped(std::size_t index) {
    setOutcome(index, Outcome::Skipped);
}

void PanelReadings::judge(const QString& box, bool passed) {
    m_judged.insert(box, passed);
}

QString PanelReadings::unitOf(const Field& field) const {
    if (field.quantity != Quantity::FromRange || field.range.isEmpty() ||
        !field.secondRange.isEmpty()) {
        return quantity::unitOf(field.quantity);
    }
    // A value scaled by one range box is in the unit written beside that box.
    return box_caption::labelAfter(m_panel->control(field.range));
}

void PanelReadings::declare(Slot& slot, Quantity quantity, const QString& unit) {
    if (slot.unit.isEmpty()) {
        slot.unit = unit;
    }
    slot.unitless = slot.unitless || quantity::isUnitless(quantity);
}

void PanelReadings::plan() {
    m_planned = true;
    const std::vector<ReadBlock>& blocks = m_panel->definition().blocks;
    auto slotFor = [this](const QString& control) -> Slot* {
        if (!m_panel->control(control)) {
            return nullptr;
        }
        for (Slot& slot : m_slots) {
            if (slot.control == control) {
                return &slot;
            }
        }
        QWidget* box = m_panel->control(control);
        m_slots.push_back({control, box, box_caption::captionOf(box), {}, false, {}});
        return &m_slots.back();
    };
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const Field& field : blocks[b].fields) {
            if (Slot* slot = slotFor(field.box)) {
                slot->blocks.push_back(b);
                declare(*slot, field.quantity, unitOf(field));
            }
        }
        for (const QString& box : blocks[b].shows) {
            if (Slot* slot = slotFor(box)) {
                slot->blocks.push_back(b);
                declare(*slot, blocks[b].showsQuantity, quantity::unitOf(blocks[b].showsQuantity));
            }
        }
    }
    // The order of the window: boxes are created as they are laid out.
    const QList<QWidget*> children = m_panel->findChildren<QWidget*>();
    auto position = [&children](const Slot& slot) {
        const qsizetype at = children.indexOf(slot.box.data());
        return at < 0 ? children.size() : at;
    };
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [&](const Slot& a, const Slot& b) { return position(a) < position(b); });
}

PollReadings PanelReadings::take() {
    if (!m_planned) {
        plan();
    }
    PollReadings readings;
    readings.time = m_openedAt.addMSecs(m_panel->clock()->nowMs() - m_openedMs);
    readings.address = m_panel->address();
    readings.model = m_model;
    readings.panelTitle = m_panel->definition().title;
    for (const Slot& slot : m_slots) {
        bool ran = false;
        bool accepted = false;
        for (std::size_t b : slot.blocks) {
            const Outcome outcome = b < m_outcomes.size() ? m_outcomes[b] : Outcome::NotReached;
            ran = ran || outcome != Outcome::Skipped;
            accepted = accepted || outcome == Outcome::Accepted;
        }
        if (!ran) {
            continue; // a block its selector left out of this tick
        }
        FieldReading field;
        field.caption = slot.caption;
        field.unit = slot.unit;
        field.unitless = slot.unitless;
        field.control = slot.control;
        field.text = widgets::shownText(slot.box);
        field.accepted = accepted;
        if (const auto it = m_judged.constFind(slot.control); it != m_judged.constEnd()) {
            field.passed = *it;
        }
        readings.fields.push_back(std::move(field));
    }
    return readings;
}
