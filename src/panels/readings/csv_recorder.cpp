/*
 * Writes poll readings to CSV. open truncates the file and writes the byte-order mark. The first
 * append fixes the columns from that tick's fields and writes the header, and later rows look up
 * values by control name in that order. Every line goes through write, which quotes cells, ends
 * with CRLF and flushes; a failed write closes the file, so isOpen turns false.
 */
#include "panels/readings/csv_recorder.h"

#include <QStringConverter>

#include "workbench/wall_clock.h"

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QString kTimeHeading = QStringLiteral("时间");
const QString kStatusHeading = QStringLiteral("状态");

// Quotes a cell only when it holds a comma, quote or line break, doubling inner quotes: a"b,c
// becomes "a""b,c".
QString quoted(const QString& cell) {
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') &&
        !cell.contains(u'\r')) {
        return cell;
    }
    QString escaped = cell;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// "1路", "1路 2路", or "1路…24路" for a long run.
QString captionsOf(const QStringList& captions) {
    // Three or fewer are joined with spaces; four, such as A B C D, show as A…D and leave out the
    // middle.
    if (captions.size() <= 3) {
        return captions.join(u' ');
    }
    return captions.first() + QStringLiteral("…") + captions.last();
}

} // namespace

QString recordedValue(const FieldReading& field) {
    if (!field.accepted) {
        return {};
    }
    const QString number = field.numberText();
    // numberText decides; when it yields nothing, the shown text is kept, trimmed.
    return number.isEmpty() ? field.text.trimmed() : number;
}

QString readingsStatus(const PollReadings& readings) {
    QStringList failedBlocks;
    QStringList failedChecks;
    // A field whose block failed counts as a communication error and is never judged. passed is
    // read only when set, so unchecked fields never count as out of tolerance.
    for (const FieldReading& f : readings.fields) {
        if (!f.accepted) {
            failedBlocks << f.caption;
        } else if (f.passed && !*f.passed) {
            failedChecks << f.caption;
        }
    }
    QStringList parts;
    if (!failedBlocks.isEmpty()) {
        // Failed blocks are shortened while failed checks are all named; both together read like
        // "通讯错误: 1路; 超标: 3路".
        parts << QStringLiteral("通讯错误: ") + captionsOf(failedBlocks);
    }
    if (!failedChecks.isEmpty()) {
        parts << QStringLiteral("超标: ") + failedChecks.join(u' ');
    }
    return parts.isEmpty() ? QStringLiteral("正常") : parts.join(QStringLiteral("; "));
}

bool CsvRecorder::open(const QString& path, QString* error) {
    close();
    m_file.setFileName(path);
    // Columns are reset so the new file takes its header from its own first tick.
    m_controls.clear();
    m_headings.clear();
    m_rows = 0;
    // The mark goes out with the first row: a disk that is full shows there, like any later one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        m_file.write(kByteOrderMark) != kByteOrderMark.size()) {
        *error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

void CsvRecorder::close() {
    if (m_file.isOpen()) {
        m_file.close();
    }
}

QStringList CsvRecorder::header() const {
    return QStringList{kTimeHeading} + m_headings + QStringList{kStatusHeading};
}

QStringList CsvRecorder::row(const PollReadings& readings) const {
    QStringList cells;
    cells << wallClockText(readings.time);
    for (const QString& control : m_controls) {
        const FieldReading* field = readings.field(control);
        // A control missing from a later tick gives an empty cell; fields that appear after the
        // first tick get no column.
        cells << (field ? recordedValue(*field) : QString());
    }
    cells << readingsStatus(readings);
    return cells;
}

bool CsvRecorder::append(const PollReadings& readings, QString* error) {
    if (!m_file.isOpen()) {
        *error = QStringLiteral("文件未打开");
        return false;
    }
    // Only the first tick after open fixes the columns and writes the header; m_rows counts data
    // rows, not the header.
    if (m_rows == 0 && m_controls.isEmpty()) {
        for (const FieldReading& f : readings.fields) {
            m_controls << f.control;
            m_headings << f.heading();
        }
        if (!write(header(), error)) {
            return false;
        }
    }
    if (!write(row(readings), error)) {
        return false;
    }
    ++m_rows;
    return true;
}

bool CsvRecorder::write(const QStringList& cells, QString* error) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& cell : cells) {
        out << quoted(cell);
    }
    const QByteArray line = (out.join(u',') + QStringLiteral("\r\n")).toUtf8();
    // Flushed row by row: a crash or a pulled cable loses at most the row being written.
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        *error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}
