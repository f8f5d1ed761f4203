/*
 * Starts qxsim with --pty added in front of the caller's arguments and takes the first line it
 * prints as the pseudo-terminal's device path. The destructor kills a simulator that is still
 * running, so a test that fails early never leaves one behind. stop() ends it by signal and
 * reports whether it exited cleanly. exchangeOverSerial opens a new port for each call and closes
 * it on return.
 */
#include "sim_process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSerialPort>

namespace {

constexpr int kStartMs = 10000;

} // namespace

SimProcess::SimProcess(const QStringList& arguments) {
    m_process.start(QStringLiteral(QXSIM_PATH), QStringList{QStringLiteral("--pty")} + arguments);
    // If the start fails, m_device stays empty, and that is how tests detect the failure.
    if (!m_process.waitForStarted(kStartMs)) {
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    // Stops waiting once a whole line is ready, the 10 s pass, or the process dies; a line without
    // its newline leaves the device empty.
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (m_process.canReadLine()) {
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
}

SimProcess::~SimProcess() {
    // After a successful stop() the process is NotRunning, so this does nothing.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kStartMs);
    }
}

bool SimProcess::stop() {
    m_process.terminate();
    // True only if the process ended within 10 s, by a normal exit and not by a crash, with code
    // 0.
    return m_process.waitForFinished(kStartMs) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

QByteArray exchangeOverSerial(const QString& device, const QByteArray& request, int awaited,
                              int timeoutMs, qint64* elapsedMs) {
    QSerialPort port(device);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        return {};
    }
    QElapsedTimer clock;
    // The clock starts before the write, so the elapsed time covers sending the request as well as
    // receiving the reply.
    clock.start();
    port.write(request);
    port.waitForBytesWritten(timeoutMs);
    QByteArray reply;
    // This deadline starts after the write wait, so one call can take up to about twice timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (reply.size() < awaited && !deadline.hasExpired()) {
        if (port.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // readAll can take more than `awaited` bytes; the loop stops and returns them all.
            reply.append(port.readAll());
        }
    }
    if (elapsedMs) {
        *elapsedMs = clock.elapsed();
    }
    return reply;
}
