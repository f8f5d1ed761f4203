#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/serial_settings.h"

class Clock;
class Exchange;
class Port;
class TrafficLog;

// The workstation's one serial line (the port object every window reaches through the main
// window): the chosen port, its settings, its exchange engine and its traffic log.
class Link : public QObject {
    Q_OBJECT
public:
    // The port list entry that stands for the built-in simulated bus.
    static QString demoBusName();
    // Makes the port of the demo entry. The program that offers the demo bus hands it over
    // (the line itself knows no simulator); without it the entry is tried as a serial port.
    using DemoPortMaker = std::function<std::unique_ptr<Port>(Clock* clock, const QString& name)>;

    explicit Link(Clock* clock, QObject* parent = nullptr);
    ~Link() override;

    Exchange* exchange() const;
    TrafficLog* log() const;
    Clock* clock() const;
    Port* port() const;

    SerialSettings settings() const;
    // Takes new settings; a new port name closes the old line and selects the new one (closed).
    // Settings the line refuses leave everything as it was and return false with the reason.
    bool setSettings(const SerialSettings& settings, QString* error = nullptr);
    // Replaces the line by `port` (tests and benchmarks); the link owns it from now on.
    void usePort(std::unique_ptr<Port> port);

    // Opens the line if it is not open. On failure emits failure() and returns false.
    bool ensureOpen();
    // Closes the line; a lost line is no longer reopened by itself.
    void close();
    bool isOpen() const;
    // The line vanished while open (adapter pulled). Until it is closed or another port is
    // chosen, the link tries every kReopenIntervalMs to open the same port again.
    bool isLost() const;
    bool isDemoBus() const;
    static constexpr int kReopenIntervalMs = 1000;

    // Puts the demo bus under the demo entry; offered once, before the entry is chosen.
    void offerDemoBus(DemoPortMaker makePort);

    // The system's serial ports followed by the demo bus. Where the platform numbers its ports
    // (COM1, COM2 ...), the first thirty numbers are always offered.
    static QStringList availablePorts();

signals:
    // The port, its settings, or whether it is open or lost changed.
    void stateChanged();
    // A user-facing message: no port chosen, the port could not be opened, or it vanished.
    // Told once per failure; a successful open makes the next failure worth telling again.
    void failure(const QString& message);

private:
    void replacePort(std::unique_ptr<Port> port);
    std::unique_ptr<Port> makePort(const QString& name);
    void reportFailure(const QString& message);
    void onPortLost();
    void tryReopen();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
