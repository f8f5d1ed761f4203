// qxprobe: measurements of the workstation's own code on a real serial line, for bench/run.
//   qxprobe poll --port DEV --baud B --address A --period MS --seconds S [--hidden] [--upper]
//                [--record FILE] [--trend]
//   qxprobe wait --port DEV --baud B --address A --timeout-ms MS
//   qxprobe scan --port DEV --baud B --first F --last L
//   qxprobe startup --port DEV
//   qxprobe shot (--panel NAME | --all) [--out DIR] [--polls N] [--window]
//   qxprobe shift --profile P --baud B [--period MS] [--hours H] [--hidden]
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "probe.h"

namespace {

// The list printed in the help text and in the error for an unknown mode; it has to be kept in
// step with the modes table in main by hand.
const QString kModes = QStringLiteral("poll, wait, scan, startup, shot, shift");

// Screenshots are taken on the display the probe is started on; the measurements, and a shot
// without a display, run on the offscreen platform.
bool wantsDisplay(int argc, char** argv) {
    // True only for the shot mode with DISPLAY set. argv is read directly because the platform has
    // to be chosen before QApplication exists, which is before the parser can run.
    return argc > 1 && qstrcmp(argv[1], "shot") == 0 && !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

void report(std::initializer_list<std::pair<const char*, QString>> values) {
    QStringList pairs;
    for (const auto& [key, value] : values) {
        pairs << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
    }
    std::printf("%s\n", qPrintable(pairs.join(u' ')));
    // Standard output is block-buffered when it is a pipe, so the line is flushed to reach
    // bench/run as soon as it is written.
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    // A QT_QPA_PLATFORM already set in the environment always wins. Otherwise every mode except a
    // shot with a display runs offscreen. This has to happen before QApplication is built, because
    // the platform plugin is chosen when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !wantsDisplay(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("mode"), kModes);
    // Options given a default fall back to it when absent. Port, record and panel have no default,
    // so their value is empty when they are not given; runPollProbe, for one, takes an empty
    // record path to mean no recording.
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
    const QCommandLineOption first(QStringLiteral("first"), QStringLiteral("Scan from."),
                                   QStringLiteral("A"), QStringLiteral("0"));
    const QCommandLineOption last(QStringLiteral("last"), QStringLiteral("Scan to."),
                                  QStringLiteral("A"), QStringLiteral("250"));
    const QCommandLineOption upper(QStringLiteral("upper"),
                                   QStringLiteral("Scan with identification in the upper bank."));
    const QCommandLineOption hidden(
        QStringLiteral("hidden"), QStringLiteral("Poll with the panel hidden (nothing painted)."));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Record the readings to this CSV file."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption trend(QStringLiteral("trend"),
                                   QStringLiteral("Poll with the trend plot of every field open."));
    const QCommandLineOption panel(QStringLiteral("panel"),
                                   QStringLiteral("The panel to take a screenshot of."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Take a screenshot of every panel."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Screenshot folder."),
                                 QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption polls(QStringLiteral("polls"),
                                   QStringLiteral("Polls shown before the screenshot."),
                                   QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption window(QStringLiteral("window"),
                                    QStringLiteral("Save the panel window instead of the screen."));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Shift: the simulated module's profile."),
                                     QStringLiteral("P"), QStringLiteral("ac24"));
    const QCommandLineOption hours(QStringLiteral("hours"),
                                   QStringLiteral("Shift: line time simulated."),
                                   QStringLiteral("H"), QStringLiteral("8"));
    // The flags without a value name (upper, hidden, trend, all, window) are only tested with
    // isSet below.
    parser.addOptions({port, baud, address, period, seconds, timeout, first, last, upper, hidden,
                       record, trend, panel, all, out, polls, window, profile, hours});
    // Handles --help and unknown options by printing and exiting, before any probe runs.
    parser.process(app);

    ProbeOptions options;
    // The first positional argument is the mode. When none is given, value(0) is empty, which
    // matches no entry in the table and falls through to the error below.
    options.mode = parser.positionalArguments().value(0);
    options.port = parser.value(port);
    options.baud = parser.value(baud).toInt();
    options.address = parser.value(address).toInt();
    options.periodMs = parser.value(period).toInt();
    options.seconds = parser.value(seconds).toDouble();
    options.timeoutMs = parser.value(timeout).toInt();
    options.first = parser.value(first).toInt();
    options.last = parser.value(last).toInt();
    options.upperBank = parser.isSet(upper);
    options.hidden = parser.isSet(hidden);
    options.recordPath = parser.value(record);
    options.trend = parser.isSet(trend);
    options.panel = parser.value(panel);
    options.allPanels = parser.isSet(all);
    options.outDir = parser.value(out);
    options.polls = parser.value(polls).toInt();
    options.windowOnly = parser.isSet(window);
    options.profile = parser.value(profile);
    options.hours = parser.value(hours).toDouble();
    // Maps each mode name to its run function from probe.h. The first match runs, and its return
    // value becomes the process exit status.
    const std::pair<const char*, int (*)(const ProbeOptions&)> modes[] = {
        {"poll", runPollProbe},       {"wait", runWaitProbe}, {"scan", runScanProbe},
        {"startup", runStartupProbe}, {"shot", runShotProbe}, {"shift", runShiftProbe},
    };
    for (const auto& [name, run] : modes) {
        if (options.mode == QLatin1String(name)) {
            return run(options);
        }
    }
    // Status 2 marks a usage error, kept apart from the 0 and 1 that runPollProbe returns for its
    // results.
    std::fprintf(stderr, "qxprobe: the mode is one of %s\n", qPrintable(kModes));
    return 2;
}
