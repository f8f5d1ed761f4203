/*
 * Owns the serial line: it builds the port for a chosen name, hands that port to the exchange
 * engine, and keeps the traffic log the engine writes to. The port is built as a serial port, or,
 * for the demo entry, by whatever maker was offered. setSettings and usePort both go through
 * replacePort, which points the engine at the new port before the old one is closed. When a port
 * reports itself lost, a clock alarm tries the same port again every kReopenIntervalMs. It stops
 * once the port opens, the line is closed, or another port is chosen. Failure messages from
 * ensureOpen and from the engine pass through one gate, so each failure reaches the user once
 * until a successful open rearms it.
 */
#include "link/link.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "link/clock.h"
#include "link/exchange.h"
#include "link/link_texts.h"
#include "link/port_names.h"
#include "link/serial_port.h"
#include "link/traffic_log.h"

namespace {

#ifdef Q_OS_WIN
// The COM numbers availablePorts offers even when the system lists none of them.
constexpr int kNumberedPorts = 30;
#endif

} // namespace

struct Link::Impl {
    Clock* clock;
    // Held by value, and the engine keeps its address; members are destroyed in reverse order, so
    // the engine, declared later, goes first.
    TrafficLog log;
    // Declared before the port and the engine: a demo port uses what the maker keeps until
    // it is gone.
    DemoPortMaker demoPort;
    // The current line, or null when no port name is chosen; only replacePort changes it.
    std::unique_ptr<Port> port;
    std::unique_ptr<Exchange> exchange;
    SerialSettings settings;
    // Set once a failure has been emitted; reportFailure stays silent until a successful open
    // clears it.
    bool failureTold = false;
    // True from the port's lost signal until the port reopens, the link is closed, or another port
    // replaces it.
    bool lost = false;
    // Id of the pending reopen alarm on the clock, -1 when none; it keeps onPortLost from arming a
    // second alarm.
    int reopenTimer = -1;
};

QString Link::demoBusName() {
    return QStringLiteral("DEMO");
}

// The engine starts without a port until setSettings or usePort gives it one. Its port failures go
// through reportFailure, so they share the once-per-failure gate with the link's own.
Link::Link(Clock* clock, QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>()) {
    m_impl->clock = clock;
    m_impl->exchange = std::make_unique<Exchange>(nullptr, clock, &m_impl->log);
    connect(m_impl->exchange.get(), &Exchange::portFailed, this, &Link::reportFailure);
}

Link::~Link() {
    if (m_impl->reopenTimer >= 0) {
        m_impl->clock->cancel(m_impl->reopenTimer);
    }
    // The engine goes first, so it never sees a port that is already gone.
    m_impl->exchange.reset();
}

Exchange* Link::exchange() const {
    return m_impl->exchange.get();
}

TrafficLog* Link::log() const {
    return &m_impl->log;
}

Clock* Link::clock() const {
    return m_impl->clock;
}

Port* Link::port() const {
    return m_impl->port.get();
}

SerialSettings Link::settings() const {
    return m_impl->settings;
}

// A new or first name builds a fresh port and applies the settings to it before it replaces the
// old one, so a refusal leaves the old port and settings untouched. For example, switching from
// COM3 to a COM4 that refuses the baud rate returns false with COM3 still selected. The same name
// reapplies the settings to the current port.
bool Link::setSettings(const SerialSettings& settings, QString* error) {
    if (!isValidPortName(settings.portName)) {
        if (error) {
            *error = link_texts::badPortName(settings.portName);
        }
        return false;
    }
    const bool newPort = !m_impl->port || settings.portName != m_impl->settings.portName;
    if (newPort && !settings.portName.isEmpty()) {
        std::unique_ptr<Port> fresh = makePort(settings.portName);
        if (!fresh->applySettings(settings, error)) {
            return false;
        }
        replacePort(std::move(fresh));
    } else if (newPort) {
        // An empty name means no port is chosen: the old line is closed and the engine gets no
        // port.
        replacePort(nullptr);
    } else if (!m_impl->port->applySettings(settings, error)) {
        return false;
    }
    // Stored only after the port took them, so settings() describes the settings last accepted.
    m_impl->settings = settings;
    emit stateChanged();
    return true;
}

