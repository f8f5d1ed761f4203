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
    QByteArray frame;     // closed frame
    int awaited = 0;      // N: bytes awaited
    int timeoutMs = 1000; // T
    LengthTest test = LengthTest::Exactly;
    // A sound reply of at least this many bytes passes although N are awaited (a module that
    // answers fewer registers than asked); 0: the length test above decides.
    int passing = 0;
    bool discardFirst = true;
    bool expectReply = true; // false: broadcast; send, pause timeoutMs, read nothing
    QString source = {};     // what sent it ("读数", a button's caption), for the traffic log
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
// callback never runs. Callbacks never run inside submit().
class Exchange : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const ExchangeResult&)>;

    Exchange(Port* port, Clock* clock, TrafficLog* log = nullptr, QObject* parent = nullptr);
    ~Exchange() override;

    // `owner` may be null for a request that nobody can withdraw.
    void submit(const ExchangeRequest& request, QObject* owner, Callback done);
    // Drops the queued and the running request of `owner`; no callback reaches it. The running
    // one still occupies the line until its wait ends, so its reply cannot leak into the next.
    void dropRequestsOf(QObject* owner);

    bool busy() const;
    int queued() const;
    // How long the request on the line may still hold it, 0 when the line is free.
    qint64 busyForMs() const;
    Port* port() const { return m_port; }
    // Switches the line. A request on the old line ends as a port failure (without a message:
    // whoever switched knows); queued ones go to the new line.
    void setPort(Port* port);
    Clock* clock() const { return m_clock; }
    TrafficLog* log() const { return m_log; }
    // Inter-frame gap after a wait ends, in microseconds: 3.5 times the port's own character
    // (start, data, parity and stop bits), 1.75 ms above 19200 baud.
    qint64 gapUs() const;

signals:
    // The port failed or vanished; emitted once per failure until a frame goes out again.
    void portFailed(const QString& message);
    void idle();

private:
    struct Pending {
        ExchangeRequest request;
        QPointer<QObject> owner;
        bool owned = false;
        bool dropped = false;
        Callback done;
        bool wanted() const { return !dropped && (!owned || owner); }
    };
    void startNext();
    void send();
    void failBeforeSending(const QString& message);
    void onBytes();
    bool replyComplete() const;
    void endWait(bool complete);
    void awaitRestOfReply();
    void judge();
    void finish(Verdict verdict, int exceptionCode = 0);
    void onPortLost(const QString& reason);
    void reportFailure(const QString& message);
    void record(bool sent, const QByteArray& bytes, Verdict verdict, int exceptionCode = 0,
                const QString& source = {});
    void cancelAlarm();

    Port* m_port = nullptr;
    Clock* m_clock;
    TrafficLog* m_log;
    std::deque<Pending> m_queue;
    std::optional<Pending> m_current;
    QByteArray m_received;
    qint64 m_sentAtUs = 0;
    qint64 m_lastByteUs = 0;
    int m_alarm = -1;
    bool m_sent = false;
    bool m_waitEnded = false;
    bool m_failureTold = false;
};
