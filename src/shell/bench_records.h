#pragma once

#include <QObject>
#include <QPointer>

class PanelWindow;
class QLabel;
class QLineEdit;
class QMainWindow;
class QToolBar;
class QWidget;
namespace records {
class RecordWriter;
}

// The main window's test records: the writer every panel's session goes to, the operator and
// the serial or batch label the next panel's run is filed under, and the line in the status bar
// that says when records cannot be written.
class BenchRecords : public QObject {
    Q_OBJECT
public:
    explicit BenchRecords(QMainWindow* main);
    ~BenchRecords() override;

    // 操作员 and 序列号/批号, for the main window to place.
    QToolBar* contextBar() const { return m_bar; }
    QLabel* statusLabel() const { return m_status; }
    records::RecordWriter* writer() const { return m_writer; }

    // The panel's session becomes a test run.
    void attach(PanelWindow* panel);
    // The 测试记录 window and the store's settings dialog, for the main window to open.
    QWidget* makeHistory() const;
    QWidget* makeSettings() const;

private:
    void onTrouble(const QString& message);

    QMainWindow* m_main;
    records::RecordWriter* m_writer;
    QToolBar* m_bar;
    QLineEdit* m_operator;
    QLineEdit* m_serial;
    QLabel* m_status;
    bool m_told = false; // the trouble was told in a message box until the writer recovers
};
