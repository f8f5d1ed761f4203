#pragma once

#include <QString>

// Which database a store connects to: a SQLite file, or a PostgreSQL server. The password is
// held in memory only, for the life of the process; empty, libpq finds it in the user's
// password file (~/.pgpass) or service file, or the server needs none.
namespace records {

struct DatabaseTarget {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path; // SQLite
    QString host; // PostgreSQL: a name, an address or the directory of a Unix socket
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString service; // a libpq service of the user's service file; may stand for all the rest
    int connectTimeoutS = 5;
    int busyTimeoutMs = 5000; // SQLite: how long a write waits for another bench's

    bool isPostgres() const { return kind == Kind::PostgreSQL; }
    // "SQLite /home/.../records.sqlite", "PostgreSQL qc@plant-db:5432/records": no password.
    QString describe() const;
};

// A service name is letters, digits, '_', '-' and '.': nothing that could add an option.
bool isServiceName(const QString& name);

// Opens a connection of that name on the calling thread. SQLite files are created with their
// folder on first use; a connection that fails is removed again and *error says why.
bool openDatabase(const DatabaseTarget& target, const QString& connectionName, QString* error);
// Closes and forgets the connection.
void closeDatabase(const QString& connectionName);
// A connection name no other store in the process uses.
QString uniqueConnectionName(const QString& purpose);

} // namespace records
