#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A real qxsim process serving a pseudo-terminal, for end-to-end tests. Its standard input stays
// a pipe, so the simulator also ends if the test process dies.
class SimProcess {
public:
    explicit SimProcess(const QStringList& arguments);
    ~SimProcess();

    // The pseudo-terminal's device path; empty if qxsim did not start.
    const QString& device() const { return m_device; }
    QProcess& process() { return m_process; }
    // Stops the simulator with SIGTERM; true if it ended cleanly.
    bool stop();
    QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_device;
};

// One request through a serial port opened on `device` at 9600 8N1: sends `request` and collects
// bytes until `awaited` have come or `timeoutMs` has passed.
QByteArray exchangeOverSerial(const QString& device, const QByteArray& request, int awaited,
                              int timeoutMs = 5000, qint64* elapsedMs = nullptr);
