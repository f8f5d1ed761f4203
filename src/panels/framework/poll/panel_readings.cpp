/*
 * Collects what a panel shows after a poll tick into a PollReadings record: one slot per control
 * its definition names, with caption, unit and kind, in the order the window creates its widgets.
 * `plan` builds the slots once, on the first `take` or `measuredUnits`. Each tick `beginTick`
 * resets the block outcomes and judgments, the poll reports each block through `blockDone` or
 * `blockSkipped`, and `take` turns the visible slots of blocks that ran into readings. Captions
 * are read from their labels at `take`, so a label the window rewrites is followed.
 */
#include "panels/framework/poll/panel_readings.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "link/clock.h"
#include "panels/framework/poll/box_caption.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/app_state.h"
#include "workbench/printable_text.h"
#include "workbench/workbench.h"

namespace {

const QString kLineStateCaption = QStringLiteral("通讯状态");

} // namespace

PanelReadings::PanelReadings(PanelWindow* panel)
    : QObject(panel), m_panel(panel), m_model(printableText(panel->bench().state->CurrentModel)),
      m_openedAt(QDateTime::currentDateTime()), m_openedMs(panel->clock()->nowMs()) {}

void PanelReadings::beginTick() {
    // One outcome per declared block, all NotReached until the poll reports on them.
    m_outcomes.assign(m_panel->definition().blocks.size(), Outcome::NotReached);
    m_judged.clear();
}

void PanelReadings::setOutcome(std::size_t index, Outcome outcome) {
    // An index beyond the declared blocks grows the list rather than being dropped.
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
    // Only a FromRange field scaled by a single range box takes its unit from the window; with no
    // range box, or a second one, the quantity's own unit is used.
    if (field.quantity != Quantity::FromRange || field.range.isEmpty() ||
        !field.secondRange.isEmpty()) {
        return quantity::unitOf(field.quantity);
    }
    // A value scaled by one range box is in the unit written beside that box.
    return box_caption::labelAfter(m_panel->control(field.range));
}

void PanelReadings::declare(Slot& slot, Quantity quantity, const QString& unit) {
    // The first non-empty unit declared for a slot wins; once any quantity marks it unitless it
    // stays so.
    if (slot.unit.isEmpty()) {
        slot.unit = unit;
    }
    slot.unitless = slot.unitless || quantity::isUnitless(quantity);
}

PanelReadings::Slot* PanelReadings::slotFor(const QString& control, ReadingKind kind) {
    QWidget* box = m_panel->control(control);
    // No slot is made when the panel has no such control.
    if (!box) {
        return nullptr;
    }
    for (Slot& slot : m_slots) {
        if (slot.control == control) {
            // What a block fills is what the poll shows, though the decoding may read it too.
            if (slot.kind == ReadingKind::Input || kind == ReadingKind::Status) {
                slot.kind = kind;
            }
            return &slot;
        }
    }
    Slot slot;
    slot.control = control;
    slot.box = box;
    slot.kind = kind;
    slot.label = box_caption::captionLabel(box);
    // A frame of options has no label beside it, so its title serves as the caption.
    if (auto* frame = qobject_cast<QGroupBox*>(box)) {
        slot.caption = box_caption::bare(frame->title()); // a frame of options
    }
    m_slots.push_back(std::move(slot));
    return &m_slots.back();
}

