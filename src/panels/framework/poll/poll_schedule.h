#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "panels/framework/poll/poll_tick.h"

class Clock;
class Exchange;
class HeldRequests;
class PollTimer;

// When a panel polls: the ticks of the poll timer while every gate is open (the panel is in a
// mode that reads, no command has suspended the poll, the line is there, the panel has not
// stopped), and a tick by hand between them. Suspensions nest, and resuming puts the poll back
// as the gates say, so a command never starts polling in a mode that does not read. A tick by
// hand keeps the timer's ticks out until it has ended: two ticks never run at once. The schedule
// also tells the timer whether a tick ended with a failure on show (a failed block, or a failed
// command the tick served), so that a late tick does not cover it at once.
class PollSchedule : public QObject {
    Q_OBJECT
public:
    using Address = std::function<std::uint8_t()>;

    // `blocks`, `held` and `view` outlive the schedule. `owner` (its parent) owns the tick's
    // exchanges and pauses: dropping its requests ends a tick without calling back. `address`
    // is asked at the start of every tick. `reading` is where the mode's gate starts; nothing
    // polls until a gate is next set (the window sets them when it opens).
    PollSchedule(const std::vector<ReadBlock>& blocks, Exchange* exchange, Clock* clock,
                 HeldRequests* held, TickView& view, Address address, bool reading, QObject* owner);

    int interval() const;
    // 0 stops the ticks until another interval is set.
    void setInterval(int ms);
    bool isPolling() const;
    // A tick of the timer or one by hand is under way.
    bool tickRunning() const;

    void setReading(bool reading);
    void setLineLost(bool lost);
    bool lineLost() const { return m_lineLost; }
    void suspend();
    void resume();
    // For good: no tick starts after it (a running one ends as its owner lets it).
    void stop();
    bool stopped() const { return m_stopped; }

    // One tick now, outside the timer; `done` once it has ended. Nothing, and false, while a
    // tick is under way or once stopped.
    bool runByHand(std::function<void()> done);
    // A command the panel sent has failed: when the running tick served it, that tick ends with
    // a failure on show.
    void noteFailedCommand() { m_commandFailed = true; }

private:
    void apply();
    void runTick(std::function<void()> done);

    PollTick m_tick;
    PollTimer* m_timer;
    Address m_address;
    bool m_reading;
    bool m_lineLost = false;
    int m_suspended = 0;
    bool m_stopped = false;
    bool m_byHand = false;
    bool m_commandFailed = false; // since the running tick started
};
