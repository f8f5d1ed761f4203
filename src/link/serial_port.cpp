#include "link/serial_port.h"

#include <QSerialPort>
#include <algorithm>
#include <cerrno>

#include "link/link_texts.h"

#ifdef Q_OS_UNIX
#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

QSerialPort::Parity parityOf(QChar letter) {
    switch (letter.toLatin1()) {
    case 'o':
        return QSerialPort::OddParity;
    case 'e':
        return QSerialPort::EvenParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(const QString& text) {
    if (text == QLatin1String("1.5")) {
        return QSerialPort::OneAndHalfStop;
    }
    return text == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

// Handshaking code 3 (XON/XOFF together with RTS/CTS) has no QSerialPort form.
bool flowOf(int code, QSerialPort::FlowControl* flow) {
    switch (code) {
    case 0:
        *flow = QSerialPort::NoFlowControl;
        return true;
    case 1:
        *flow = QSerialPort::SoftwareControl;
        return true;
    case 2:
        *flow = QSerialPort::HardwareControl;
        return true;
    default:
        return false;
    }
}

// What QSerialPort cannot do at all on this platform, refused before it reaches the driver.
QString unsupported(const SerialSettings& settings) {
    if (settings.dataBits < 5) {
        return link_texts::unsupportedSetting(QStringLiteral("%1 数据位").arg(settings.dataBits));
    }
#ifndef Q_OS_WIN
    if (settings.stopBits == QLatin1String("1.5")) {
        return link_texts::unsupportedSetting(QStringLiteral("1.5 停止位"));
    }
#endif
    QSerialPort::FlowControl flow;
    if (!flowOf(settings.handshaking, &flow)) {
        return link_texts::unsupportedSetting(
            QStringLiteral("流量控制 %1").arg(settings.handshaking));
    }
    return {};
}

#ifdef Q_OS_UNIX
// The device file behind a port name: a path as given, a system name ("ttyUSB0") under /dev.
QByteArray devicePath(const QString& name) {
    return QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name
                                                               : QStringLiteral("/dev/") + name);
}

// The group whose members may read and write the device; serial devices on Debian belong to
// dialout, which also stands in when the device's own group grants nothing.
QString accessGroup(const QByteArray& path) {
    const QString fallback = QStringLiteral("dialout");
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || info.st_gid == 0 ||
        (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        return fallback;
    }
    const group* owner = ::getgrgid(info.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : fallback;
}
#endif

// Why the port did not open, with the advice that fits. QSerialPort reports a device held by
// another program as a permission error too; only a device this user may not read and write
// is a matter of group membership.
QString openFailure(const QSerialPort& port) {
    const QString reason = port.errorString();
#ifdef Q_OS_UNIX
    if (port.error() == QSerialPort::PermissionError) {
        const QByteArray path = devicePath(port.portName());
        if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
            errno == EACCES) {
            return link_texts::deviceNotPermitted(reason, accessGroup(path));
        }
    }
#endif
    return link_texts::deviceRefused(reason);
}

} // namespace

SerialPort::SerialPort(const QString& name, QObject* parent)
    : Port(parent), m_port(new QSerialPort(name, this)) {
    connect(m_port, &QSerialPort::readyRead, this, &Port::bytesArrived);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onError(error); });
}

SerialPort::~SerialPort() = default;

QString SerialPort::name() const {
    return m_port->portName();
}

bool SerialPort::applySettings(const SerialSettings& settings, QString* error) {
    const QString refused = unsupported(settings);
    if (!refused.isEmpty()) {
        if (error) {
            *error = refused;
        }
        return false;
    }
    if (m_port->isOpen() && !configure(settings, error)) {
        configure(m_settings, nullptr);
        return false;
    }
    m_settings = settings;
    return true;
}

bool SerialPort::configure(const SerialSettings& settings, QString* error) {
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    flowOf(settings.handshaking, &flow);
    const bool ok = m_port->setBaudRate(settings.baudRate) &&
                    m_port->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
                    m_port->setParity(parityOf(settings.parity)) &&
                    m_port->setStopBits(stopBitsOf(settings.stopBits)) &&
                    m_port->setFlowControl(flow);
    if (!ok && error) {
        *error = m_port->errorString();
    }
    m_port->clearError();
    return ok;
}

