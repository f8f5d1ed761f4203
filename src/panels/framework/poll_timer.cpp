#include "panels/framework/poll_timer.h"

#include <QPointer>

#include "link/clock.h"

PollTimer::PollTimer(Clock* clock, Tick tick, QObject* parent)
    : QObject(parent), m_clock(clock), m_tick(std::move(tick)) {}

void PollTimer::setEnabled(bool enabled) {
    // Enabling a running timer does not restart its count.
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    disarm();
    if (enabled) {
        arm();
    }
}

void PollTimer::setInterval(int ms) {
    m_interval = ms;
    disarm();
    if (m_enabled) {
        arm();
    }
}

void PollTimer::arm() {
    if (m_interval <= 0) {
        return;
    }
    m_alarm = m_clock->after(m_interval, this, [this] {
        m_alarm = -1;
        if (m_running) {
            // Not re-armed while the tick runs: at the shortest periods the timer would otherwise
            // wake the workstation every millisecond for nothing.
            m_overdue = true;
            return;
        }
        arm();
        fallDue();
    });
}

void PollTimer::disarm() {
    m_overdue = false;
    if (m_alarm >= 0) {
        m_clock->cancel(m_alarm);
        m_alarm = -1;
    }
}

void PollTimer::fallDue() {
    m_running = true;
    m_overdue = false;
    const int id = ++m_tickId;
    QPointer<PollTimer> self(this);
    m_tick([self, id] {
        if (!self || id != self->m_tickId) {
            return;
        }
        self->m_running = false;
        if (self->m_overdue && self->m_enabled && self->m_interval > 0) {
            self->arm();
            self->fallDue();
        }
    });
}
