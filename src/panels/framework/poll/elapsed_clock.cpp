/*
 * Counts hours, minutes and seconds that a one-second alarm on the link's Clock advances while
 * running, writing the count into the label on each tick. `m_alarm` holds the pending alarm's id,
 * or -1 when stopped, and that is what `isRunning` tests.
 */
#include "panels/framework/poll/elapsed_clock.h"

#include <QLabel>

#include "link/clock.h"
#include "panels/framework/decoding/number_format.h"

namespace {

constexpr int kTickMs = 1000;

} // namespace

QString elapsedText(int hours, int minutes, int seconds) {
    return numfmt::signColumn(hours) + QLatin1Char(':') + numfmt::signColumn(minutes) +
           QLatin1Char(':') + numfmt::signColumn(seconds);
}

ElapsedClock::ElapsedClock(Clock* clock, QLabel* label, QObject* parent)
    : QObject(parent), m_clock(clock), m_label(label) {}

void ElapsedClock::setRunning(bool running) {
    if (running == isRunning()) {
        return;
    }
    if (running) {
        schedule();
    } else {
        m_clock->cancel(m_alarm);
        m_alarm = -1;
    }
}

void ElapsedClock::zero() {
    m_hours = m_minutes = m_seconds = 0;
}

void ElapsedClock::schedule() {
    // Each alarm fires once: the callback clears the id, ticks, then books the next alarm, so
    // exactly one is pending while running.
    m_alarm = m_clock->after(kTickMs, this, [this] {
        m_alarm = -1;
        tick();
        schedule();
    });
}

void ElapsedClock::tick() {
    // Example: at 0:59:59 the seconds and minutes both wrap and the label reads " 1: 0: 0"; hours
    // have no upper bound.
    if (++m_seconds == 60) {
        m_seconds = 0;
        if (++m_minutes == 60) {
            m_minutes = 0;
            ++m_hours;
        }
    }
    m_label->setText(elapsedText(m_hours, m_minutes, m_seconds));
}
