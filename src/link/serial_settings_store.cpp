/*
 * Saves the line settings, port and echo flag to the per-user QSettings store and reads them back.
 * Each value is checked on its own, so a bad one falls back to its default without spoiling the
 * rest. A port is stored as a bare number where commPortNumber yields one, and otherwise by name.
 * On load, a number becomes a COM name only on Windows, and a missing or unusable port gives way
 * to the first port, in sorted order, that the system lists.
 */
#include "link/serial_settings_store.h"

#include <QSerialPortInfo>
#include <QSettings>
#include <algorithm>

#include "link/link.h"
#include "link/port_names.h"

namespace {

const QString kSection = QStringLiteral("Properties");
const QString kSettings = QStringLiteral("Settings");
const QString kCommPort = QStringLiteral("CommPort");
const QString kHandshaking = QStringLiteral("Handshaking");
const QString kEcho = QStringLiteral("Echo");

constexpr int kMaxHandshaking = 3;

QString storedPortValue(const QString& portName) {
    const int number = commPortNumber(portName);
    return number > 0 ? QString::number(number) : portName;
}

// A port number is a COM port where the platform has them; elsewhere a stored number means
// nothing and the default port is taken.
QString portFromStored(const QString& value) {
    const QString text = value.trimmed();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber) {
#ifdef Q_OS_WIN
        // Numbers 1 to 255 become COM1 to COM255; 0, negatives and 256 or more count as no port.
        return number > 0 && number < 256 ? QStringLiteral("COM%1").arg(number) : QString();
#else
        Q_UNUSED(number);
        return {};
#endif
    }
    return isValidPortName(text) ? text : QString();
}

} // namespace

void SerialSettingsStore::save(const SerialSettings& settings, bool echo) {
    QSettings store;
    store.beginGroup(kSection);
    store.setValue(kSettings, settings.settingsText());
    // The demo bus is a try-out: the next start still looks for the real line stored before.
    if (settings.portName != Link::demoBusName()) {
        store.setValue(kCommPort, storedPortValue(settings.portName));
    }
    store.setValue(kHandshaking, QString::number(settings.handshaking));
    store.setValue(kEcho, echo ? QStringLiteral("true") : QStringLiteral("false"));
}

StoredSerialSettings SerialSettingsStore::load() {
    QSettings store;
    store.beginGroup(kSection);
    StoredSerialSettings stored;
    // Its result is not checked: a missing or invalid text leaves the default settings in place.
    stored.settings.parseSettingsText(store.value(kSettings).toString());
    stored.settings.portName = portFromStored(store.value(kCommPort).toString());
    if (stored.settings.portName.isEmpty()) {
        stored.settings.portName = defaultPortName();
    }
    bool ok = false;
    // The value is read as trimmed text, so " 2 " gives 2; anything outside 0 to 3 keeps the
    // default of 0.
    const int handshaking = store.value(kHandshaking).toString().trimmed().toInt(&ok);
    if (ok && handshaking >= 0 && handshaking <= kMaxHandshaking) {
        stored.settings.handshaking = handshaking;
    }
    // Only a case-insensitive "true" turns echo on; a missing key reads as false.
    stored.echo = store.value(kEcho).toString().trimmed().compare(QLatin1String("true"),
                                                                  Qt::CaseInsensitive) == 0;
    return stored;
}

QString SerialSettingsStore::defaultPortName() {
    QStringList system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        system << info.portName();
    }
    // When no ports are found, Windows still gets COM1 to try, while elsewhere the name stays
    // empty.
    if (system.isEmpty()) {
#ifdef Q_OS_WIN
        return QStringLiteral("COM1");
#else
        return {};
#endif
    }
    // Sorting makes the choice independent of the order the system lists ports in; for example,
    // ttyUSB0 and ttyS0 give ttyS0.
    std::sort(system.begin(), system.end());
    return system.first();
}
