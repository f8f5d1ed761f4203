#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "records/store_settings.h"

namespace {

// The folders of the TempSettings alive, innermost last: the test process keeps one for its
// whole run, and a test may nest its own inside.
QStringList& folders() {
    static QStringList stack;
    return stack;
}

void pointSettingsAt(const QString& path) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
    }
}

} // namespace

TempSettings::TempSettings() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QX"));
    QCoreApplication::setApplicationName(QStringLiteral("QX Bench test"));
    folders().push_back(m_dir.path());
    pointSettingsAt(m_dir.path());
    // Test runs are kept in this folder too.
    records::StoreSettings store;
    store.localPath = m_dir.filePath(QStringLiteral("records.sqlite"));
    store.save();
}

TempSettings::~TempSettings() {
    // Later QSettings objects must not write into the folder about to vanish.
    folders().removeAll(m_dir.path());
    pointSettingsAt(folders().isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        : folders().back());
}
