#pragma once

#include <QObject>
#include <functional>
#include <utility>

// The one time source of the link and the panels: a monotonic clock and one-shot alarms, in
// milliseconds for the panels and in microseconds for the silences of the line. SystemClock runs
// on QElapsedTimer, the event loop's timers and, below a millisecond, a timerfd; ManualClock lets
// tests fast-forward.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Clock() override = default;

    qint64 nowMs() const { return nowUs() / 1000; }
    // Calls `fn` once, `ms` from now, unless cancelled or `context` is destroyed first.
    int after(int ms, QObject* context, std::function<void()> fn) {
        return afterUs(qint64(ms) * 1000, context, std::move(fn));
    }

    virtual qint64 nowUs() const = 0;
    virtual int afterUs(qint64 us, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(int alarmId) = 0;
};

class SystemClock : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;
    qint64 nowUs() const override;
    int afterUs(qint64 us, QObject* context, std::function<void()> fn) override;
    void cancel(int alarmId) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void runFineAlarms();

    struct Impl;
    Impl* m_impl;
};

// Time stands still until advance() moves it; due alarms then run in time order.
class ManualClock : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(QObject* parent = nullptr);
    ~ManualClock() override;
    qint64 nowUs() const override;
    int afterUs(qint64 us, QObject* context, std::function<void()> fn) override;
    void cancel(int alarmId) override;

    // Moves time forward by `ms`, running every alarm that falls due on the way (and the
    // queued events they cause) at its own time.
    void advance(qint64 ms) { advanceUs(ms * 1000); }
    void advanceUs(qint64 us);
    int pendingAlarms() const;

private:
    struct Impl;
    Impl* m_impl;
};
