#include "link/clock.h"

#include "link/ns_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>
#include <map>
#include <utility>

namespace {

// An alarm without a context runs unconditionally; one with a context only while it lives.
struct Alarm {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> fn;

    bool live() const { return !hasContext || context; }
};

} // namespace

struct SystemClock::Impl {
    QElapsedTimer elapsed;
    // Whole-millisecond alarms ride on the event loop's own timers (no timer object each, and
    // nothing left to delete): alarm id -> timer id, and timer id -> alarm id and alarm.
    std::map<int, int> timerOf;
    std::map<int, std::pair<int, Alarm>> coarse;
    // Alarms that do not fall on a whole millisecond, keyed by (due time, id), on one timerfd
    // armed for the earliest.
    std::map<std::pair<qint64, int>, Alarm> fine;
    std::map<int, qint64> fineDue;
    NsTimer fineTimer;
    int nextId = 1;
};

SystemClock::SystemClock(QObject* parent) : Clock(parent), m_impl(new Impl) {
    m_impl->elapsed.start();
    connect(&m_impl->fineTimer, &NsTimer::timeout, this, &SystemClock::runFineAlarms);
}

SystemClock::~SystemClock() {
    delete m_impl;
}

qint64 SystemClock::nowUs() const {
    return m_impl->elapsed.nsecsElapsed() / 1000;
}

int SystemClock::afterUs(qint64 us, QObject* context, std::function<void()> fn) {
    const int id = m_impl->nextId++;
    Alarm alarm{context, context != nullptr, std::move(fn)};
    us = qMax<qint64>(0, us);
    if (us % 1000 != 0) {
        const qint64 due = nowUs() + us;
        m_impl->fine.emplace(std::make_pair(due, id), std::move(alarm));
        m_impl->fineDue[id] = due;
        if (m_impl->fine.begin()->first.second == id) {
            m_impl->fineTimer.start(us * 1000);
        }
        return id;
    }
    const int timer = startTimer(static_cast<int>(us / 1000), Qt::PreciseTimer);
    m_impl->timerOf[id] = timer;
    m_impl->coarse.emplace(timer, std::make_pair(id, std::move(alarm)));
    return id;
}

void SystemClock::timerEvent(QTimerEvent* event) {
    const auto it = m_impl->coarse.find(event->timerId());
    if (it == m_impl->coarse.end()) {
        return;
    }
    killTimer(it->first);
    const Alarm alarm = std::move(it->second.second);
    m_impl->timerOf.erase(it->second.first);
    m_impl->coarse.erase(it);
    if (alarm.live()) {
        alarm.fn();
    }
}

void SystemClock::runFineAlarms() {
    while (!m_impl->fine.empty() && m_impl->fine.begin()->first.first <= nowUs()) {
        auto node = m_impl->fine.extract(m_impl->fine.begin());
        m_impl->fineDue.erase(node.key().second);
        if (node.mapped().live()) {
            node.mapped().fn();
        }
    }
    if (!m_impl->fine.empty()) {
        m_impl->fineTimer.start((m_impl->fine.begin()->first.first - nowUs()) * 1000);
    }
}

void SystemClock::cancel(int alarmId) {
    if (const auto due = m_impl->fineDue.find(alarmId); due != m_impl->fineDue.end()) {
        // The timer may stay armed for it: runFineAlarms() then finds nothing due and re-arms.
        m_impl->fine.erase({due->second, alarmId});
        m_impl->fineDue.erase(due);
        return;
    }
    const auto it = m_impl->timerOf.find(alarmId);
    if (it == m_impl->timerOf.end()) {
        return;
    }
    killTimer(it->second);
    m_impl->coarse.erase(it->second);
    m_impl->timerOf.erase(it);
}

struct ManualClock::Impl {
    qint64 nowUs = 0;
    int nextId = 1;
    // Keyed by (due time, id): ids grow, so alarms due at the same time run in the order set.
    std::map<std::pair<qint64, int>, Alarm> alarms;
    std::map<int, qint64> dueOf;

    // Delivers what the alarms posted (queued connections, deferred deletes), as the event loop
    // would between two timer events.
    static void flushEvents() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

ManualClock::ManualClock(QObject* parent) : Clock(parent), m_impl(new Impl) {}

ManualClock::~ManualClock() {
    delete m_impl;
}

qint64 ManualClock::nowUs() const {
    return m_impl->nowUs;
}

int ManualClock::afterUs(qint64 us, QObject* context, std::function<void()> fn) {
    const int id = m_impl->nextId++;
    const qint64 due = m_impl->nowUs + qMax<qint64>(0, us);
    m_impl->alarms.emplace(std::make_pair(due, id),
                           Alarm{context, context != nullptr, std::move(fn)});
    m_impl->dueOf[id] = due;
    return id;
}

void ManualClock::cancel(int alarmId) {
    const auto it = m_impl->dueOf.find(alarmId);
    if (it == m_impl->dueOf.end()) {
        return;
    }
    m_impl->alarms.erase({it->second, alarmId});
    m_impl->dueOf.erase(it);
}

void ManualClock::advanceUs(qint64 us) {
    const qint64 target = m_impl->nowUs + qMax<qint64>(0, us);
    Impl::flushEvents();
    while (!m_impl->alarms.empty() && m_impl->alarms.begin()->first.first <= target) {
        auto node = m_impl->alarms.extract(m_impl->alarms.begin());
        m_impl->dueOf.erase(node.key().second);
        m_impl->nowUs = node.key().first;
        if (node.mapped().live()) {
            node.mapped().fn();
        }
        Impl::flushEvents();
    }
    m_impl->nowUs = target;
}

int ManualClock::pendingAlarms() const {
    return static_cast<int>(m_impl->alarms.size());
}
