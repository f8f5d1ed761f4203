/*
 * Runs Modbus request and reply exchanges over a Port one at a time, in the order submitted.
 * submit() queues a request and startNext() takes the front one. send() writes the frame and arms
 * a time limit, and onBytes() gathers the reply until it is complete. endWait() then keeps the
 * line silent for the gap between frames, judge() rates the bytes, and finish() hands the result
 * to the caller and starts the next request. The single alarm id m_alarm covers whichever wait is
 * current, while m_current, m_received and m_sent describe the request in flight.
 */
#include "link/exchange.h"

#include <QtMath>
#include <algorithm>

#include "link/clock.h"
#include "link/link_texts.h"
#include "link/port.h"
#include "link/traffic_log.h"

namespace {

constexpr double kGapCharacters = 3.5;
// Above 19200 baud Modbus fixes the gap at 1.75 ms: slaves time their frames by it, and a
// request sooner after a reply may reach a module that is not yet listening.
constexpr int kFixedGapAboveBaud = 19200;
constexpr qint64 kFixedGapUs = 1750;
constexpr qint64 kExchangeUsPerMs = 1000;

} // namespace

Exchange::Exchange(Port* port, Clock* clock, TrafficLog* log, QObject* parent)
    : QObject(parent), m_clock(clock), m_log(log) {
    setPort(port);
}

Exchange::~Exchange() {
    cancelAlarm();
}

void Exchange::submit(const ExchangeRequest& request, QObject* owner, Callback done) {
    // owned records whether an owner was given, so a request submitted without one is never
    // removed by dropRequestsOf().
    m_queue.push_back(Pending{request, owner, owner != nullptr, false, std::move(done)});
    startNext();
}

void Exchange::dropRequestsOf(QObject* owner) {
    if (!owner) {
        return;
    }
    std::erase_if(m_queue, [owner](const Pending& p) { return p.owned && p.owner == owner; });
    // The request in flight is only marked: it keeps its wait and its gap on the line, and
    // finish() checks wanted() before calling back.
    if (m_current && m_current->owned && m_current->owner == owner) {
        m_current->dropped = true;
    }
}

bool Exchange::busy() const {
    return m_current.has_value();
}

int Exchange::queued() const {
    return static_cast<int>(m_queue.size());
}

qint64 Exchange::busyForMs() const {
    if (!m_current) {
        return 0;
    }
    const qint64 endUs = m_sentAtUs + m_current->request.timeoutMs * kExchangeUsPerMs + gapUs();
    // Ends a timeout plus a gap after sending, rounded up: with a 300 ms timeout, a 3646 µs gap
    // and 100000 µs gone, (203646 + 999) / 1000 gives 204 ms.
    return std::max<qint64>(0, (endUs - m_clock->nowUs() + kExchangeUsPerMs - 1) / kExchangeUsPerMs);
}

void Exchange::setPort(Port* port) {
    if (m_port) {
        disconnect(m_port, nullptr, this, nullptr);
    }
    m_port = port;
    if (m_port) {
        connect(m_port, &Port::bytesArrived, this, &Exchange::onBytes);
        connect(m_port, &Port::lost, this, &Exchange::onPortLost);
    }
    // A request in flight cannot finish on another port, so it ends at once with a port failure.
    if (m_current) {
        finish(Verdict::PortFailure);
    }
}

qint64 Exchange::gapUs() const {
    const int baud = m_port ? m_port->baudRate() : 0;
    if (baud <= 0) {
        // With no port or no known baud rate, a 1 ms gap is assumed.
        return kExchangeUsPerMs;
    }
    if (baud > kFixedGapAboveBaud) {
        return kFixedGapUs;
    }
    // With 10 bits per character at 9600 baud: ceil(3.5 * 10 * 1e6 / 9600) = 3646 µs.
    return qCeil(kGapCharacters * m_port->characterBits() * 1e6 / baud);
}

void Exchange::startNext() {
    if (m_current) {
        return;
    }
    // Requests that are no longer wanted are discarded before they reach the line; an empty queue
    // emits idle.
    while (!m_queue.empty() && !m_queue.front().wanted()) {
        m_queue.pop_front();
    }
    if (m_queue.empty()) {
        emit idle();
        return;
    }
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_received.clear();
    m_sent = false;
    m_waitEnded = false;
    // Also set here so that a request failing before it is sent still reports its elapsed time
    // from the moment it was taken up.
    m_sentAtUs = m_clock->nowUs();
    send();
}

void Exchange::send() {
    if (!m_port) {
        failBeforeSending(link_texts::noPortChosen());
        return;
    }
    if (!m_port->isOpen()) {
        failBeforeSending(link_texts::portNotOpen(m_port->name()));
        return;
    }
    const ExchangeRequest& request = m_current->request;
    if (request.discardFirst) {
        // Otherwise stale bytes from an earlier reply would count as the start of this one.
        m_port->discardInput();
    }
    if (!m_port->send(request.frame)) {
        failBeforeSending(link_texts::sendFailed(m_port->name()));
        return;
    }
    m_sent = true;
    // A successful send lets the next port failure be reported again.
    m_failureTold = false;
    m_sentAtUs = m_clock->nowUs();
    // A request that expects no reply holds the line for its whole timeout and then finishes as
    // NotSent.
    if (!request.expectReply) {
        record(true, request.frame, Verdict::NotSent, 0, request.source);
        m_alarm = m_clock->after(request.timeoutMs, this, [this] { finish(Verdict::NotSent); });
        return;
    }
    record(true, request.frame, Verdict::Accepted, 0, request.source);
    m_alarm = m_clock->after(request.timeoutMs, this, [this] { endWait(false); });
    // Without a discard, bytes already waiting count towards the reply.
    if (m_port->bytesWaiting() > 0) {
        onBytes();
    } else {
        awaitRestOfReply();
    }
}

