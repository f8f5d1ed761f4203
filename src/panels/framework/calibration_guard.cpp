/*
 * Reads the two calibration guard bytes from the Calibration settings group. Each is decimal, or
 * hexadecimal after a 0x of either case, and falls back to its default when empty, unparsable or
 * outside 0 to 255, so 0x1F gives 31 and 300 gives the default.
 */
#include "panels/framework/calibration_guard.h"

#include <QSettings>

namespace {

std::uint8_t storedByte(const QSettings& settings, const char* key, std::uint8_t fallback) {
    const QString text = settings.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty()) {
        return fallback;
    }
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? text.mid(2).toInt(&ok, 16)
                          : text.toInt(&ok, 10);
    return ok && value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : fallback;
}

} // namespace

GuardPair calibrationGuard() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Calibration"));
    return {storedByte(settings, "GuardFirst", kDefaultGuardPair.first),
            storedByte(settings, "GuardSecond", kDefaultGuardPair.second)};
}
