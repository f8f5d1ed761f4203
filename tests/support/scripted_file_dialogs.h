#pragma once

#include <QList>
#include <QStringList>
#include <deque>

#include "workbench/file_dialogs.h"

// Records every file dialog and hand-over to the system and answers from a script; with the
// script empty a save dialog is cancelled. Installs itself for its lifetime.
class ScriptedFileDialogs : public FileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    QString saveFileName(const SaveRequest& request) override;
    void openExternally(const QString& path) override;

    void chooseNext(const QString& path) { m_paths.push_back(path); }
    const QList<SaveRequest>& requests() const { return m_requests; }
    const QStringList& opened() const { return m_opened; }

private:
    std::deque<QString> m_paths;
    QList<SaveRequest> m_requests;
    QStringList m_opened;
};
