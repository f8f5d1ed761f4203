#pragma once

#include <set>

#include "link/port.h"

class Clock;
namespace sim {
class Bus;
}

// A line to the in-process simulator: every frame written is one request to the bus, and its
// answer comes back through the clock, at once or paced at the line's real speed.
class SimPort : public Port {
    Q_OBJECT
public:
    enum class Pacing {
        Instant,   // the whole answer after the module's own delay (tests, demo)
        LineSpeed, // request and answer take their real time on the wire (benchmarks)
    };

    SimPort(sim::Bus* bus, Clock* clock, const QString& name, QObject* parent = nullptr);
    ~SimPort() override;

    QString name() const override { return m_name; }
    bool applySettings(const SerialSettings& settings, QString* error) override;
    int baudRate() const override { return m_settings.baudRate; }
    double characterBits() const override { return m_settings.characterBits(); }

    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return m_open; }

    void discardInput() override { m_input.clear(); }
    bool send(const QByteArray& bytes) override;
    qint64 bytesWaiting() const override { return m_input.size(); }
    QByteArray takeAll() override;

    void setPacing(Pacing pacing) { m_pacing = pacing; }
    // Pulls the adapter out (an open line is lost) or plugs it back in.
    void setPresent(bool present);
    bool present() const { return m_present; }

private:
    double characterMs() const;
    void deliverLater(int delayMs, const QByteArray& bytes);
    void cancelDeliveries();

    sim::Bus* m_bus;
    Clock* m_clock;
    QString m_name;
    SerialSettings m_settings;
    Pacing m_pacing = Pacing::Instant;
    bool m_open = false;
    bool m_present = true;
    QByteArray m_input;
    std::set<int> m_deliveries;
};
