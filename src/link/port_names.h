#pragma once

#include <QString>

// Port names as the system gives them ("COM3", "ttyUSB0", a device path) and as the settings
// dialog and the settings store show them ("Com3", the port number 3).

// "COM3" reads "Com3"; every other name reads as it is.
QString portDisplayName(const QString& portName);
// The inverse, for an entry chosen or typed by the user: "com3" and "Com3" mean "COM3".
QString portNameFromDisplay(const QString& text);
// 3 for "COM3", 0 for a port without a number.
int commPortNumber(const QString& portName);
// A name the line may carry: printable and of sensible length (empty means no port chosen).
bool isValidPortName(const QString& name);
