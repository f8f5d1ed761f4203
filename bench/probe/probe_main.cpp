// qxprobe: measurements of the workstation's own code on a real serial line, for bench/run.
//   qxprobe poll --port DEV --baud B --address A --period MS --seconds S
//   qxprobe wait --port DEV --baud B --address A --timeout-ms MS
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "link/link.h"
#include "probe.h"

namespace {

const QString kModes = QStringLiteral("poll, wait");

} // namespace

bool openLine(Link& link, const ProbeOptions& options) {
    SerialSettings settings = link.settings();
    settings.portName = options.port;
    settings.baudRate = options.baud;
    QString error;
    if (!link.setSettings(settings, &error) || !link.ensureOpen()) {
        std::fprintf(stderr, "qxprobe: cannot open %s: %s\n", qPrintable(options.port),
                     qPrintable(error));
        return false;
    }
    return true;
}

void report(std::initializer_list<std::pair<const char*, QString>> values) {
    QStringList pairs;
    for (const auto& [key, value] : values) {
        pairs << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
    }
    std::printf("%s\n", qPrintable(pairs.join(u' ')));
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("mode"), kModes);
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Line device."),
                                  QStringLiteral("DEV"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Line speed."),
                                  QStringLiteral("B"), QStringLiteral("9600"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Module."),
                                     QStringLiteral("A"), QStringLiteral("1"));
    const QCommandLineOption period(QStringLiteral("period"), QStringLiteral("Send period."),
                                    QStringLiteral("MS"), QStringLiteral("200"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Poll time."),
                                     QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption timeout(QStringLiteral("timeout-ms"), QStringLiteral("Wait limit."),
                                     QStringLiteral("MS"), QStringLiteral("25000"));
    parser.addOptions({port, baud, address, period, seconds, timeout});
    parser.process(app);

    ProbeOptions options;
    options.mode = parser.positionalArguments().value(0);
    options.port = parser.value(port);
    options.baud = parser.value(baud).toInt();
    options.address = parser.value(address).toInt();
    options.periodMs = parser.value(period).toInt();
    options.seconds = parser.value(seconds).toDouble();
    options.timeoutMs = parser.value(timeout).toInt();
    if (options.mode == QLatin1String("poll")) {
        return runPollProbe(options);
    }
    if (options.mode == QLatin1String("wait")) {
        return runWaitProbe(options);
    }
    std::fprintf(stderr, "qxprobe: the mode is one of %s\n", qPrintable(kModes));
    return 2;
}
