#pragma once

#include <QList>

#include "link/link_texts.h"
#include "link/port.h"

// A line the test drives byte by byte: it records what was sent and delivers what the test
// feeds, whenever the test feeds it.
class FakePort : public Port {
    Q_OBJECT
public:
    using Port::Port;

    QString name() const override { return QStringLiteral("FAKE"); }
    bool applySettings(const SerialSettings& settings, QString*) override {
        m_baud = settings.baudRate;
        return true;
    }
    int baudRate() const override { return m_baud; }
    bool open(QString* error) override {
        if (!m_present) {
            *error = link_texts::noSuchDevice();
            return false;
        }
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void discardInput() override { m_input.clear(); }
    bool send(const QByteArray& bytes) override {
        sent << bytes;
        return true;
    }
    qint64 bytesWaiting() const override { return m_input.size(); }
    QByteArray takeAll() override {
        ++reads;
        QByteArray out;
        out.swap(m_input);
        return out;
    }

    void feed(const QByteArray& bytes) {
        m_input += bytes;
        emit bytesArrived();
    }
    void vanish() {
        m_present = false;
        m_open = false;
        emit lost(link_texts::deviceRemoved());
    }
    void plugIn() { m_present = true; }

    QList<QByteArray> sent;
    int reads = 0;

private:
    int m_baud = 9600;
    bool m_open = false;
    bool m_present = true;
    QByteArray m_input;
};
