#pragma once

#include <QTemporaryDir>

// Points the per-user settings store at a fresh temporary folder for the life of the object,
// so that tests never read or write the real user's settings.
class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
