#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>

#include "link/reply_check.h"

class Clock;
class Port;
class TrafficLog;

struct ExchangeRequest {
    QByteArray frame;       // closed frame
    int awaited = 0;        // N: bytes awaited
    int timeoutMs = 1000;   // T
    LengthTest test = LengthTest::Exactly;
    bool discardFirst = true;
    bool expectReply = true; // false: broadcast; send, pause timeoutMs, read nothing
};

struct ExchangeResult {
    QByteArray reply;
    Verdict verdict = Verdict::Timeout;
    int exceptionCode = 0;
    qint64 elapsedMs = 0;
    bool ok() const { return verdict == Verdict::Accepted || verdict == Verdict::NotSent; }
};

// One engine per port. Requests are served strictly one at a time, first in first out; the
// wait never blocks the event loop. A request whose owner is destroyed is dropped and its
// callback never runs.
class Exchange : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const ExchangeResult&)>;

    Exchange(Port* port, Clock* clock, TrafficLog* log = nullptr, QObject* parent = nullptr);
    ~Exchange() override;

    void submit(const ExchangeRequest& request, QObject* owner, Callback done);
    // Drops the queued and the running request of `owner`; no callback reaches it.
    void dropRequestsOf(QObject* owner);

    bool busy() const;
    int queued() const;
    Port* port() const { return m_port; }
    // Switches the line; only while nothing is queued or running.
    void setPort(Port* port);
    Clock* clock() const { return m_clock; }
    TrafficLog* log() const { return m_log; }
    // Inter-frame gap after a wait ends: 3.5 character times at the port's speed.
    int gapMs() const;

signals:
    // The port failed or vanished; the user is told once per failure.
    void portFailed(const QString& message);
    void idle();

private:
    struct Pending {
        ExchangeRequest request;
        QPointer<QObject> owner;
        Callback done;
    };
    void startNext();
    void onBytes();
    void endWait();
    void finish(Verdict verdict);
    void onPortLost(const QString& reason);

    Port* m_port;
    Clock* m_clock;
    TrafficLog* m_log;
    std::deque<Pending> m_queue;
    std::optional<Pending> m_current;
    QByteArray m_received;
    qint64 m_sentAt = 0;
    int m_alarm = -1;
    bool m_waitEnded = false;
};
