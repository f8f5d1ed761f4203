#pragma once

#include "link/serial_settings.h"

// The serial settings in the per-user settings store: section "Properties", keys "Settings",
// "CommPort", "Handshaking" and "Echo". The application and organisation names that QSettings
// files them under are set by the program's main().
struct StoredSerialSettings {
    SerialSettings settings;
    bool echo = false;
};

class SerialSettingsStore {
public:
    static void save(const SerialSettings& settings, bool echo);
    // What was stored, each value checked on its own: a missing or invalid one gives its
    // default, a missing or invalid port the first port of the system.
    static StoredSerialSettings load();
    static QString defaultPortName();
};
