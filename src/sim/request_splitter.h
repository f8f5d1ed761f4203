#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

// Cuts the bytes a module hears into request frames, as a module on an RTU line does: a frame
// whose header gives its length is cut at once; a silence of `gapMs` ends any other (a vendor
// frame, whose length only the silence after it tells, or a frame cut short). Bytes that start
// no known request are dropped up to the next silence.
class RequestSplitter {
public:
    struct Result {
        QList<QByteArray> frames;
        QByteArray discarded;
    };

    explicit RequestSplitter(int gapMs) : m_gapMs(gapMs) {}

    Result feed(const QByteArray& bytes, qint64 nowMs);
    // Ends the frame in progress if the line has been quiet long enough.
    Result flush(qint64 nowMs);
    // Bytes wait for a silence to end them.
    bool pending() const { return !m_buffer.isEmpty(); }
    int gapMs() const { return m_gapMs; }

private:
    void endBurst(Result& result);
    void cutFrames(Result& result);

    int m_gapMs;
    QByteArray m_buffer;
    bool m_skipping = false;
    qint64 m_lastMs = 0;
};

} // namespace sim
