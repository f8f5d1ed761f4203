#include "panels/analog_out/analog_out_lock.h"

#include <QSettings>

std::uint16_t analogOutUnlockValue() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Calibration"));
    const QString text = settings.value(QStringLiteral("AnalogOutUnlock")).toString().trimmed();
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? text.mid(2).toInt(&ok, 16)
                          : text.toInt(&ok, 10);
    return ok && value >= 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value)
                                               : kDefaultUnlockValue;
}
