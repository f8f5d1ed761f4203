/*
 * Keeps a bounded history of the frames sent and received, each with the local time it was
 * recorded, and turns entries into the text shown in the log window and written to CSV. record()
 * appends to two parallel deques and trims both from the front together, so index i in one always
 * matches index i in the other. The appended and cleared signals let views follow the log. The
 * free functions format one entry's cells (time, direction, address, function name, hex bytes,
 * verdict and source), and toCsv joins those rows under the same headers.
 */
#include "link/traffic_log.h"

#include <QStringList>

#include "link/modbus_frame.h"
#include "workbench/wall_clock.h"

// A capacity below 1 is raised to 1, so the log always keeps at least the newest entry.
TrafficLog::TrafficLog(QObject* parent, int capacity)
    : QObject(parent), m_capacity(qMax(1, capacity)) {}

void TrafficLog::record(const TrafficEntry& entry) {
    m_entries.push_back(entry);
    // The bytes are kept at their own size: a reply read off a port may sit in a buffer of
    // many kilobytes, and the log holds thousands of them for the whole shift.
    m_entries.back().bytes = QByteArray(entry.bytes.constData(), entry.bytes.size());
    // The wall time is taken here because entry.timeMs is monotonic and says nothing about the
    // time of day.
    m_wallTimes.push_back(QDateTime::currentDateTime());
    // The oldest entries drop first; with the default capacity of 20000, the 20001st record pushes
    // out the first.
    while (static_cast<int>(m_entries.size()) > m_capacity) {
        m_entries.pop_front();
        m_wallTimes.pop_front();
    }
    // The signal carries the caller's entry, not the resized copy held in the log.
    emit appended(entry);
}

void TrafficLog::clear() {
    m_entries.clear();
    m_wallTimes.clear();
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
        // Example: code 2 gives "02" and code 11 gives "0B", appended to verdictText after a
        // space.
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

QString trafficFunctionText(const QByteArray& bytes) {
    if (bytes.size() < 2) {
        return {};
    }
    // Byte 1 of the frame is read as its function code; byte 0 is the address, which trafficRow
    // shows in decimal.
    const auto code = static_cast<std::uint8_t>(bytes.at(1));
    const QString hex = QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    switch (code) {
    case modbus::kReadHolding:
        return hex + QStringLiteral(" 读寄存器");
    case modbus::kWriteCoil:
        return hex + QStringLiteral(" 写线圈");
    case modbus::kWriteRegister:
        return hex + QStringLiteral(" 写寄存器");
    case modbus::kWriteCoils:
        return hex + QStringLiteral(" 写多个线圈");
    case modbus::kWriteRegisters:
        return hex + QStringLiteral(" 写多个寄存器");
    case modbus::kVendor:
        return hex + QStringLiteral(" 校准命令");
    default:
        // An unlisted code with its top bit set is taken as an exception reply, so 0x83 reads "83
        // 异常应答"; other unknown codes show only their hex.
        return code & 0x80 ? hex + QStringLiteral(" 异常应答") : hex;
    }
}

bool trafficIsError(const TrafficEntry& entry) {
    // NotSent marks a broadcast that expects no reply, so, like Accepted, it does not count as an
    // error.
    return entry.verdict != Verdict::Accepted && entry.verdict != Verdict::NotSent;
}

QStringList trafficHeaders() {
    return {QStringLiteral("时间"),   QStringLiteral("方向"), QStringLiteral("地址"),
            QStringLiteral("功能码"), QStringLiteral("报文"), QStringLiteral("结论"),
            QStringLiteral("命令")};
}

QStringList trafficRow(const TrafficEntry& entry, const QDateTime& wallTime) {
    const bool sent = entry.direction == TrafficEntry::Direction::Sent;
    return {
        wallClockText(wallTime),
        sent ? QStringLiteral("发送") : QStringLiteral("接收"),
        entry.bytes.isEmpty() ? QString()
                              : QString::number(static_cast<std::uint8_t>(entry.bytes.at(0))),
        trafficFunctionText(entry.bytes),
        trafficHexText(entry.bytes),
        trafficVerdictCaption(entry),
        entry.source,
    };
}

namespace {

// A cell as a spreadsheet reads it back: quoted when it holds a separator, a quote or a line
// break.
QString csvCell(const QString& text) {
    // Example: "03 读寄存器" passes unchanged, while the text a"b becomes "a""b", quoted, with its
    // inner quote doubled.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& cells) {
    QStringList out;
    for (const QString& cell : cells) {
        out << csvCell(cell);
    }
    return out.join(QLatin1Char(','));
}

} // namespace

QString TrafficLog::toCsv(const std::function<bool(const TrafficEntry&)>& keep) const {
    QStringList lines{csvLine(trafficHeaders())};
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!keep || keep(m_entries[i])) {
            lines << csvLine(trafficRow(m_entries[i], m_wallTimes[i]));
        }
    }
    // The header line is written even when keep rejects every entry, and the text ends with a
    // newline after the last row.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
