#include "sim/line_server.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "sim/bus.h"

namespace sim {

namespace {

constexpr int kBitsPerCharacter = 10; // start, eight data bits, stop
constexpr int kGapBits = 35;          // 3.5 characters
constexpr int kMinGapMs = 5;
constexpr int kAnimateEveryMs = 100;
constexpr qint64 kNsPerMs = 1000000;
constexpr qint64 kPacedTickNs = kNsPerMs;
constexpr int kFixedSilenceAboveBaud = 19200;
constexpr qint64 kFixedSilenceNs = 1750000;

void logLine(const char* what, const QByteArray& bytes, const QString& note = {}) {
    std::fprintf(stderr, "%s %s%s\n", what, bytes.toHex(' ').toUpper().constData(),
                 note.isEmpty() ? "" : qPrintable(QStringLiteral("  (%1)").arg(note)));
}

} // namespace

int LineServer::gapMs(int baud) {
    const int speed = std::max(baud, 1);
    return std::max((kGapBits * 1000 + speed - 1) / speed, kMinGapMs);
}

qint64 LineServer::frameSilenceNs() const {
    // 3.5 characters; above 19200 baud Modbus fixes it at 1.75 ms.
    return m_options.baud > kFixedSilenceAboveBaud ? kFixedSilenceNs
                                                   : kGapBits * m_charNs / kBitsPerCharacter;
}

LineServer::LineServer(Bus& bus, int readFd, int writeFd, const LineOptions& options,
                       QObject* parent)
    : QObject(parent), m_bus(bus), m_writeFd(writeFd), m_readFd(readFd), m_options(options),
      m_charNs(kBitsPerCharacter * 1000000000LL / std::max(options.baud, 1)),
      m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this)),
      m_splitter(gapMs(options.baud)) {
    m_clock.start();
    connect(m_notifier, &QSocketNotifier::activated, this, &LineServer::onReadable);
    connect(&m_pumpTimer, &NsTimer::timeout, this, &LineServer::pump);
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_silenceTimer, &QTimer::timeout, this, &LineServer::onSilence);
    if (!options.still) {
        connect(&m_animateTimer, &QTimer::timeout, this,
                [this] { m_bus.animate(m_clock.elapsed()); });
        m_bus.animate(0);
        m_animateTimer.start(kAnimateEveryMs);
    }
}

LineServer::~LineServer() = default;

void LineServer::onReadable() {
    char buffer[4096];
    const ssize_t n = ::read(m_readFd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        m_notifier->setEnabled(false);
        emit closed(n == 0 ? QStringLiteral("end of input")
                           : QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    take(m_splitter.feed(QByteArray(buffer, static_cast<qsizetype>(n)), m_clock.elapsed()));
}

void LineServer::onSilence() {
    take(m_splitter.flush(m_clock.elapsed()));
}

void LineServer::take(const RequestSplitter::Result& result) {
    if (m_options.log && !result.discarded.isEmpty()) {
        logLine("--", result.discarded, QStringLiteral("no request, dropped"));
    }
    for (const QByteArray& frame : result.frames) {
        answer(frame);
    }
    // Whatever is left waits for the silence that ends it.
    if (m_splitter.pending()) {
        m_silenceTimer.start(m_splitter.gapMs());
    }
}

void LineServer::answer(const QByteArray& frame) {
    const Answer answer = m_bus.handle(frame);
    if (m_options.log) {
        logLine("rx", frame);
        if (!answer.bytes.isEmpty() || answer.fault != FaultKind::None) {
            logLine("tx", answer.bytes,
                    answer.fault == FaultKind::None ? QString() : faultKindName(answer.fault));
        }
    }
    if (answer.bytes.isEmpty()) {
        return;
    }
    // At the line's pace the request has only now begun to cross the line: the module hears
    // its last byte one request-time later, and the silence that ends it after that.
    const qint64 lineNs = m_options.paced ? frame.size() * m_charNs + frameSilenceNs() : 0;
    const Outgoing out{answer.bytes, nowNs() + answer.delayMs * kNsPerMs + lineNs};
    const auto later =
        std::upper_bound(m_outgoing.begin(), m_outgoing.end(), out,
                         [](const Outgoing& a, const Outgoing& b) { return a.dueNs < b.dueNs; });
    m_outgoing.insert(later, out);
    pump();
}

// Sends what is due: one reply at a time, whole or at the line's pace.
void LineServer::pump() {
    for (;;) {
        const qint64 now = nowNs();
        if (!m_sending) {
            if (m_outgoing.empty() || m_outgoing.front().dueNs > now) {
                break;
            }
            m_sending = m_outgoing.front();
            m_outgoing.pop_front();
            // The line's own timeline: a late timer does not make the reply slower on the wire.
            m_sendStartNs = std::max(m_sending->dueNs, m_lineFreeNs);
            m_sent = 0;
        }
        const int size = static_cast<int>(m_sending->bytes.size());
        // A character has arrived once its last bit has crossed the line.
        const int due =
            m_options.paced
                ? static_cast<int>(std::min<qint64>(size, (now - m_sendStartNs) / m_charNs))
                : size;
        if (due > m_sent) {
            writeOut(m_sending->bytes.mid(m_sent, due - m_sent));
            m_sent = due;
        }
        if (m_sent < size) {
            break;
        }
        if (m_options.paced) {
            m_lineFreeNs = m_sendStartNs + size * m_charNs;
        }
        m_sending.reset();
    }
    // Paced, the next wake-up is a millisecond on, or when the last character is through if
    // that comes sooner: a reply ends on time without a wake-up per character.
    if (m_sending) {
        const qint64 endNs = m_sendStartNs + m_sending->bytes.size() * m_charNs;
        m_pumpTimer.start(std::min(endNs, nowNs() + kPacedTickNs) - nowNs());
    } else if (!m_outgoing.empty()) {
        m_pumpTimer.start(m_outgoing.front().dueNs - nowNs());
    }
}

void LineServer::writeOut(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_writeFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nobody drains the line (no master has it open): the rest is lost, as on a wire.
            if (m_options.log) {
                logLine("--", bytes.mid(done), QStringLiteral("not sent, line full"));
            }
            return;
        }
        done += n;
    }
}

} // namespace sim
