#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "ctl/console_prompter.h"
#include "ctl/ctl_line.h"
#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/plan_run.h"
#include "ctl/raw_run.h"
#include "ctl/read_run.h"
#include "ctl/scan_run.h"
#include "ctl/write_run.h"
#include "link/clock.h"
#include "link/link.h"
#include "workbench/app_info.h"

namespace {

// Qt's own notes (a missing runtime directory, a platform plugin's limits) are no errors of the
// run; only what ends it reaches standard error.
void keepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        printError(message);
    }
}

// Only a read and a run build a panel, and a panel needs widgets; they are drawn nowhere.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, CtlCommand command) {
    if (command != CtlCommand::Read && command != CtlCommand::Run) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

std::unique_ptr<CtlRun> makeRun(const CtlOptions& options, Link& link) {
    switch (options.command) {
    case CtlCommand::Scan:
        return std::make_unique<ScanRun>(options, link);
    case CtlCommand::Read:
        return std::make_unique<ReadRun>(options, link);
    case CtlCommand::Write:
        return std::make_unique<WriteRun>(options, link);
    case CtlCommand::Raw:
        return std::make_unique<RawRun>(options, link);
    case CtlCommand::Run:
        return std::make_unique<PlanRun>(options, link);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CtlParse parse = parseCtlArguments(arguments);
    switch (parse.outcome) {
    case CtlParse::Outcome::Help:
        printLine(parse.text);
        return kExitSuccess;
    case CtlParse::Outcome::Version:
        printLine(QStringLiteral("qxctl %1").arg(QString::fromLatin1(kAppVersion)));
        return kExitSuccess;
    case CtlParse::Outcome::UsageError:
        printError(parse.text);
        return kExitUsage;
    case CtlParse::Outcome::Run:
        break;
    }
    const CtlOptions& options = parse.options;
    qInstallMessageHandler(keepQtNotesQuiet);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, options.command);
    // A production run has an operator at the terminal; every other command runs unattended.
    ConsolePrompter prompter(options.command == CtlCommand::Run ? ConsolePrompter::Mode::Ask
                                                                : ConsolePrompter::Mode::Decline);
    Prompter::install(&prompter);

    SystemClock clock;
    Link link(&clock);
    QObject::connect(&link, &Link::failure, &link, &printError);
    if (const int status = openCtlLine(link, options); status != kExitSuccess) {
        return status;
    }
    const std::unique_ptr<CtlRun> run = makeRun(options, link);
    QObject::connect(run.get(), &CtlRun::finished, app.get(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    // Started from the event loop, so that a run that ends at once still ends it.
    QTimer::singleShot(0, run.get(), &CtlRun::start);
    return app->exec();
}
