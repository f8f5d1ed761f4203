#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <optional>

#include "link/ns_timer.h"
#include "sim/request_splitter.h"

class QSocketNotifier;

namespace sim {

class Bus;

struct LineOptions {
    bool paced = false; // bytes at the line's real speed instead of all at once
    int baud = 9600;
    bool log = false;   // every frame heard and answered to stderr
    bool still = false; // modules keep the registers they start with (comparable readings)
};

// Serves a bus of simulated modules on a byte stream (a pseudo-terminal's master side, or
// standard input and output): cuts what it hears into requests and writes the answers back.
class LineServer : public QObject {
    Q_OBJECT
public:
    LineServer(Bus& bus, int readFd, int writeFd, const LineOptions& options,
               QObject* parent = nullptr);
    ~LineServer() override;

    // Inter-frame silence: 3.5 character times, but not less than a few milliseconds, since the
    // operating system may hand one frame over in pieces.
    static int gapMs(int baud);

signals:
    // The input ended or failed; nothing more will be heard.
    void closed(const QString& reason);

private:
    struct Outgoing {
        QByteArray bytes;
        qint64 dueNs = 0; // when its first byte may go
    };

    void onReadable();
    void onSilence();
    void take(const RequestSplitter::Result& result);
    void answer(const QByteArray& frame);
    void pump();
    void writeOut(const QByteArray& bytes);
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    // The silence after a request before its module answers, when paced.
    qint64 frameSilenceNs() const;

    Bus& m_bus;
    int m_writeFd;
    int m_readFd;
    LineOptions m_options;
    qint64 m_charNs;
    QSocketNotifier* m_notifier;
    RequestSplitter m_splitter;
    QElapsedTimer m_clock;
    NsTimer m_pumpTimer;
    QTimer m_silenceTimer;
    QTimer m_animateTimer;
    std::deque<Outgoing> m_outgoing;
    std::optional<Outgoing> m_sending;
    qint64 m_sendStartNs = 0;
    qint64 m_lineFreeNs = 0; // when the last reply's last character has crossed the line
    int m_sent = 0;
};

} // namespace sim
