#include "panels/framework/poll/poll_timer.h"

#include <QPointer>

#include "link/clock.h"

namespace {

constexpr qint64 kUsPerMs = 1000;

} // namespace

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
    armIn(m_interval * kUsPerMs);
}

void PollTimer::armIn(qint64 us) {
    m_dueUs = m_clock->nowUs() + us;
    m_alarm = m_clock->afterUs(us, this, [this] {
        m_alarm = -1;
        if (m_running) {
            // The timer rests until the running tick ends rather than waking the workstation
            // every period (every millisecond at the shortest) for nothing.
            m_late = true;
            return;
        }
        arm();
        fallDue();
    });
}

void PollTimer::disarm() {
    m_late = false;
    if (m_alarm >= 0) {
        m_clock->cancel(m_alarm);
        m_alarm = -1;
    }
}

void PollTimer::fallDue() {
    if (m_running) {
        return;
    }
    m_running = true;
    const int id = ++m_tickId;
    QPointer<PollTimer> self(this);
    m_tick([self, id](bool showsFailure) {
        if (self && id == self->m_tickId) {
            self->tickEnded(showsFailure);
        }
    });
}

void PollTimer::tickEnded(bool showsFailure) {
    m_running = false;
    if (!m_late || !m_enabled || m_interval <= 0) {
        return;
    }
    m_late = false;
    if (showsFailure) {
        armAtNextRegularTime();
        return;
    }
    // At once, from the ending tick's own call: the next request is on the line while the window
    // repaints what the last tick showed, instead of after it.
    armAtNextRegularTime();
    fallDue();
}

void PollTimer::armAtNextRegularTime() {
    const qint64 periodUs = m_interval * kUsPerMs;
    armIn(periodUs - (m_clock->nowUs() - m_dueUs) % periodUs);
}
