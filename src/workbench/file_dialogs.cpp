/*
 * Sends save dialogs and external opening through a replaceable process-wide object, by default
 * Qt's file dialog and desktop services, and keeps the last save folder in QSettings.
 */
#include "workbench/file_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

FileDialogs* g_installedFileDialogs = nullptr;
const char* const kFolderKey = "Files/LastFolder";

} // namespace

QString FileDialogs::lastFolder() {
    const QString stored = QSettings().value(QLatin1String(kFolderKey)).toString();
    // A stored folder that no longer exists is skipped; the fallback is Documents, or the home
    // folder when the platform reports no Documents location.
    if (!stored.isEmpty() && QDir(stored).exists()) {
        return stored;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void FileDialogs::rememberFolderOf(const QString& path) {
    // Only the folder is kept; the file name is dropped.
    QSettings().setValue(QLatin1String(kFolderKey), QFileInfo(path).absolutePath());
}

FileDialogs& FileDialogs::instance() {
    // Made on first call and kept until exit, so install(nullptr) always has it to return to.
    static SystemFileDialogs system;
    return g_installedFileDialogs ? *g_installedFileDialogs : system;
}

void FileDialogs::install(FileDialogs* dialogs) {
    g_installedFileDialogs = dialogs;
}

QString SystemFileDialogs::saveFileName(const SaveRequest& request) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                        request.proposedPath, request.filter);
}

void SystemFileDialogs::openExternally(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
