#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "panels/framework/decoding/quantity.h"
#include "panels/framework/poll/poll_readings.h"

class PanelWindow;
struct Field;

// Gathers a panel's readings over a poll tick: which blocks ran and were accepted, what the
// automatic check judged, and at the end of the tick the boxes' texts as the window shows them.
// The boxes, their captions and units are worked out once, from the poll blocks and the window.
class PanelReadings : public QObject {
    Q_OBJECT
public:
    explicit PanelReadings(PanelWindow* panel);

    void beginTick();
    void blockDone(std::size_t index, bool accepted);
    // The block's selector left it out of this tick: its boxes are no readings of the tick.
    void blockSkipped(std::size_t index);
    void judge(const QString& box, bool passed);
    // The readings of the tick that has just ended.
    PollReadings take();

private:
    struct Slot {
        QString control;
        QPointer<QWidget> box;
        QString caption;
        QString unit;
        bool unitless = false;
        std::vector<std::size_t> blocks; // the blocks that fill the box
    };
    enum class Outcome { NotReached, Skipped, Accepted, Failed };

    void plan();
    void setOutcome(std::size_t index, Outcome outcome);
    QString unitOf(const Field& field) const;
    void declare(Slot& slot, Quantity quantity, const QString& unit);

    PanelWindow* m_panel;
    QString m_model; // the module's code as the panel was opened for it
    // Readings are timed on the link's clock from the wall time at opening: a series whose
    // times never run backwards, and which a test's hand-driven clock moves.
    QDateTime m_openedAt;
    qint64 m_openedMs = 0;
    std::vector<Slot> m_slots;
    bool m_planned = false;
    std::vector<Outcome> m_outcomes;
    QHash<QString, bool> m_judged;
};
