/*
 * Turns line settings into and out of the comma-separated settings text, and works out how many
 * bits one character takes on the line. parseSettingsText checks all four fields before it assigns
 * any of them, so a rejected text leaves the object exactly as it was.
 */
#include "link/serial_settings.h"

#include <QStringList>

namespace {

constexpr int kMaxBaudRate = 4000000;

bool isParityLetter(QChar c) {
    return QStringLiteral("noems").contains(c);
}

} // namespace

QString SerialSettings::settingsText() const {
    return QStringLiteral("%1,%2,%3,%4").arg(baudRate).arg(parity).arg(dataBits).arg(stopBits);
}

double SerialSettings::characterBits() const {
    // Example: 9600,e,7,2 gives 1 start + 7 data + 1 parity + 2 stop = 11 bits; "1.5" stop bits
    // make the total fractional.
    return 1 + dataBits + (parity == QLatin1Char('n') ? 0 : 1) + stopBits.toDouble();
}

bool SerialSettings::parseSettingsText(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) {
        return false;
    }
    bool baudOk = false;
    const int baud = fields[0].trimmed().toInt(&baudOk);
    const QString parityField = fields[1].trimmed().toLower();
    bool bitsOk = false;
    const int bits = fields[2].trimmed().toInt(&bitsOk);
    const QString stop = fields[3].trimmed();
    if (!baudOk || baud <= 0 || baud > kMaxBaudRate) {
        return false;
    }
    if (parityField.size() != 1 || !isParityLetter(parityField[0])) {
        return false;
    }
    // Four data bits pass here, but the serial port refuses anything under five when the settings
    // are applied.
    if (!bitsOk || bits < 4 || bits > 8) {
        return false;
    }
    if (stop != QLatin1String("1") && stop != QLatin1String("1.5") && stop != QLatin1String("2")) {
        return false;
    }
    baudRate = baud;
    parity = parityField[0];
    dataBits = bits;
    stopBits = stop;
    return true;
}
