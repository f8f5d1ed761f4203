/*
 * Wraps a Linux timerfd in a QObject. start arms a one-shot expiry, and the fd becoming readable
 * wakes a QSocketNotifier in the event loop. onReadable then reads the expiration count before
 * emitting timeout.
 */
#include "link/ns_timer.h"

#include <QSocketNotifier>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr qint64 kNsPerSecond = 1000000000;

void arm(int fd, qint64 ns) {
    itimerspec definition{};
    definition.it_value.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    definition.it_value.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    timerfd_settime(fd, 0, &definition, nullptr);
}

} // namespace

NsTimer::NsTimer(QObject* parent) : QObject(parent) {
    // If creation fails, m_fd stays negative and every method does nothing, so timeout never
    // fires.
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &NsTimer::onReadable);
    }
}

NsTimer::~NsTimer() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void NsTimer::start(qint64 ns) {
    if (m_fd >= 0) {
        arm(m_fd, std::max<qint64>(ns, 1)); // a zero time would disarm it
    }
}

void NsTimer::stop() {
    if (m_fd >= 0) {
        arm(m_fd, 0);
    }
}

void NsTimer::onReadable() {
    std::uint64_t expirations = 0;
    if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations) {
        emit timeout();
    }
}
