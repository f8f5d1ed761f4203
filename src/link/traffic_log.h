#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>
#include <deque>

#include "link/reply_check.h"

struct TrafficEntry {
    qint64 timeMs = 0; // monotonic, from the link's clock
    enum class Direction { Sent, Received } direction = Direction::Sent;
    QByteArray bytes;
    Verdict verdict = Verdict::Accepted; // for received entries (and sends that got no reply)
    int exceptionCode = 0;               // with Verdict::Exception
};

// How an entry reads in the log window and the CSV file.
QString trafficDirectionText(TrafficEntry::Direction direction);
QString trafficHexText(const QByteArray& bytes);
// Empty for a plain send; "exception 02" carries the exception code in hexadecimal.
QString trafficVerdictText(const TrafficEntry& entry);
// The same for the technician: "正确", "超时无应答", "异常 02 非法数据地址" ...
QString trafficVerdictCaption(const TrafficEntry& entry);

// Every frame sent and received, newest last, bounded in memory.
class TrafficLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 20000;
    explicit TrafficLog(QObject* parent = nullptr, int capacity = kDefaultCapacity);

    void record(const TrafficEntry& entry);
    const std::deque<TrafficEntry>& entries() const { return m_entries; }
    // The time of day each entry was recorded at, parallel to entries().
    const std::deque<QTime>& clockTimes() const { return m_clockTimes; }
    void clear();
    QString toCsv() const;

signals:
    void appended(const TrafficEntry& entry);
    void cleared();

private:
    int m_capacity;
    std::deque<TrafficEntry> m_entries;
    std::deque<QTime> m_clockTimes;
};
