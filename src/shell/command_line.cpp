/*
 * Declares the workstation's command-line options, spots help or version requests before any
 * application object exists, checks the parsed options, and merges the chosen port into the stored
 * serial settings. describeOptions must run on a parser before it parses. readOptions reads that
 * parser after parsing, and startSettings then applies the result.
 */
#include "shell/command_line.h"

#include <QCommandLineParser>

#include "link/link.h"

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kPort = QStringLiteral("port");

} // namespace

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Test and calibration workstation for QX series RS-485 modules."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {kDemo, QStringLiteral("Start on the built-in demo bus of simulated modules.")});
    parser.addOption({kPort, QStringLiteral("Start with serial port DEVICE (e.g. /dev/ttyUSB0)."),
                      QStringLiteral("DEVICE")});
}

// Scans the raw argv from index 1, skipping the program name, by exact match only, so an argument
// such as "--help=x" or a combined "-hv" is not counted.
bool asksForInformationOnly(int argc, const char* const* argv) {
    static const QStringList kInformation = {QStringLiteral("-h"),     QStringLiteral("-?"),
                                             QStringLiteral("--help"), QStringLiteral("--help-all"),
                                             QStringLiteral("-v"),     QStringLiteral("--version")};
    for (int i = 1; i < argc; ++i) {
        if (kInformation.contains(QString::fromLocal8Bit(argv[i]))) {
            return true;
        }
    }
    return false;
}

// Writes to *error only when it returns nothing, so error must be non-null whenever failure is
// possible.
std::optional<StartOptions> readOptions(const QCommandLineParser& parser, QString* error) {
    if (!parser.positionalArguments().isEmpty()) {
        *error =
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    StartOptions options;
    options.demo = parser.isSet(kDemo);
    // Trimming turns "--port ' '" into an empty name, which the next check rejects as a missing
    // device.
    options.port = parser.value(kPort).trimmed();
    if (parser.isSet(kPort) && options.port.isEmpty()) {
        *error = QStringLiteral("--port needs a device name.");
        return std::nullopt;
    }
    if (options.demo && !options.port.isEmpty()) {
        *error = QStringLiteral("--demo and --port cannot be used together.");
        return std::nullopt;
    }
    return options;
}

// Only portName can change and every other field keeps its stored value. With neither option set,
// the stored port stays as it is.
SerialSettings startSettings(const SerialSettings& stored, const StartOptions& options) {
    SerialSettings settings = stored;
    if (options.demo) {
        settings.portName = Link::demoBusName();
    } else if (!options.port.isEmpty()) {
        settings.portName = options.port;
    }
    return settings;
}
