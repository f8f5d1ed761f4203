#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
struct Workbench;

// The serial settings dialog: shows the line's port and settings, applies the user's changes
// step by step (port, settings text, flow control), and stores them. It does not disable the
// main window and deletes itself when closed.
class frmProper : public QDialog {
    Q_OBJECT
public:
    explicit frmProper(Workbench& bench, QWidget* parent = nullptr);

signals:
    // The new settings were taken and stored; the search dialog shows the port and speed.
    void settingsApplied(const QString& portName, const QString& speedText);

private:
    void buildControls();
    void load();
    void confirm();
    bool refuse(const QString& reason);

    Workbench& m_bench;
    QComboBox* m_port;
    QComboBox* m_speed;
    QComboBox* m_dataBits;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QButtonGroup* m_flow;
    int m_flowIndex = 0;
};
