/*
 * Opens and closes named Qt SQL connections to a records database that is either a SQLite file or
 * a PostgreSQL server described by a DatabaseTarget. openDatabase adds a connection under the
 * caller's name with the matching driver, configures and opens it, and on any failure fills *error
 * and removes the connection again, so the name is free for another try. closeDatabase closes and
 * removes a connection, and uniqueConnectionName gives each caller a name that cannot clash with
 * another's.
 */
#include "records/database_target.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace records {

namespace {

bool openSqlite(QSqlDatabase& db, const DatabaseTarget& target, QString* error) {
    const QFileInfo file(target.path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(file.absolutePath())) {
        *error = QStringLiteral("无法创建记录库所在的文件夹 %1").arg(file.absolutePath());
        return false;
    }
    db.setDatabaseName(target.path);
    // With a busy timeout SQLite waits up to that many milliseconds for another connection's lock
    // instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(target.busyTimeoutMs));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // Several benches may read while one writes; a crash loses at most the last write.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return true;
}

} // namespace

bool isServiceName(const QString& name) {
    // Only ASCII letters, digits, underscore, dot and hyphen, at least one; the name goes into a
    // ';'-separated option string, where a ';' would start another option.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return pattern.match(name).hasMatch();
}

QString DatabaseTarget::describe() const {
    if (!isPostgres()) {
        return QStringLiteral("SQLite %1").arg(QDir::toNativeSeparators(path));
    }
    // A service without a host is described by the service alone.
    if (!service.isEmpty() && host.isEmpty()) {
        return QStringLiteral("PostgreSQL service=%1").arg(service);
    }
    const QString who = user.isEmpty() ? QString() : user + u'@';
    // User "qc", host "db", port 5432 and database "rec" give "PostgreSQL qc@db:5432/rec"; without
    // a user the "@" part is left out.
    return QStringLiteral("PostgreSQL %1%2:%3/%4").arg(who, host).arg(port).arg(database);
}

bool openDatabase(const DatabaseTarget& target, const QString& connectionName, QString* error) {
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(target.isPostgres() ? QStringLiteral("QPSQL")
                                                                        : QStringLiteral("QSQLITE"),
                                                    connectionName);
        // The handle is invalid when Qt has no driver loaded under that name.
        if (!db.isValid()) {
            *error = QStringLiteral("缺少 Qt 的 %1 数据库驱动")
                         .arg(target.isPostgres() ? QStringLiteral("PostgreSQL")
                                                  : QStringLiteral("SQLite"));
        } else if (!target.isPostgres()) {
            opened = openSqlite(db, target, error);
        } else {
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setDatabaseName(target.database);
            db.setUserName(target.user);
            if (!target.password.isEmpty()) {
                db.setPassword(target.password);
            }
            QString options = QStringLiteral("connect_timeout=%1").arg(target.connectTimeoutS);
            if (!target.service.isEmpty()) {
                options += QStringLiteral(";service=") + target.service;
            }
            db.setConnectOptions(options);
            // A service name with other characters is refused before open, so the connection is
            // never opened and is removed below.
            if (!target.service.isEmpty() && !isServiceName(target.service)) {
                *error = QStringLiteral("服务名 \"%1\" 含有不允许的字符").arg(target.service);
            } else if (!(opened = db.open())) {
                *error = db.lastError().text();
            }
        }
    }
    if (!opened) {
        QSqlDatabase::removeDatabase(connectionName);
    }
    return opened;
}

void closeDatabase(const QString& connectionName) {
    {
        // Passing false keeps Qt from opening a connection that is already closed just to look it
        // up.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// The result looks like "qxrecords-<purpose>-<uuid>", with a fresh UUID each call.
QString uniqueConnectionName(const QString& purpose) {
    return QStringLiteral("qxrecords-%1-%2")
        .arg(purpose, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace records
