#pragma once

#include <QObject>
#include <functional>

// The one time source of the link and the panels: a monotonic millisecond clock and one-shot
// alarms. SystemClock runs on QElapsedTimer and QTimer; ManualClock lets tests fast-forward.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Clock() override = default;

    virtual qint64 nowMs() const = 0;
    // Calls `fn` once, `ms` from now, unless cancelled or `context` is destroyed first.
    virtual int after(int ms, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(int alarmId) = 0;
};

class SystemClock : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;
    qint64 nowMs() const override;
    int after(int ms, QObject* context, std::function<void()> fn) override;
    void cancel(int alarmId) override;

private:
    struct Impl;
    Impl* m_impl;
};

// Time stands still until advance() moves it; due alarms then run in time order.
class ManualClock : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(QObject* parent = nullptr);
    ~ManualClock() override;
    qint64 nowMs() const override;
    int after(int ms, QObject* context, std::function<void()> fn) override;
    void cancel(int alarmId) override;

    // Moves time forward by `ms`, running every alarm that falls due on the way (and the
    // queued events they cause) at its own time.
    void advance(qint64 ms);
    int pendingAlarms() const;

private:
    struct Impl;
    Impl* m_impl;
};
