/*
 * A Port whose line the test drives: send() only records frames in `sent`, feed() adds bytes and
 * emits bytesArrived(), and takeAll() hands over everything buffered, counting each read.
 * awaitBytes() only records its count in `hints`. Settings are just stored, so baudRate() and
 * characterBits() report what was applied. vanish() makes the device absent and closed and emits
 * lost(), and open() fails until plugIn().
 */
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
        m_settings = settings;
        return true;
    }
    int baudRate() const override { return m_settings.baudRate; }
    double characterBits() const override { return m_settings.characterBits(); }
    bool open(QString* error) override {
        // Absent only between vanish() and plugIn().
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
        // Swapping hands over the buffer and leaves the input empty for the next feed.
        out.swap(m_input);
        return out;
    }
    void awaitBytes(int count) override { hints << count; }

    void feed(const QByteArray& bytes) {
        m_input += bytes;
        // Emitted after appending, so a handler reading at once sees the new bytes.
        emit bytesArrived();
    }
    void vanish() {
        m_present = false;
        m_open = false;
        // Closed before lost() is emitted, so a handler already sees isOpen() as false.
        emit lost(link_texts::deviceRemoved());
    }
    void plugIn() { m_present = true; }

    QList<QByteArray> sent;
    int reads = 0;
    QList<int> hints; // every awaitBytes() count, in order

private:
    SerialSettings m_settings;
    bool m_open = false;
    bool m_present = true;
    QByteArray m_input;
};
