#pragma once

#include <QDialog>

#include "records/store_settings.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

// 记录库设置: where this bench keeps its test records (the local file, the bench's name) and
// the plant's PostgreSQL server it also sends them to. No password is kept: libpq's password
// file or service file, or a question at every start.
class StoreSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StoreSettingsDialog(QWidget* parent = nullptr);

    // The boxes as settings; nullopt (and a message) when a box holds no valid value.
    std::optional<records::StoreSettings> settingsFromBoxes();

    void accept() override;

private:
    void testConnection();

    QLineEdit* m_local;
    QLineEdit* m_bench;
    QGroupBox* m_server;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_service;
    QCheckBox* m_askPassword;
};
