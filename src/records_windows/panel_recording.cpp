/*
 * Ties one PanelWindow's session to a run in a RecordWriter. The constructor opens the run with
 * the header from panelRunHeader and connects the panel's poll, check and command signals. Polls
 * become snapshots through snapshotOf, verdicts become check records, and commands go through
 * commandRecordOf. The destructor writes any readings still pending and closes the run. The writer
 * is held through a QPointer, so every handler, and the destructor, does nothing once it is gone.
 */
#include "records_windows/panel_recording.h"

#include "panels/framework/check/check_verdict.h"
#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/poll/box_caption.h"
#include "panels/framework/poll/poll_readings.h"
#include "panels/framework/window/panel_window.h"
#include "panels/readings/readings_bar.h"
#include "panels/readings/test_report.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

using namespace records;

RunHeader panelRunHeader(const PanelWindow& panel, const RunContext& context) {
    RunHeader h;
    h.bench = context.bench;
    h.programVersion = context.programVersion;
    h.operatorName = context.operatorName;
    h.serial = context.serial;
    h.address = panel.address();
    h.model = panel.bench().state->CurrentModel;
    h.bank = panel.bench().state->UpperBank ? QStringLiteral("0x00F0") : QStringLiteral("0x0050");
    h.panel = panel.definition().title;
    // The range boxes the panel opens with; each snapshot carries the inputs in force at its tick.
    QStringList boxes{panel.definition().voltageRangeBox, panel.definition().currentRangeBox};
    for (const ReadBlock& block : panel.definition().blocks) {
        for (const Field& field : block.fields) {
            boxes << field.range << field.secondRange;
        }
    }
    boxes.removeAll(QString());
    boxes.removeDuplicates();
    QStringList ranges;
    for (const QString& box : std::as_const(boxes)) {
        ranges << box + u'=' + panel.textOf(box);
    }
    h.ranges = ranges.join(QStringLiteral("; "));
    return h;
}

SnapshotRecord snapshotOf(const PollReadings& readings) {
    SnapshotRecord s;
    s.time = readings.time;
    for (const FieldReading& f : readings.fields) {
        ReadingRecord r;
        r.control = f.control;
        r.kind = kindName(f.kind);
        r.caption = f.caption;
        r.unit = f.unit;
        r.text = f.text;
        r.number = f.value();
        r.accepted = f.accepted;
        r.passed = f.passed;
        s.readings.push_back(std::move(r));
    }
    return s;
}

CommandRecord commandRecordOf(const CommandOutcome& outcome) {
    CommandRecord c;
    c.time = outcome.time;
    c.caption = outcome.caption;
    c.request = outcome.request;
    c.reply = outcome.reply;
    c.outcome = outcome.result();
    c.succeeded = outcome.succeeded();
    return c;
}

PanelRecording::PanelRecording(PanelWindow* panel, RecordWriter* writer, const RunContext& context)
    : QObject(panel), m_panel(panel), m_writer(writer) {
    // The header is taken now, so its range texts are those at the time the panel opens.
    m_run = writer->openRun(panelRunHeader(*panel, context));
    if (auto* bar = qobject_cast<ReadingsBar*>(panel->bar())) {
        bar->setRunInfo(context.serial, context.bench);
    }
    connect(panel, &PanelWindow::polled, this, &PanelRecording::onPolled);
    connect(panel, &PanelWindow::checked, this, &PanelRecording::onChecked);
    connect(panel, &PanelWindow::commandDone, this, &PanelRecording::onCommand);
}

PanelRecording::~PanelRecording() {
    if (!m_writer) {
        return;
    }
    // Pending readings held back by the spacing are written before closing, so the session's last
    // readings are kept.
    if (m_unsaved) {
        m_writer->appendSnapshot(m_run, snapshotOf(*m_unsaved));
    }
    m_writer->closeRun(m_run);
}

void PanelRecording::onPolled(const PollReadings& readings) {
    if (!m_writer) {
        return;
    }
    // Readings back to what was last stored make any pending newer ones moot.
    if (sameAsKept(readings)) {
        m_unsaved.reset();
        return;
    }
    // The first poll is always stored; after that, a change is stored only 10 s or more after the
    // last store. Stored at 0 s, a change at 4 s waits as pending, and a change at 11 s is stored.
    // Each newer change replaces the pending one.
    const bool due =
        !m_storedAt.isValid() || m_storedAt.msecsTo(readings.time) >= kSnapshotSpacingMs;
    if (!due) {
        m_unsaved = readings;
        return;
    }
    m_writer->appendSnapshot(m_run, snapshotOf(readings));
    m_kept.clear();
    for (const FieldReading& f : readings.fields) {
        m_kept.push_back({f.control, f.text, f.accepted});
    }
    m_storedAt = readings.time;
    m_unsaved.reset();
}

bool PanelRecording::sameAsKept(const PollReadings& readings) const {
    // Only control, text and accepted are compared, in field order; a changed number or passed
    // flag alone is not a change.
    if (readings.fields.size() != m_kept.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
        const FieldReading& f = readings.fields[i];
        const KeptText& k = m_kept[i];
        if (f.accepted != k.accepted || f.text != k.text || f.control != k.control) {
            return false;
        }
    }
    return true;
}

void PanelRecording::onChecked(const CheckVerdict& verdict) {
    // The key is made the same way as in VerdictTally. Repeating the same verdict at a box and
    // point writes nothing, while a change writes a new check.
    const QString key = verdict.box + u'\n' + verdict.point;
    const auto known = m_verdicts.constFind(key);
    if (!m_writer || (known != m_verdicts.constEnd() && *known == verdict.passed)) {
        return;
    }
    m_verdicts.insert(key, verdict.passed);
    CheckRecord c;
    c.control = verdict.box;
    c.caption = box_caption::captionOf(m_panel->control(verdict.box));
    c.point = verdict.point;
    c.expected = verdict.expected;
    c.tolerance = verdict.deviation;
    c.shown = verdict.shown;
    c.passed = verdict.passed;
    m_writer->appendCheck(m_run, std::move(c));
}

void PanelRecording::onCommand(const CommandOutcome& outcome) {
    if (m_writer) {
        m_writer->appendCommand(m_run, commandRecordOf(outcome));
    }
}
