#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

TempSettings::TempSettings() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QX"));
    QCoreApplication::setApplicationName(QStringLiteral("QX Bench test"));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, m_dir.path());
    }
}

TempSettings::~TempSettings() {
    // Later QSettings objects must not write into the folder about to vanish.
    const QString elsewhere =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, elsewhere);
    }
}
