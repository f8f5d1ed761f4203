#pragma once

#include <QObject>
#include <functional>

class Clock;

// The poll timer on the link's clock, one tick at a time: a tick that falls due while the
// previous one is still running waits for it and starts as soon as it ends, so a panel whose
// ticks take longer than the period polls back to back instead of leaving the line idle for the
// rest of a period. After a tick that ended showing a failure the late tick is skipped instead:
// the failure text stays readable until the next regular time. The ticks after a late or
// skipped one keep the regular schedule. Disabling lets a running tick finish and starts no new
// one.
class PollTimer : public QObject {
    Q_OBJECT
public:
    // `showsFailure`: the tick ended with a failure on show.
    using Done = std::function<void(bool showsFailure)>;
    // Runs one tick and calls `done` when it has ended.
    using Tick = std::function<void(Done done)>;

    PollTimer(Clock* clock, Tick tick, QObject* parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // 0 stops the ticks until another interval is set. Restarts the count like a new timer.
    void setInterval(int ms);
    int interval() const { return m_interval; }
    bool tickRunning() const { return m_running; }

private:
    void arm();
    void armIn(qint64 us);
    void disarm();
    void fallDue();
    void tickEnded(bool showsFailure);
    // The first due time after now on the regular schedule.
    void armAtNextRegularTime();

    Clock* m_clock;
    Tick m_tick;
    int m_interval = 0;
    int m_alarm = -1;
    int m_tickId = 0;
    bool m_enabled = false;
    bool m_running = false;
    bool m_late = false; // a tick fell due while one was running
    qint64 m_dueUs = 0;  // when the armed (or the late) tick fell due
};
