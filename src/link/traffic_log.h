#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "link/reply_check.h"

struct TrafficEntry {
    qint64 timeMs = 0; // monotonic, from the link's clock
    enum class Direction { Sent, Received } direction = Direction::Sent;
    QByteArray bytes;
    Verdict verdict = Verdict::Accepted; // for received entries (and sends that got no reply)
    int exceptionCode = 0;               // with Verdict::Exception
    QString source = {};                 // what sent the frame: "读数", a command's caption
};

// How an entry reads in qxctl's output: "sent" / "received", "exception 02".
QString trafficDirectionText(TrafficEntry::Direction direction);
QString trafficHexText(const QByteArray& bytes);
// Empty for a plain send; "exception 02" carries the exception code in hexadecimal.
QString trafficVerdictText(const TrafficEntry& entry);
// The same for the technician: "正确", "超时无应答", "异常 02 非法数据地址" ...
QString trafficVerdictCaption(const TrafficEntry& entry);
// "03 读寄存器"; the function code of the frame with its name.
QString trafficFunctionText(const QByteArray& bytes);
// A frame that went wrong: no, a late, a garbled or a refused reply.
bool trafficIsError(const TrafficEntry& entry);

// The columns of the traffic log, in the window and in the CSV file alike.
enum TrafficColumn {
    kTrafficTime,
    kTrafficDirection,
    kTrafficAddress,
    kTrafficFunction,
    kTrafficBytes,
    kTrafficVerdict,
    kTrafficSource,
    kTrafficColumnCount
};
QStringList trafficHeaders();
QStringList trafficRow(const TrafficEntry& entry, const QDateTime& wallTime);

// Every frame sent and received, newest last, bounded in memory.
class TrafficLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 20000;
    explicit TrafficLog(QObject* parent = nullptr, int capacity = kDefaultCapacity);

    void record(const TrafficEntry& entry);
    const std::deque<TrafficEntry>& entries() const { return m_entries; }
    // The local date and time each entry was recorded at, parallel to entries().
    const std::deque<QDateTime>& wallTimes() const { return m_wallTimes; }
    void clear();
    // The entries `keep` lets through (all without one), as the window shows them.
    QString toCsv(const std::function<bool(const TrafficEntry&)>& keep = {}) const;

signals:
    void appended(const TrafficEntry& entry);
    void cleared();

private:
    int m_capacity;
    std::deque<TrafficEntry> m_entries;
    std::deque<QDateTime> m_wallTimes;
};
