#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "link/clock.h"
#include "link/link.h"
#include "link/serial_settings_store.h"
#include "workbench/app_info.h"
#include "workbench/app_state.h"
#include "shell/command_line.h"
#include "shell/frm_comm.h"
#include "shell/qt_translations.h"

namespace {

// Parity letters in the order of their codes: none, odd, even, mark, space.
const QString kParityLetters = QStringLiteral("noems");

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kAppVersion));

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    QString error;
    const std::optional<StartOptions> options = readOptions(parser, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }

    // After the command line: its help and errors stay in the language scripts expect.
    installQtChinese(app);

    SystemClock clock;
    Link link(&clock);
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

    frmComm main(Workbench{&link, &state});
    QObject::connect(&main, &frmComm::exitRequested, &app, &QCoreApplication::quit);
    main.start();
    return app.exec();
}
