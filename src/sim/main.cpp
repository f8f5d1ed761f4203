/*
 * Runs the simulator: parses options, builds a bus of modules with a fault plan, picks a byte
 * stream and serves it until the line closes. With a pseudo-terminal, the slave's path goes to
 * standard output so a caller can open it; otherwise requests come on standard input and replies
 * leave on standard output. Exit status is 2 for bad options, 1 when no pseudo-terminal opens, and
 * otherwise what the event loop returns.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

#include "sim/bus.h"
#include "sim/exit_watch.h"
#include "sim/line_server.h"
#include "sim/profiles.h"
#include "sim/pseudo_terminal.h"
#include "sim/sim_options.h"

namespace {

void listProfiles() {
    for (const sim::Profile& profile : sim::allProfiles()) {
        // The profile's main code comes first, then the others, separated by spaces.
        const QString codes = (QStringList{profile.modelCode} + profile.otherCodes).join(u' ');
        std::printf("%-16s %s\n", qPrintable(profile.name), qPrintable(codes));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qxsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QX_VERSION));
    QCommandLineParser parser;
    sim::addSimOptions(parser);
    parser.process(app);

    QString error;
    const auto options = sim::readSimOptions(parser, &error);
    if (!options) {
        std::fprintf(stderr, "qxsim: %s\n", qPrintable(error));
        return 2;
    }
    if (options->listProfiles) {
        listProfiles();
        return 0;
    }

    sim::Bus bus;
    bus.setFaultPlan(options->faults);
    for (const sim::DemoModule& module : options->modules) {
        // The code printed is read back from the module's registers, so it shows the code the
        // module was actually set up with.
        const sim::Module* added = bus.add(module.address, module.profile);
        std::fprintf(stderr, "qxsim: module %d: %s (%s)\n", module.address,
                     qPrintable(added->profile().name), qPrintable(added->modelCode()));
    }

    sim::PseudoTerminal pty;
    int readFd = STDIN_FILENO;
    int writeFd = STDOUT_FILENO;
    sim::ExitWatch exitWatch;
    if (options->pty) {
        if (!pty.open(&error)) {
            std::fprintf(stderr, "qxsim: no pseudo-terminal: %s\n", qPrintable(error));
            return 1;
        }
        readFd = writeFd = pty.masterFd();
        std::printf("%s\n", qPrintable(pty.slavePath()));
        std::fflush(stdout);
        exitWatch.watchStandardInput();
    }

    sim::LineServer server(bus, readFd, writeFd, options->line);
    QObject::connect(&server, &sim::LineServer::closed, &app, [](const QString& reason) {
        std::fprintf(stderr, "qxsim: line closed: %s\n", qPrintable(reason));
        QCoreApplication::quit();
    });
    const int status = app.exec();
    // Printed after the event loop ends, whether the line closed or the loop was quit otherwise.
    std::fprintf(stderr, "qxsim: %d faults injected\n", bus.faultsInjected());
    return status;
}
