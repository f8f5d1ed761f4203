/*
 * Turns the steps of a poll tick into changes on one panel, passing each step on to PanelReadings,
 * the panel's Hooks or its widgets. Readings are begun at tickStarts, recorded per block, and
 * taken whole at tickEnds for the polled hook. Field text reaches the boxes through
 * PanelFieldBoxes. blockEnded updates counters, echo text, the status label and the failure reason
 * line.
 */
#include "panels/framework/window/tick_display.h"

#include <QLabel>
#include <utility>

#include "panels/framework/commands/command_outcome.h"
#include "panels/framework/decoding/block_fields.h"
#include "panels/framework/poll/failure_marks.h"
#include "panels/framework/poll/panel_readings.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

namespace {

constexpr int kTickIllegalAddress = 2; // the Modbus exception for registers a module lacks

// The panel's boxes as the fields of one reply see them.
class PanelFieldBoxes : public FieldBoxes {
public:
    // Adapts the panel to FieldBoxes so showBlockFields can read and write boxes by name.
    // `blacken` turns each written box's text black again.
    PanelFieldBoxes(PanelWindow& panel, bool blacken) : m_panel(panel), m_blacken(blacken) {}

    double numberIn(const QString& box) override { return m_panel.numberIn(box); }
    void show(const Field& field, const QString& text) override {
        QWidget* box = m_panel.control(field.box);
        m_panel.setTextOf(box, text);
        if (m_blacken && box) {
            widgets::setTextColour(box, Qt::black);
        }
    }

private:
    PanelWindow& m_panel;
    bool m_blacken;
};

} // namespace

QString readFailureReason(const ReadBlock& block, const ExchangeResult& result) {
    // A request carrying only the awaited byte count lets CommandOutcome phrase the result as for
    // a read with no name.
    ExchangeRequest read;
    read.awaited = block.awaitedBytes();
    QString why = CommandOutcome::of(QString(), read, result).result();
    if (result.verdict == Verdict::Exception && result.exceptionCode == kTickIllegalAddress) {
        why += panel_text::kNotThisModulesRegisters;
    }
    return why;
}

TickDisplay::TickDisplay(PanelWindow& panel, PanelReadings& readings, Hooks hooks)
    : m_panel(panel), m_readings(readings), m_hooks(std::move(hooks)) {}

void TickDisplay::tickStarts() {
    // Readings start before the panel's own beforeTick hook runs.
    m_readings.beginTick();
    m_hooks.beforeTick();
    if (m_panel.definition().clearEchoEachTick && m_panel.echo()) {
        m_panel.echo()->clear();
    }
}

void TickDisplay::blockSkipped(std::size_t index) {
    m_readings.blockSkipped(index);
}

void TickDisplay::blockSending(const ReadBlock& block) {
    if (block.clearEchoBefore && m_panel.echo()) {
        m_panel.echo()->clear();
    }
}

void TickDisplay::showFields(const ReadBlock& block, const QByteArray& data, bool stickyOnly) {
    // Boxes turn black only on a full write of a block that asks for it, not when only sticky
    // fields are shown.
    PanelFieldBoxes boxes(m_panel, block.blackOnSuccess && !stickyOnly);
    showBlockFields(block, data, stickyOnly, boxes);
}

void TickDisplay::blockEnded(const BlockReply& reply, const ExchangeResult& result) {
    const ReadBlock& block = reply.block;
    // The readings record the outcome before any hook or counter sees it. onReply runs last, after
    // the status and reason are shown.
    m_readings.blockDone(static_cast<std::size_t>(reply.index), reply.accepted);
    if (reply.accepted) {
        if (block.onAccepted) {
            block.onAccepted(reply);
        }
        m_panel.bumpCounter(block.successCounter);
    } else {
        markFailedBlock(m_panel, block);
        // A silent block still gets its failure marks and status label, but no echo text, no error
        // count and no reason line.
        if (!block.silent) {
            if (EchoBox* echo = m_panel.echo()) {
                if (block.appendFailText) {
                    echo->append(block.failText);
                } else {
                    echo->setText(block.failText);
                }
            }
            m_panel.bumpCounter(block.failCounter);
        }
    }
    showBlockStatus(m_panel, block, reply.accepted);
    showPollState(block, result);
    if (block.onReply) {
        block.onReply(reply);
    }
}

void TickDisplay::showPollState(const ReadBlock& block, const ExchangeResult& result) {
    auto* counter = m_panel.control<QLabel>(block.failCounter);
    auto* reason = m_panel.control<QLabel>(QStringLiteral("LabErrReason"));
    if (!counter || !reason) {
        return;
    }
    if (result.verdict == Verdict::Accepted) {
        widgets::setTextColour(counter, Qt::black);
        if (!reason->text().isEmpty()) {
            reason->clear(); // even an empty label lays the window out again when cleared
        }
    } else if (!block.silent) {
        widgets::setTextColour(counter, Qt::red);
        reason->setText(readFailureReason(block, result));
    }
}

void TickDisplay::tickEnds() {
    if (m_panel.definition().counters == CounterLayout::B) {
        // Layout B counts ticks, adding the definition's tickCount each tick.
        m_panel.bumpCounter(QStringLiteral("Label16"), m_panel.definition().tickCount);
    }
    m_hooks.afterTick();
    m_hooks.polled(m_readings.take());
}
