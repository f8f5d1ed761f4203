#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "ctl/console_prompter.h"
#include "ctl/ctl_line.h"
#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/plan_run.h"
#include "ctl/raw_run.h"
#include "ctl/read_run.h"
#include "ctl/records_run.h"
#include "ctl/scan_run.h"
#include "ctl/write_run.h"
#include "link/clock.h"
#include "link/exchange.h"
#include "link/link.h"
#include "records/record_writer.h"
#include "records/store_settings.h"
#include "sim_line/demo_bus.h"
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
    case CtlCommand::Records:
        return std::make_unique<RecordsRun>(options, link);
    case CtlCommand::Run:
        return std::make_unique<PlanRun>(options, link);
    }
    return nullptr;
}

bool keepsRun(const CtlOptions& options) {
    return options.record &&
           (options.command == CtlCommand::Read || options.command == CtlCommand::Write);
}

RunContext runContext(const CtlOptions& options, const records::StoreSettings& store) {
    RunContext context;
    context.bench = store.bench();
    context.operatorName = options.operatorName;
    context.serial = options.serial;
    context.programVersion = QString::fromLatin1(kAppVersion);
    return context;
}

constexpr int kQuietenSlackMs = 50;

// A reply still on its way when the command ended is let through before the line closes: on a
// shared line, a master that leaves mid-reply leaves the next one to read the rest of it.
void letTheLineQuieten(Link& link) {
    Exchange* exchange = link.exchange();
    QElapsedTimer waited;
    waited.start();
    while (exchange && exchange->busy() &&
           waited.elapsed() <= exchange->busyForMs() + kQuietenSlackMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kQuietenSlackMs);
    }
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
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    // A production run has an operator at the terminal; every other command runs unattended.
    ConsolePrompter prompter(options.command == CtlCommand::Run ? ConsolePrompter::Mode::Ask
                                                                : ConsolePrompter::Mode::Decline);
    Prompter::install(&prompter);

    SystemClock clock;
    Link link(&clock);
    DemoBus::offerUnder(link);
    QObject::connect(&link, &Link::failure, &link, &printError);
    if (options.command != CtlCommand::Records) {
        if (const int status = openCtlLine(link, options); status != kExitSuccess) {
            return status;
        }
    }
    // Made before the run, so that it outlives the run's panel and writes what the run left.
    std::unique_ptr<records::RecordWriter> writer;
    const records::StoreSettings store = records::StoreSettings::load();
    if (keepsRun(options)) {
        writer = std::make_unique<records::RecordWriter>(records::setupForStart(store));
        QObject::connect(writer.get(), &records::RecordWriter::trouble, &printError);
    }
    std::unique_ptr<CtlRun> run = makeRun(options, link);
    if (writer) {
        run->recordTo(writer.get(), runContext(options, store));
    }
    QObject::connect(run.get(), &CtlRun::finished, app.get(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    // Started from the event loop, so that a run that ends at once still ends it.
    QTimer::singleShot(0, run.get(), &CtlRun::start);
    const int status = app->exec();
    run.reset(); // its panel stops polling and takes back what it had queued
    letTheLineQuieten(link);
    return status;
}
