/*
 * Reads a calibration override from QSettings group Calibration as trimmed decimal or 0x/0X
 * hexadecimal text. A missing key, unparsable text, or a value below 0 or above max yields
 * nullopt.
 */
#include "panels/framework/commands/firmware_constant.h"

#include <QSettings>

std::optional<int> storedFirmwareConstant(const char* key, int max) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Calibration"));
    const QString text = settings.value(QLatin1String(key)).toString().trimmed();
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? text.mid(2).toInt(&ok, 16)
                          : text.toInt(&ok, 10);
    if (!ok || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}
