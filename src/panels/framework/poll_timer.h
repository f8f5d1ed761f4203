#pragma once

#include <QObject>
#include <functional>

class Clock;

// The poll timer on the link's clock, one tick at a time: a tick that falls due while the
// previous one is still running is skipped, so the next one starts at its regular time and what
// the last tick showed (a failure text, say) stays readable until then. Disabling lets a
// running tick finish and starts no new one.
class PollTimer : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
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
    void resumeSchedule();

    Clock* m_clock;
    Tick m_tick;
    int m_interval = 0;
    int m_alarm = -1;
    int m_tickId = 0;
    bool m_enabled = false;
    bool m_running = false;
    bool m_skipped = false; // a tick fell due while one was running
    qint64 m_dueUs = 0;     // when the armed (or last skipped) tick falls due
};