void Exchange::awaitRestOfReply() {
    const ExchangeRequest& request = m_current->request;
    // bytesStillAwaited() works out from the frame, the bytes so far and the expected length how
    // many more bytes to ask the port for.
    m_port->awaitBytes(bytesStillAwaited(request.frame, m_received, request.awaited));
}

void Exchange::failBeforeSending(const QString& message) {
    // Reported on the next turn of the event loop: callbacks never run inside submit().
    m_alarm = m_clock->after(0, this, [this, message] {
        // Cleared before finish() so that cancelAlarm() does not cancel an alarm that has already
        // fired.
        m_alarm = -1;
        finish(Verdict::PortFailure);
        reportFailure(message);
    });
}

void Exchange::onBytes() {
    if (!m_current || !m_sent || !m_current->request.expectReply) {
        return; // left waiting in the port; the next request discards or reads them
    }
    const QByteArray bytes = m_port->takeAll();
    if (bytes.isEmpty()) {
        return;
    }
    m_received += bytes;
    m_lastByteUs = m_clock->nowUs();
    // Bytes that arrive during the closing silence are still collected and judged, but they do not
    // restart the wait.
    if (m_waitEnded) {
        return;
    }
    if (replyComplete()) {
        endWait(true);
    } else {
        awaitRestOfReply();
    }
}

bool Exchange::replyComplete() const {
    const ExchangeRequest& request = m_current->request;
    if (request.awaited > 0 && m_received.size() >= request.awaited) {
        return true;
    }
    // With no fixed expected length, impliedReplyLength() infers one from the bytes so far; 0
    // means the length is not known yet.
    const int implied = impliedReplyLength(request.frame, m_received);
    return implied > 0 && m_received.size() >= implied;
}

void Exchange::endWait(bool complete) {
    cancelAlarm();
    m_waitEnded = true;
    // A complete reply's frame ends a gap after its last byte. When the time limit ends the wait,
    // a byte may be on its way, so the whole gap is kept from now.
    qint64 silenceUs = gapUs();
    if (complete) {
        // With a 3646 µs gap and the last byte 1000 µs ago, the silence is 2646 µs; once the gap
        // has passed, it is 0.
        silenceUs = std::max<qint64>(0, silenceUs - (m_clock->nowUs() - m_lastByteUs));
    }
    m_alarm = m_clock->afterUs(silenceUs, this, [this] {
        m_alarm = -1;
        judge();
    });
}

void Exchange::judge() {
    // Bytes that reached the port without a bytesArrived signal are swept in before the reply is
    // judged.
    if (m_port && m_port->bytesWaiting() > 0) {
        m_received += m_port->takeAll();
    }
    const ExchangeRequest& request = m_current->request;
    int code = 0;
    const Verdict verdict =
        request.passing > 0
            ? judgeReply(request.frame, m_received, request.passing, LengthTest::AtLeast, &code)
            : judgeReply(request.frame, m_received, request.awaited, request.test, &code);
    finish(verdict, code);
}

void Exchange::finish(Verdict verdict, int exceptionCode) {
    cancelAlarm();
    // The request leaves m_current before the callback runs, so a submit() from inside the
    // callback starts at once and the startNext() below then does nothing.
    Pending done = std::move(*m_current);
    m_current.reset();
    if (m_sent && done.request.expectReply) {
        record(false, m_received, verdict, exceptionCode, done.request.source);
    }
    ExchangeResult result{m_received, verdict, exceptionCode,
                          (m_clock->nowUs() - m_sentAtUs) / kExchangeUsPerMs};
    m_received.clear();
    m_sent = false;
    // The callback may destroy this Exchange, and the guard keeps startNext() from running on a
    // deleted object.
    QPointer<Exchange> self(this);
    if (done.wanted() && done.done) {
        done.done(result);
    }
    if (self) {
        startNext();
    }
}

void Exchange::onPortLost(const QString& reason) {
    // The request ends before the user is told: whoever shows the message may run the event
    // loop meanwhile, and nothing must still be waiting on the dead line then.
    if (m_current && m_sent) {
        // A request that was never sent already has its own failure alarm pending and is left to
        // it.
        finish(Verdict::PortFailure);
    }
    reportFailure(link_texts::portLost(m_port ? m_port->name() : QString(), reason));
}

void Exchange::reportFailure(const QString& message) {
    // Repeated failures between two successful sends produce only one message.
    if (m_failureTold) {
        return;
    }
    m_failureTold = true;
    emit portFailed(message);
}

void Exchange::record(bool sent, const QByteArray& bytes, Verdict verdict, int exceptionCode,
                      const QString& source) {
    if (!m_log) {
        return;
    }
    TrafficEntry entry;
    entry.timeMs = m_clock->nowMs();
    entry.direction = sent ? TrafficEntry::Direction::Sent : TrafficEntry::Direction::Received;
    entry.bytes = bytes;
    entry.verdict = verdict;
    entry.exceptionCode = exceptionCode;
    entry.source = source;
    m_log->record(entry);
}

void Exchange::cancelAlarm() {
    // -1 means no alarm; the destructor also cancels through here, so no alarm is left pending in
    // the clock.
    if (m_alarm >= 0) {
        m_clock->cancel(m_alarm);
        m_alarm = -1;
    }
}
