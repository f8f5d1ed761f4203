#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "link/clock.h"
#include "link/link.h"
#include "link/serial_settings_store.h"
#include "panels/readings/readings_bar.h"
#include "shell/command_line.h"
#include "shell/frm_comm.h"
#include "shell/qt_translations.h"
#include "sim_line/demo_bus.h"
#include "workbench/app_info.h"
#include "workbench/app_state.h"

namespace {

// Parity letters in the order of their codes: none, odd, even, mark, space.
const QString kParityLetters = QStringLiteral("noems");

} // namespace

int main(int argc, char** argv) {
    // A QApplication needs a display; the help and version texts are printed without one.
    std::unique_ptr<QCoreApplication> application;
    if (asksForInformationOnly(argc, argv)) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        application = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kAppVersion));

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(*application); // prints the help or version text and exits when asked
    if (!qobject_cast<QApplication*>(application.get())) {
        // "-h" was the value of an option after all: the windows need their QApplication.
        application.reset();
        application = std::make_unique<QApplication>(argc, argv);
    }
    QString error;
    const std::optional<StartOptions> options = readOptions(parser, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }

    // The desktop entry and the icon the package installs in the icon theme.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kDesktopId)));

    // After the command line: its help and errors stay in the language scripts expect.
    installQtChinese(*application);

    SystemClock clock;
    Link link(&clock);
    DemoBus::offerUnder(link);
    AppState state;
    const StoredSerialSettings stored = SerialSettingsStore::load();
    const SerialSettings settings = startSettings(stored.settings, *options);
    if (!link.setSettings(settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        if (!options->port.isEmpty()) {
            return 2;
        }
        link.setSettings(stored.settings);
    }
    state.ParityCode = std::max<qsizetype>(0, kParityLetters.indexOf(link.settings().parity));
    state.EchoSetting = stored.echo ? QStringLiteral("true") : QStringLiteral("false");

    ReadingsBar::addToEveryPanel();
    frmComm main(Workbench{&link, &state});
    QObject::connect(&main, &frmComm::exitRequested, application.get(), &QCoreApplication::quit);
    main.start();
    return QCoreApplication::exec();
}
