#pragma once

#include <QString>

// Line settings as the settings text "9600,n,8,1" and the handshaking code carry them.
struct SerialSettings {
    QString portName;
    int baudRate = 9600;
    QChar parity = QLatin1Char('n'); // n, o, e, m, s
    int dataBits = 8;
    QString stopBits = QStringLiteral("1"); // "1", "1.5" or "2"
    int handshaking = 0;                    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both

    QString settingsText() const; // "9600,n,8,1"
    // Bits a character takes on the line: start, data, parity, stop.
    double characterBits() const;
    // Parses a settings text; returns false (and leaves *this unchanged) when it is not valid.
    bool parseSettingsText(const QString& text);
    bool operator==(const SerialSettings&) const = default;
};
