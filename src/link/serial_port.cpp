#include "link/serial_port.h"

#include <QSerialPort>

#include "link/link_texts.h"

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
            *error = m_port->errorString();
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
}

bool SerialPort::isOpen() const {
    return m_port->isOpen();
}

void SerialPort::discardInput() {
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
}

bool SerialPort::send(const QByteArray& bytes) {
    return m_port->write(bytes) == bytes.size();
}

qint64 SerialPort::bytesWaiting() const {
    return m_port->bytesAvailable();
}

QByteArray SerialPort::takeAll() {
    return m_port->readAll();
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
