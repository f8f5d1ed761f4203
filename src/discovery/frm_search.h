#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class StatusLine;
class QLineEdit;
struct Workbench;

// The search dialog: the address range of the next scan and the two identification options.
class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(Workbench& bench, QWidget* parent = nullptr);

    // Port and baud captions from the line's current settings.
    void showPortSettings();
    // A module was just given this address: the next scan starts there.
    void setFirstAddress(int address);

signals:
    // A caption of the port line was clicked.
    void settingsRequested();
    // OK with a range that can be scanned; the range and options are in the shared state and
    // the dialog closes right after.
    void scanRequested();

private:
    void onOk();
    void onBatteryToggled(bool checked);

    Workbench& m_bench;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QCheckBox* m_upper;
    QCheckBox* m_battery;
    QLabel* m_port;
    QLabel* m_baud;
    StatusLine* m_status;
};
