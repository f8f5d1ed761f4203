/*
 * Decides when a panel's poll tick runs around one PollTick: the PollTimer fires ticks while
 * apply() finds every gate open, and runByHand runs one outside the timer. Each setter changes one
 * gate and then calls apply(), so the timer's enabled state follows the latest gates. Both paths
 * go through runTick, which clears the failed-command flag and asks the address function afresh.
 */
#include "panels/framework/poll/poll_schedule.h"

#include <algorithm>
#include <utility>

#include "panels/framework/poll/poll_timer.h"

PollSchedule::PollSchedule(const std::vector<ReadBlock>& blocks, Exchange* exchange, Clock* clock,
                           HeldRequests* held, TickView& view, Address address, bool reading,
                           QObject* owner)
    : QObject(owner), m_tick(blocks, exchange, clock, held, view, owner),
      m_address(std::move(address)), m_reading(reading) {
    m_timer = new PollTimer(
        clock,
        [this](PollTimer::Done done) {
            // The tick shows a failure when any block failed or a command noted during the tick
            // failed; the timer uses this to decide whether a late tick runs at once.
            runTick(
                [this, done = std::move(done)] { done(m_commandFailed || m_tick.blockFailed()); });
        },
        this);
}

int PollSchedule::interval() const {
    return m_timer->interval();
}

void PollSchedule::setInterval(int ms) {
    m_timer->setInterval(ms);
}

bool PollSchedule::isPolling() const {
    return m_timer->isEnabled();
}

bool PollSchedule::tickRunning() const {
    return m_timer->tickRunning() || m_byHand;
}

void PollSchedule::setReading(bool reading) {
    m_reading = reading;
    apply();
}

void PollSchedule::setLineLost(bool lost) {
    m_lineLost = lost;
    apply();
}

void PollSchedule::suspend() {
    ++m_suspended;
    apply();
}

void PollSchedule::resume() {
    // Clamped at zero so an extra resume leaves no negative count, which would make the next
    // suspend fail to hold the poll.
    m_suspended = std::max(0, m_suspended - 1);
    apply();
}

void PollSchedule::stop() {
    m_stopped = true;
    apply();
}

bool PollSchedule::runByHand(std::function<void()> done) {
    if (tickRunning() || m_stopped) {
        return false;
    }
    // Set before apply() so the timer stays disabled while this tick runs, and cleared before done
    // so the gates are reopened first.
    m_byHand = true;
    apply();
    runTick([this, done = std::move(done)] {
        m_byHand = false;
        apply();
        done();
    });
    return true;
}

void PollSchedule::apply() {
    m_timer->setEnabled(!m_stopped && m_suspended == 0 && m_reading && !m_lineLost && !m_byHand);
}

void PollSchedule::runTick(std::function<void()> done) {
    m_commandFailed = false;
    m_tick.run(m_address(), std::move(done));
}
