#include "link/traffic_log.h"

#include <QStringList>

TrafficLog::TrafficLog(QObject* parent, int capacity)
    : QObject(parent), m_capacity(qMax(1, capacity)) {}

void TrafficLog::record(const TrafficEntry& entry) {
    m_entries.push_back(entry);
    // The bytes are kept at their own size: a reply read off a port may sit in a buffer of
    // many kilobytes, and the log holds thousands of them for the whole shift.
    m_entries.back().bytes = QByteArray(entry.bytes.constData(), entry.bytes.size());
    m_clockTimes.push_back(QTime::currentTime());
    while (static_cast<int>(m_entries.size()) > m_capacity) {
        m_entries.pop_front();
        m_clockTimes.pop_front();
    }
    emit appended(entry);
}

void TrafficLog::clear() {
    m_entries.clear();
    m_clockTimes.clear();
    emit cleared();
}

QString trafficDirectionText(TrafficEntry::Direction direction) {
    return direction == TrafficEntry::Direction::Sent ? QStringLiteral("sent")
                                                      : QStringLiteral("received");
}

QString trafficVerdictText(const TrafficEntry& entry) {
    // A plain send has nothing to judge; only its unusual outcomes are worth a word.
    if (entry.direction == TrafficEntry::Direction::Sent && entry.verdict == Verdict::Accepted) {
        return {};
    }
    if (entry.verdict == Verdict::Exception) {
        const QString code =
            QString::number(entry.exceptionCode, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        return verdictText(entry.verdict) + QLatin1Char(' ') + code;
    }
    return verdictText(entry.verdict);
}

QString trafficVerdictCaption(const TrafficEntry& entry) {
    if (entry.direction == TrafficEntry::Direction::Sent && entry.verdict == Verdict::Accepted) {
        return {};
    }
    switch (entry.verdict) {
    case Verdict::Accepted:
        return QStringLiteral("正确");
    case Verdict::Timeout:
        return QStringLiteral("超时无应答");
    case Verdict::WrongLength:
        return QStringLiteral("长度错误");
    case Verdict::BadCrc:
        return QStringLiteral("CRC错误");
    case Verdict::WrongAddress:
        return QStringLiteral("地址不符");
    case Verdict::WrongFunction:
        return QStringLiteral("功能码不符");
    case Verdict::Exception: {
        const QString code =
            QString::number(entry.exceptionCode, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        return QStringLiteral("异常 ") + code;
    }
    case Verdict::PortFailure:
        return QStringLiteral("串口故障");
    case Verdict::NotSent:
        return QStringLiteral("广播，无应答");
    }
    return {};
}

QString trafficHexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString TrafficLog::toCsv() const {
    QStringList lines{QStringLiteral("time_ms,direction,bytes,verdict")};
    for (const TrafficEntry& e : m_entries) {
        lines << QStringLiteral("%1,%2,%3,%4")
                     .arg(e.timeMs)
                     .arg(trafficDirectionText(e.direction), trafficHexText(e.bytes),
                          trafficVerdictText(e));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