// The port takes the link's current settings with its own name written into them; a refusal is
// ignored here.
void Link::usePort(std::unique_ptr<Port> port) {
    m_impl->settings.portName = port->name();
    port->applySettings(m_impl->settings, nullptr);
    replacePort(std::move(port));
    emit stateChanged();
}

// Pointing the engine at the new port first ends a request on the old line as a port failure and
// moves the queued ones over. Clearing lost makes a pending reopen alarm return without acting.
// The old port is destroyed when this returns.
void Link::replacePort(std::unique_ptr<Port> port) {
    std::unique_ptr<Port> old = std::move(m_impl->port);
    m_impl->port = std::move(port);
    m_impl->lost = false;
    m_impl->exchange->setPort(m_impl->port.get());
    if (m_impl->port) {
        connect(m_impl->port.get(), &Port::lost, this, &Link::onPortLost);
    }
    if (old) {
        old->close();
    }
}

// Only the demo entry with a maker offered uses the maker; any other name, and the demo name
// without a maker, becomes a SerialPort.
std::unique_ptr<Port> Link::makePort(const QString& name) {
    if (name == demoBusName() && m_impl->demoPort) {
        return m_impl->demoPort(m_impl->clock, name);
    }
    return std::make_unique<SerialPort>(name);
}

// An already open port returns true without touching the flags; a fresh open clears lost and
// rearms failure reporting.
bool Link::ensureOpen() {
    Port* port = m_impl->port.get();
    if (!port) {
        reportFailure(link_texts::noPortChosen());
        return false;
    }
    if (port->isOpen()) {
        return true;
    }
    QString reason;
    if (!port->open(&reason)) {
        reportFailure(link_texts::cannotOpen(port->name(), reason));
        return false;
    }
    m_impl->failureTold = false;
    m_impl->lost = false;
    emit stateChanged();
    return true;
}

// Clearing lost makes a pending reopen alarm end without retrying.
void Link::close() {
    m_impl->lost = false;
    if (m_impl->port) {
        m_impl->port->close();
    }
    emit stateChanged();
}

bool Link::isOpen() const {
    return m_impl->port && m_impl->port->isOpen();
}

bool Link::isLost() const {
    return m_impl->lost;
}

bool Link::isDemoBus() const {
    return m_impl->port && m_impl->port->name() == demoBusName();
}

// However often lost arrives, only one alarm is armed; tryReopen arms the next one itself.
void Link::onPortLost() {
    m_impl->lost = true;
    emit stateChanged();
    if (m_impl->reopenTimer < 0) {
        m_impl->reopenTimer =
            m_impl->clock->after(kReopenIntervalMs, this, [this] { tryReopen(); });
    }
}

// The id is cleared first because this alarm has just fired. The method stops quietly when the
// line is no longer lost or no port remains. Otherwise it tries the same port and, if that fails,
// schedules another try.
void Link::tryReopen() {
    m_impl->reopenTimer = -1;
    Port* port = m_impl->port.get();
    if (!m_impl->lost || !port) {
        return;
    }
    // The same path again: the device came back where it was.
    if (port->isOpen() || port->open(nullptr)) {
        m_impl->lost = false;
        m_impl->failureTold = false;
        emit stateChanged();
        return;
    }
    m_impl->reopenTimer = m_impl->clock->after(kReopenIntervalMs, this, [this] { tryReopen(); });
}

void Link::offerDemoBus(DemoPortMaker makePort) {
    m_impl->demoPort = std::move(makePort);
}

// System names are sorted as text. On Windows, COM1 to COM30 come first in number order, followed
// by any system name not among them: finding COM3 and COM45 gives COM1 through COM30, then COM45.
// The demo entry always comes last.
QStringList Link::availablePorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names << info.portName();
    }
    std::sort(names.begin(), names.end());
#ifdef Q_OS_WIN
    QStringList numbered;
    for (int i = 1; i <= kNumberedPorts; ++i) {
        numbered << QStringLiteral("COM%1").arg(i);
    }
    for (const QString& name : names) {
        if (!numbered.contains(name)) {
            numbered << name;
        }
    }
    names = numbered;
#endif
    names << demoBusName();
    return names;
}

// Every user-facing failure passes through here. After one message, later ones are dropped until
// ensureOpen or tryReopen succeeds and clears failureTold.
void Link::reportFailure(const QString& message) {
    if (m_impl->failureTold) {
        return;
    }
    m_impl->failureTold = true;
    emit failure(message);
}
