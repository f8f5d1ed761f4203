#pragma once

#include <QList>
#include <optional>

#include "config/module_dialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct Workbench;

// The address dialog: gives the selected module a new address and baud rate, or a new parity;
// in its broadcast form it gives whatever module listens a new address.
class frmConfig : public ModuleDialog {
    Q_OBJECT
public:
    enum class Mode { Module, Broadcast };

    frmConfig(Workbench& bench, Mode mode, QWidget* parent = nullptr);

signals:
    // The module answered to its new address: the next scan starts there.
    void addressAssigned(int address);

protected:
    void leaving() override;

private:
    void buildModuleGroup();
    void buildParityGroup();
    void buildBroadcastGroup();
    void onAddressEdited(QLineEdit* box);
    void sendAddress();
    void sendParity();
    void sendBroadcast();
    void setBusy(bool busy);

    Mode m_mode;
    // The module's address when the dialog opened; the commands talk to it.
    std::optional<qint64> m_oldAddress;
    QGroupBox* m_moduleGroup = nullptr;
    QGroupBox* m_parityGroup = nullptr;
    QGroupBox* m_broadcastGroup = nullptr;
    QLineEdit* m_newAddress = nullptr;
    QComboBox* m_speed = nullptr;
    QButtonGroup* m_parity = nullptr;
    QLineEdit* m_broadcastAddress = nullptr;
    QComboBox* m_broadcastSpeed = nullptr;
    QList<QPushButton*> m_commands;
};
