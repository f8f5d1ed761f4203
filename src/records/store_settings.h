#pragma once

#include <QString>

#include "records/record_writer.h"

// Where this bench keeps its test records, as the settings dialog sets it: the local SQLite file
// (in the user's data folder unless chosen), and optionally the plant's PostgreSQL server. The
// server's password is never stored: libpq finds it in ~/.pgpass or the service file, or the
// bench asks for it once per start.
namespace records {

struct StoreSettings {
    QString localPath; // empty: defaultLocalPath()
    bool useServer = false;
    QString host;
    int port = 5432;
    QString database = QStringLiteral("qxrecords");
    QString user;
    QString service;
    bool askPassword = false;
    QString benchName; // empty: the computer's name

    static StoreSettings load();
    void save() const;

    static QString defaultLocalPath();
    QString localFile() const;
    QString bench() const;
    DatabaseTarget localTarget() const;
    DatabaseTarget serverTarget(const QString& password) const;
    // Settings a store can be made from; *error says what is missing.
    bool isValid(QString* error) const;
};

// The writer's setup for this start: with a server whose password is asked, the prompt service
// asks for it (a cancelled prompt keeps the records local for this start).
StoreSetup setupForStart(const StoreSettings& settings);

} // namespace records
