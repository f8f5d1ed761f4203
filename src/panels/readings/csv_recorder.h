#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "panels/framework/poll/poll_readings.h"

// Writes a panel's readings to a CSV file, one row per poll tick: the time (ISO 8601 with
// milliseconds), one column per field headed by caption and unit, and a status column naming
// what failed. UTF-8 with a byte-order mark, so that spreadsheet programs read the Chinese
// headers right. Every row goes to the disk as soon as it is complete.
class CsvRecorder {
public:
    // Creates (or empties) the file; false with *error set when it cannot be written.
    bool open(const QString& path, QString* error);
    // Writes the tick's row, and before the first one the header from its fields. False with
    // *error set when the row could not be written (full disk, file gone); the recorder is then
    // closed.
    bool append(const PollReadings& readings, QString* error);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    int rows() const { return m_rows; }

    // The cells of one row and the header, as written.
    QStringList header() const;
    QStringList row(const PollReadings& readings) const;

private:
    bool write(const QStringList& cells, QString* error);

    QFile m_file;
    QStringList m_controls; // the columns, fixed by the first tick
    QStringList m_headings;
    int m_rows = 0;
};

// The status of a tick as the recorder and the report word it: "正常", or what failed.
QString readingsStatus(const PollReadings& readings);
// The text a reading is recorded with: the number it shows, or its text where it shows none
// ("断线"); "" when its block failed.
QString recordedValue(const FieldReading& field);
