#pragma once

#include "link/port.h"

class QSerialPort;

// A real line: an adapter, a built-in port or a pseudo-terminal, through QSerialPort.
class SerialPort : public Port {
    Q_OBJECT
public:
    // `name` is a system port name ("COM3", "ttyUSB0") or a device path ("/dev/pts/7").
    explicit SerialPort(const QString& name, QObject* parent = nullptr);
    ~SerialPort() override;

    QString name() const override;
    bool applySettings(const SerialSettings& settings, QString* error) override;
    int baudRate() const override { return m_settings.baudRate; }
    double characterBits() const override { return m_settings.characterBits(); }

    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override;

    void discardInput() override;
    bool send(const QByteArray& bytes) override;
    qint64 bytesWaiting() const override;
    QByteArray takeAll() override;
    void awaitBytes(int count) override;

private:
    // Hands the settings to the open port; on refusal returns the platform's reason.
    bool configure(const SerialSettings& settings, QString* error);
    void onError(int error);
    bool lineStillThere() const;

    QSerialPort* m_port;
    SerialSettings m_settings;
    bool m_losing = false;
    int m_readMinimum = 0; // the terminal's VMIN as last set
};