void PanelReadings::plan() {
    m_planned = true;
    const PanelDefinition& definition = m_panel->definition();
    auto shown = [](Quantity quantity) {
        return quantity::isState(quantity) ? ReadingKind::Status : ReadingKind::Measurement;
    };
    auto addInput = [this](const QString& box) {
        // An input keeps any unit already declared; otherwise its unit is the label after it, and
        // without one it counts as unitless.
        if (Slot* slot = slotFor(box, ReadingKind::Input); slot && slot->unit.isEmpty()) {
            slot->unit = box_caption::labelAfter(slot->box);
            slot->unitless = slot->unit.isEmpty(); // a coefficient, a range the window leaves bare
        }
    };
    // A block's `shows`, or the panel's for `block` none.
    auto addShown = [this, &shown](const ShownBox& box, std::optional<std::size_t> block) {
        Slot* slot = slotFor(box.box, shown(box.quantity));
        if (!slot) {
            return;
        }
        if (block) {
            slot->blocks.push_back(*block);
        }
        declare(*slot, box.quantity, quantity::unitOf(box.quantity));
        // A caption the definition gives replaces the label found beside the box.
        if (!box.caption.isEmpty()) {
            slot->label = nullptr;
            slot->caption = box.caption;
        }
    };
    for (std::size_t b = 0; b < definition.blocks.size(); ++b) {
        const ReadBlock& block = definition.blocks[b];
        for (const Field& field : block.fields) {
            if (Slot* slot = slotFor(field.box, shown(field.quantity))) {
                slot->blocks.push_back(b);
                const QString unit = unitOf(field);
                // Scaled by a range the window gives no unit for: the module's input unit.
                const bool inputUnits = field.quantity == Quantity::FromRange &&
                                        !field.range.isEmpty() && unit.isEmpty();
                declare(*slot, inputUnits ? Quantity::InputUnits : field.quantity, unit);
            }
            addInput(field.range);
            addInput(field.secondRange);
        }
        for (const ShownBox& box : block.shows) {
            addShown(box, b);
        }
        // Only a block that names a status label gets a status slot.
        if (Slot* slot = slotFor(block.statusLabel, ReadingKind::Status)) {
            slot->blocks.push_back(b);
            declare(*slot, Quantity::State, {});
            slot->label = nullptr; // the label says it all: "通讯正常!"
            slot->caption = kLineStateCaption;
        }
        for (const QString& box : block.inputs) {
            addInput(box);
        }
    }
    for (const ShownBox& box : definition.shows) {
        addShown(box, std::nullopt);
    }
    addInput(definition.voltageRangeBox);
    addInput(definition.currentRangeBox);
    // The order of the window: boxes are created as they are laid out.
    const QList<QWidget*> children = m_panel->findChildren<QWidget*>();
    // Boxes not among the panel's children sort last; the stable sort keeps plan order among equal
    // positions.
    auto position = [&children](const Slot& slot) {
        const qsizetype at = children.indexOf(slot.box.data());
        return at < 0 ? children.size() : at;
    };
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [&](const Slot& a, const Slot& b) { return position(a) < position(b); });
}

std::optional<FieldReading> PanelReadings::reading(const Slot& slot) const {
    if (!slot.box || !slot.box->isVisibleTo(m_panel)) {
        return std::nullopt; // the window hides it from this model, or has not shown it yet
    }
    // An input, or what the panel keeps outside its blocks, stands whatever the blocks did.
    bool ran = slot.blocks.empty();
    bool accepted = ran;
    for (std::size_t b : slot.blocks) {
        const Outcome outcome = b < m_outcomes.size() ? m_outcomes[b] : Outcome::NotReached;
        ran = ran || outcome != Outcome::Skipped;
        accepted = accepted || outcome == Outcome::Accepted;
    }
    if (!ran) {
        return std::nullopt; // a block its selector left out of this tick
    }
    FieldReading field;
    field.kind = slot.kind;
    // The label's current text is used; the planned caption only when that is missing or empty.
    field.caption = slot.label ? box_caption::bare(slot.label->text()) : QString();
    if (field.caption.isEmpty()) {
        field.caption = slot.caption;
    }
    field.unit = slot.unit;
    field.unitless = slot.unitless;
    field.control = slot.control;
    field.text = printableText(widgets::shownText(slot.box));
    field.accepted = accepted;
    // `passed` is set only for boxes judged during this tick, since `beginTick` clears the
    // judgments.
    if (const auto it = m_judged.constFind(slot.control); it != m_judged.constEnd()) {
        field.passed = *it;
    }
    return field;
}

PollReadings PanelReadings::take() {
    if (!m_planned) {
        plan();
    }
    PollReadings readings;
    readings.time = m_openedAt.addMSecs(m_panel->clock()->nowMs() - m_openedMs);
    readings.address = m_panel->address();
    readings.model = m_model;
    readings.panelName = m_panel->definition().name;
    readings.panelTitle = m_panel->definition().title;
    for (const Slot& slot : m_slots) {
        if (auto field = reading(slot)) {
            readings.fields.push_back(std::move(*field));
        }
    }
    return readings;
}

std::vector<std::pair<QWidget*, QString>> PanelReadings::measuredUnits() {
    if (!m_planned) {
        plan();
    }
    std::vector<std::pair<QWidget*, QString>> units;
    for (const Slot& slot : m_slots) {
        // Only measurement slots with a unit are listed, hidden ones included, since visibility is
        // not checked here.
        if (slot.kind == ReadingKind::Measurement && slot.box && !slot.unit.isEmpty()) {
            units.emplace_back(slot.box, slot.unit);
        }
    }
    return units;
}
