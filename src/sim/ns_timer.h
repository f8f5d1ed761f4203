#pragma once

#include <QObject>

class QSocketNotifier;

namespace sim {

// A one-shot timer on the monotonic clock with nanosecond resolution (a timerfd). Pacing bytes
// at high line speeds needs it: a character at 115200 baud lasts 87 us, and whole milliseconds
// would stretch a reply by up to one.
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

} // namespace sim
