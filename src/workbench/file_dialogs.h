#pragma once

#include <QString>

// Every file dialog and every hand-over of a file to the system goes through here: the program
// shows the real dialogs, tests install scripted ones that record what was asked.
class FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QString proposedPath; // folder and file name offered
        QString filter;       // "CSV 文件 (*.csv)"
    };

    virtual ~FileDialogs() = default;
    // The chosen path; "" when cancelled.
    virtual QString saveFileName(const SaveRequest& request) = 0;
    // Opens a file in the viewer the system associates with it.
    virtual void openExternally(const QString& path) = 0;

    // The folder offered by the last save, kept across sessions, and its update.
    static QString lastFolder();
    static void rememberFolderOf(const QString& path);

    static FileDialogs& instance();
    // Tests replace it; pass nullptr to go back to the dialogs.
    static void install(FileDialogs* dialogs);
};

class SystemFileDialogs : public FileDialogs {
public:
    QString saveFileName(const SaveRequest& request) override;
    void openExternally(const QString& path) override;
};
