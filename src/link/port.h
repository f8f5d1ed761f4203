#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "link/serial_settings.h"

// One serial line as the exchange engine sees it. Implemented over QSerialPort for real adapters
// and pseudo-terminals, and in-process over the simulator for the demo bus and the tests.
class Port : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Port() override = default;

    virtual QString name() const = 0;
    // Takes the line settings (the port name is not among them). A setting the line cannot take
    // returns false with a user-facing reason in *error and leaves the previous settings.
    virtual bool applySettings(const SerialSettings& settings, QString* error) = 0;
    virtual int baudRate() const = 0;
    virtual double characterBits() const = 0;

    // Opens the line; on failure returns false and a user-facing reason in *error.
    virtual bool open(QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual void discardInput() = 0;
    virtual bool send(const QByteArray& bytes) = 0;
    virtual qint64 bytesWaiting() const = 0;
    virtual QByteArray takeAll() = 0;
    // A hint that nothing can be decided before `count` more bytes are there: the port may stay
    // quiet (no bytesArrived) until then. bytesWaiting() and takeAll() still reach every byte
    // that arrived, so a reply cut short is not lost when its wait ends.
    virtual void awaitBytes(int count) { Q_UNUSED(count) }

signals:
    void bytesArrived();
    // The line went away while open (adapter pulled, device removed). The port is closed.
    void lost(const QString& reason);
};
