/*
 * Loads and saves where the records go, under the Records group of the application's QSettings,
 * and turns those settings into database targets. setupForStart() always builds the local file
 * target. It adds a server target only when the server is switched on, the settings pass
 * isValid(), and, if a password must be asked for, the operator enters one.
 */
#include "records/store_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include "workbench/prompter.h"

namespace records {

namespace {

const QString kStoreGroup = QStringLiteral("Records");

} // namespace

StoreSettings StoreSettings::load() {
    QSettings settings;
    settings.beginGroup(kStoreGroup);
    StoreSettings s;
    s.localPath = settings.value(QStringLiteral("LocalPath")).toString();
    s.useServer = settings.value(QStringLiteral("UseServer"), false).toBool();
    s.host = settings.value(QStringLiteral("Host")).toString();
    bool ok = false;
    // A missing, non-numeric or out-of-range port falls back to 5432; for example, "abc" and 70000
    // both load as 5432.
    const int port = settings.value(QStringLiteral("Port"), 5432).toInt(&ok);
    s.port = ok && port > 0 && port < 65536 ? port : 5432;
    // The default is the database name that a fresh StoreSettings already holds.
    s.database = settings.value(QStringLiteral("Database"), s.database).toString();
    s.user = settings.value(QStringLiteral("User")).toString();
    s.service = settings.value(QStringLiteral("Service")).toString();
    s.askPassword = settings.value(QStringLiteral("AskPassword"), false).toBool();
    s.benchName = settings.value(QStringLiteral("Bench")).toString();
    return s;
}

void StoreSettings::save() const {
    QSettings settings;
    settings.beginGroup(kStoreGroup);
    settings.setValue(QStringLiteral("LocalPath"), localPath);
    settings.setValue(QStringLiteral("UseServer"), useServer);
    settings.setValue(QStringLiteral("Host"), host);
    settings.setValue(QStringLiteral("Port"), port);
    settings.setValue(QStringLiteral("Database"), database);
    settings.setValue(QStringLiteral("User"), user);
    settings.setValue(QStringLiteral("Service"), service);
    settings.setValue(QStringLiteral("AskPassword"), askPassword);
    settings.setValue(QStringLiteral("Bench"), benchName);
}

QString StoreSettings::defaultLocalPath() {
    // With no path set, the records live in records.sqlite in the application's writable data
    // folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("records.sqlite"));
}

QString StoreSettings::localFile() const {
    return localPath.isEmpty() ? defaultLocalPath() : localPath;
}

QString StoreSettings::bench() const {
    // A blank or whitespace-only bench name falls back to the machine's host name; a name that is
    // set is used trimmed.
    return benchName.trimmed().isEmpty() ? QSysInfo::machineHostName() : benchName.trimmed();
}

DatabaseTarget StoreSettings::localTarget() const {
    DatabaseTarget target;
    target.path = localFile();
    return target;
}

DatabaseTarget StoreSettings::serverTarget(const QString& password) const {
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::PostgreSQL;
    target.host = host;
    target.port = port;
    target.database = database;
    target.user = user;
    target.service = service;
    target.password = password;
    return target;
}

bool StoreSettings::isValid(QString* error) const {
    // Only the server settings are checked, so a local-only setup is always valid.
    if (!useServer) {
        return true;
    }
    if (!service.isEmpty() && !isServiceName(service)) {
        *error = QStringLiteral("服务名只能由字母、数字、_、- 和 . 组成");
        return false;
    }
    // A service name takes the place of host and database; without one, both must be non-blank.
    if (service.isEmpty() && (host.trimmed().isEmpty() || database.trimmed().isEmpty())) {
        *error = QStringLiteral("请填写服务器地址和数据库名，或填写服务名");
        return false;
    }
    return true;
}

StoreSetup setupForStart(const StoreSettings& settings) {
    StoreSetup setup;
    setup.local = settings.localTarget();
    QString error;
    // If the server is off or its settings are invalid, the setup stays local-only, and the reason
    // from isValid() is not passed on.
    if (!settings.useServer || !settings.isValid(&error)) {
        return setup;
    }
    QString password;
    if (settings.askPassword) {
        Prompter::Prompt ask;
        ask.title = QStringLiteral("记录服务器");
        // The target is described without a password; it is used only for the prompt text.
        ask.text = QStringLiteral("%1 的密码:").arg(settings.serverTarget({}).describe());
        ask.isInput = true;
        ask.secret = true;
        // Cancelling the prompt also leaves the setup local-only.
        if (!Prompter::instance().input(ask, &password)) {
            return setup;
        }
    }
    setup.server = settings.serverTarget(password);
    return setup;
}

} // namespace records
