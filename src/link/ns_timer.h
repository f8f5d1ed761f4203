#pragma once

#include <QObject>

class QSocketNotifier;

// A one-shot timer on the monotonic clock with nanosecond resolution (a timerfd). At high line
// speeds whole milliseconds are too coarse: a character at 115200 baud lasts 87 us and the
// silence between frames 1.75 ms, so a millisecond timer would stretch either by up to one.
class NsTimer : public QObject {
    Q_OBJECT
public:
    explicit NsTimer(QObject* parent = nullptr);
    ~NsTimer() override;

    // Fires once, `ns` from now (at once when `ns` is not positive); replaces a pending start.
    void start(qint64 ns);
    void stop();

signals:
    void timeout();

private:
    void onReadable();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
