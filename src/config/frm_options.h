#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "config/module_dialog.h"

#include "link/exchange.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct Workbench;

// The options dialog: model code, ranges, response time, zero mask, measurement mode, upload
// parameters and software version of the module selected when it opened.
class frmOptions : public ModuleDialog {
    Q_OBJECT
public:
    explicit frmOptions(Workbench& bench, QWidget* parent = nullptr);

protected:
    void leaving() override;

private:
    QGroupBox* buildModelGroup();
    QGroupBox* buildRangeGroup();
    QGroupBox* buildResponseGroup();
    QGroupBox* buildModeGroup();
    QGroupBox* buildZeroMaskGroup();
    QGroupBox* buildUploadGroup();
    QPushButton* command(const QString& name, const QString& text, QWidget* parent,
                         void (frmOptions::*handler)());
    void load();

    void writeModelCode();
    void writeRanges();
    void writeResponseTime();
    void writeMeasurementMode();
    void writeZeroMask();
    void writeUploadInterval();
    void writeUploadCount();
    void readVersion();
    void readResponseTime();

    std::uint8_t address() const;
    std::uint16_t bank() const;
    void send(const QString& caption, const ExchangeRequest& request,
              std::function<void(const ExchangeResult&)> done);
    // A write whose reply decides between the success box `done` and the failure box;
    // `confirmed` runs when the module confirmed it.
    void write(const QString& caption, const QByteArray& frame, int awaited, int timeoutMs,
               const QString& done, std::function<void()> confirmed = {});
    void tellModelChanged(const QString& model);
    void refreshCommands();

    std::optional<qint64> m_address;
    int m_pending = 0;
    QList<QPushButton*> m_commands;
    QList<QPushButton*> m_locked; // commands this module does not allow
    QPushButton* m_modelCommand = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_voltage = nullptr;
    QLineEdit* m_current = nullptr;
    QButtonGroup* m_response = nullptr;
    QLabel* m_responseCode = nullptr;
    QRadioButton* m_fourWire = nullptr;
    QRadioButton* m_threeWire = nullptr;
    QLineEdit* m_zeroMask = nullptr;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_count = nullptr;
    QLabel* m_version = nullptr;
    QGroupBox* m_modeGroup = nullptr;
    QGroupBox* m_uploadGroup = nullptr;
};
