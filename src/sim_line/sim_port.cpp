/*
 * Simulates a serial port on the in-process bus. send() passes the clock's time to the bus's
 * animate(), hands the request to the bus and schedules the answer on the Clock, either whole or
 * split by character time. Each delivery appends to the input buffer and emits bytesArrived(). The
 * ids of pending timers are kept so that close(), removing the device and destruction can cancel
 * them.
 */
#include "sim_line/sim_port.h"

#include <QtMath>
#include <memory>

#include "link/clock.h"
#include "link/link_texts.h"
#include "sim/bus.h"

SimPort::SimPort(sim::Bus* bus, Clock* clock, const QString& name, QObject* parent)
    : Port(parent), m_bus(bus), m_clock(clock), m_name(name) {}

// Pending callbacks capture this, so they are cancelled before the port goes away.
SimPort::~SimPort() {
    cancelDeliveries();
}

bool SimPort::applySettings(const SerialSettings& settings, QString*) {
    // The simulated line takes every valid setting, so stored settings always round-trip.
    const QString portName = m_settings.portName;
    m_settings = settings;
    m_settings.portName = portName;
    return true;
}

bool SimPort::open(QString* error) {
    if (!m_present) {
        if (error) {
            *error = link_texts::noSuchDevice();
        }
        return false;
    }
    m_open = true;
    return true;
}

void SimPort::close() {
    m_open = false;
    m_input.clear();
    cancelDeliveries();
}

bool SimPort::send(const QByteArray& bytes) {
    if (!m_open) {
        return false;
    }
    m_bus->animate(m_clock->nowMs());
    const sim::Answer answer = m_bus->handle(bytes);
    if (answer.bytes.isEmpty()) {
        return true;
    }
    if (m_pacing == Pacing::Instant) {
        deliverLater(answer.delayMs, answer.bytes);
        return true;
    }
    // The request's own time on the wire, the module's delay, then one character at a time;
    // characters that fall in the same millisecond arrive together.
    const double charMs = characterMs();
    // At 115200 baud with 10-bit characters a character takes about 0.087 ms, so eleven or twelve
    // characters share each millisecond and arrive as one chunk.
    const double start = bytes.size() * charMs + answer.delayMs;
    const auto dueOf = [&](int index) { return qCeil(start + (index + 1) * charMs); };
    const int count = static_cast<int>(answer.bytes.size());
    int chunkStart = 0;
    for (int i = 0; i < count; ++i) {
        if (i + 1 == count || dueOf(i + 1) != dueOf(i)) {
            deliverLater(dueOf(i), answer.bytes.mid(chunkStart, i + 1 - chunkStart));
            chunkStart = i + 1;
        }
    }
    return true;
}

QByteArray SimPort::takeAll() {
    QByteArray out;
    out.swap(m_input);
    return out;
}

void SimPort::setPresent(bool present) {
    m_present = present;
    if (!present && m_open) {
        close();
        emit lost(link_texts::deviceRemoved());
    }
}

double SimPort::characterMs() const {
    return m_settings.characterBits() * 1000.0 / qMax(1, m_settings.baudRate);
}

void SimPort::deliverLater(int delayMs, const QByteArray& bytes) {
    // The timer id is known only after after() returns, so the callback reads it through a shared
    // pointer and removes itself from the pending set.
    auto id = std::make_shared<int>(-1);
    *id = m_clock->after(delayMs, this, [this, id, bytes] {
        m_deliveries.erase(*id);
        m_input += bytes;
        emit bytesArrived();
    });
    m_deliveries.insert(*id);
}

void SimPort::cancelDeliveries() {
    for (int id : m_deliveries) {
        m_clock->cancel(id);
    }
    m_deliveries.clear();
}
