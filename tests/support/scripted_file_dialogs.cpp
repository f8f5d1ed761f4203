/*
 * Installs itself as the file-dialog handler while alive. It logs save requests, answers each with
 * the next queued path or an empty name, and only records hand-overs.
 */
#include "support/scripted_file_dialogs.h"

ScriptedFileDialogs::ScriptedFileDialogs() {
    FileDialogs::install(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    FileDialogs::install(nullptr);
}

QString ScriptedFileDialogs::saveFileName(const SaveRequest& request) {
    m_requests.append(request);
    if (m_paths.empty()) {
        return {};
    }
    const QString path = m_paths.front();
    m_paths.pop_front();
    return path;
}

void ScriptedFileDialogs::openExternally(const QString& path) {
    m_opened.append(path);
}
