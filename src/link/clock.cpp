#include "link/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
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
    std::map<int, QTimer*> timers;
    int nextId = 1;
};

SystemClock::SystemClock(QObject* parent) : Clock(parent), m_impl(new Impl) {
    m_impl->elapsed.start();
}

SystemClock::~SystemClock() {
    delete m_impl;
}

qint64 SystemClock::nowMs() const {
    return m_impl->elapsed.elapsed();
}

int SystemClock::after(int ms, QObject* context, std::function<void()> fn) {
    const int id = m_impl->nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    m_impl->timers[id] = timer;
    Alarm alarm{context, context != nullptr, std::move(fn)};
    connect(timer, &QTimer::timeout, this, [this, id, alarm = std::move(alarm)] {
        cancel(id);
        if (alarm.live()) {
            alarm.fn();
        }
    });
    timer->start(qMax(0, ms));
    return id;
}

void SystemClock::cancel(int alarmId) {
    const auto it = m_impl->timers.find(alarmId);
    if (it == m_impl->timers.end()) {
        return;
    }
    it->second->stop();
    it->second->deleteLater();
    m_impl->timers.erase(it);
}

struct ManualClock::Impl {
    qint64 now = 0;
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

qint64 ManualClock::nowMs() const {
    return m_impl->now;
}

int ManualClock::after(int ms, QObject* context, std::function<void()> fn) {
    const int id = m_impl->nextId++;
    const qint64 due = m_impl->now + qMax(0, ms);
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

void ManualClock::advance(qint64 ms) {
    const qint64 target = m_impl->now + qMax<qint64>(0, ms);
    Impl::flushEvents();
    while (!m_impl->alarms.empty() && m_impl->alarms.begin()->first.first <= target) {
        auto node = m_impl->alarms.extract(m_impl->alarms.begin());
        m_impl->dueOf.erase(node.key().second);
        m_impl->now = node.key().first;
        if (node.mapped().live()) {
            node.mapped().fn();
        }
        Impl::flushEvents();
    }
    m_impl->now = target;
}

int ManualClock::pendingAlarms() const {
    return static_cast<int>(m_impl->alarms.size());
}
