#pragma once

#include <QObject>
#include <functional>

class Clock;

// The poll timer on the link's clock, one tick at a time: a tick that falls due while the
// previous one is still running starts as soon as that one ends, so a period shorter than the
// line needs polls as fast as the line allows, never faster and never with a pile of ticks
// behind it. Disabling lets a running tick finish and starts no new one.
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
    void disarm();
    void fallDue();

    Clock* m_clock;
    Tick m_tick;
    int m_interval = 0;
    int m_alarm = -1;
    int m_tickId = 0;
    bool m_enabled = false;
    bool m_running = false;
    bool m_overdue = false; // a tick fell due while one was running
};
