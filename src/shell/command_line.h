#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "link/serial_settings.h"

class QCommandLineParser;

// The two start options of the workstation. They choose the line for this run only; the stored
// settings stay as they are.
struct StartOptions {
    bool demo = false; // start on the built-in demo bus
    QString port;      // start with this port (a device path or a system port name)
};

// Declares --help, --version, --demo and --port DEVICE.
void describeOptions(QCommandLineParser& parser);

// Whether the arguments ask only for the help or the version text, which must print without a
// display (before any QApplication exists).
bool asksForInformationOnly(int argc, const char* const* argv);

// Reads the parsed options; nothing and a reason when they contradict each other.
std::optional<StartOptions> readOptions(const QCommandLineParser& parser, QString* error);

// The line settings to start with: the stored ones, with the port the options choose.
SerialSettings startSettings(const SerialSettings& stored, const StartOptions& options);