bool SerialPort::open(QString* error) {
    if (m_port->isOpen()) {
        return true;
    }
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (error) {
            *error = openFailure(*m_port);
        }
        m_port->clearError();
        return false;
    }
    if (!configure(m_settings, error)) {
        m_port->close();
        return false;
    }
    return true;
}

void SerialPort::close() {
    m_port->close();
    m_readMinimum = 0;
}

bool SerialPort::isOpen() const {
    return m_port->isOpen();
}

void SerialPort::discardInput() {
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
}

bool SerialPort::send(const QByteArray& bytes) {
    // Handed to the driver now rather than on the next turn of the event loop: the frame goes
    // out sooner and the loop is not woken once more just to write it.
    return m_port->write(bytes) == bytes.size() && m_port->flush();
}

// QSerialPort only sees what its notifier let it read; bytes held back by awaitBytes() are
// still in the terminal's queue.
qint64 SerialPort::bytesWaiting() const {
    qint64 queued = 0;
#ifdef Q_OS_UNIX
    int count = 0;
    if (m_port->isOpen() && ::ioctl(m_port->handle(), FIONREAD, &count) == 0) {
        queued = count;
    }
#endif
    return m_port->bytesAvailable() + queued;
}

QByteArray SerialPort::takeAll() {
    // read() of what is there rather than readAll(), which hands back a 32 KiB buffer per read.
    QByteArray bytes = m_port->read(m_port->bytesAvailable());
#ifdef Q_OS_UNIX
    if (m_port->isOpen()) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(m_port->handle(), buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<qsizetype>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break; // EAGAIN: the queue is empty (the port is non-blocking)
            }
        }
    }
#endif
    return bytes;
}

// The terminal's minimum count (VMIN) makes the kernel report the line readable only once that
// many bytes are queued, so a reply wakes the workstation once or twice instead of once for
// every character. The port is non-blocking, so reads still return what is there.
void SerialPort::awaitBytes(int count) {
#ifdef Q_OS_UNIX
    constexpr int kMaxMinimum = 255; // VMIN is one byte
    const int minimum = count <= 1 ? 0 : std::min(count, kMaxMinimum);
    if (minimum == m_readMinimum || !m_port->isOpen()) {
        return;
    }
    termios settings{};
    if (::tcgetattr(m_port->handle(), &settings) != 0) {
        return;
    }
    settings.c_cc[VMIN] = static_cast<cc_t>(minimum);
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(m_port->handle(), TCSANOW, &settings) == 0) {
        m_readMinimum = minimum;
    }
#else
    Q_UNUSED(count)
#endif
}

// A line that was hung up or pulled says so at once; an empty queue does not.
bool SerialPort::lineStillThere() const {
#ifdef Q_OS_UNIX
    pollfd line{static_cast<int>(m_port->handle()), POLLIN, 0};
    if (::poll(&line, 1, 0) < 0) {
        return false;
    }
    return (line.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
#else
    return false;
#endif
}

void SerialPort::onError(int error) {
    // A pulled USB adapter or a hung-up pseudo-terminal shows up as resource, read or write
    // errors that repeat on every turn of the event loop; the line is gone either way. It is
    // closed once, outside QSerialPort's own notification.
    const bool broken = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                        error == QSerialPort::WriteError;
    if (!broken || !m_port->isOpen() || m_losing) {
        return;
    }
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) &&
        lineStillThere()) {
        // The queue was empty when the serial stack came to read it (takeAll() had read it
        // first), which it takes for a fault and stops watching the line. Nothing is wrong with
        // the line: a read with nothing buffered makes the stack watch it again.
        m_port->clearError();
        if (m_port->bytesAvailable() == 0) {
            char none = 0;
            m_port->read(&none, 1);
        }
        return;
    }
    m_losing = true;
    const QString reason = m_port->errorString();
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            m_losing = false;
            if (!m_port->isOpen()) {
                return;
            }
            m_port->close();
            m_port->clearError();
            emit lost(reason);
        },
        Qt::QueuedConnection);
}
