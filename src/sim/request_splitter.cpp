#include "sim/request_splitter.h"

#include "link/modbus_frame.h"
#include "sim/bus.h"

namespace sim {

RequestSplitter::Result RequestSplitter::feed(const QByteArray& bytes, qint64 nowMs) {
    Result result = flush(nowMs);
    m_lastMs = nowMs;
    if (m_skipping) {
        result.discarded.append(bytes);
        return result;
    }
    m_buffer.append(bytes);
    cutFrames(result);
    return result;
}

RequestSplitter::Result RequestSplitter::flush(qint64 nowMs) {
    Result result;
    if (nowMs - m_lastMs >= m_gapMs) {
        endBurst(result);
    }
    return result;
}

void RequestSplitter::endBurst(Result& result) {
    // What a silence ends is a frame, whole or not; the bus judges it by its CRC.
    if (!m_buffer.isEmpty()) {
        result.frames.append(m_buffer);
        m_buffer.clear();
    }
    m_skipping = false;
}

void RequestSplitter::cutFrames(Result& result) {
    for (;;) {
        const int length = requestFrameLength(m_buffer);
        if (length < 0) {
            result.discarded.append(m_buffer);
            m_buffer.clear();
            m_skipping = true;
            return;
        }
        if (length == 0 || m_buffer.size() < length) {
            return;
        }
        // A vendor frame is cut before the silence only when more bytes already follow it.
        const bool vendor = static_cast<std::uint8_t>(m_buffer.at(1)) == modbus::kVendor;
        if (vendor && m_buffer.size() == length) {
            return;
        }
        result.frames.append(m_buffer.left(length));
        m_buffer.remove(0, length);
    }
}

} // namespace sim
