/*
 * Lists stored test runs. It opens the store the saved settings point to, preferring the server
 * when one is configured. It then reads the run headers that match the filter, up to the limit,
 * and prints them as JSON, CSV or one line per run before finishing.
 */
#include "ctl/records_run.h"

#include <QJsonObject>
#include <cstdio>

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "records/run_export.h"
#include "records/sql_record_store.h"
#include "records/store_settings.h"

using namespace records;

void RecordsRun::start() {
    const StoreSetup setup = setupForStart(StoreSettings::load());
    SqlRecordStore store(setup.server ? *setup.server : setup.local);
    if (!store.isOpen()) {
        // Newlines in the store's error are turned into spaces so the message stays on one error
        // line.
        printError(store.lastError().replace(u'\n', u' '));
        emit finished(kExitModuleFailure);
        return;
    }
    // A limit of zero or less is passed on as -1. For example, a limit of 0 asks for -1 runs, not
    // zero runs.
    const int limit = options().limit > 0 ? options().limit : -1;
    const std::optional<std::vector<RunHeader>> runs = store.runs(options().filter, limit);
    if (!runs) {
        printError(store.lastError().replace(u'\n', u' '));
        emit finished(kExitModuleFailure);
        return;
    }
    if (options().json) {
        printJson({{QStringLiteral("store"), store.target().describe()},
                   {QStringLiteral("runs"), runsJson(*runs)}});
    } else if (options().csv) {
        // CSV goes to stdout as raw UTF-8 bytes, bypassing printLine.
        std::fputs(runsCsv(*runs).toUtf8().constData(), stdout);
    } else {
        for (const RunHeader& h : *runs) {
            printLine(QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8")
                          .arg(shownTime(h.started), h.model, h.serial, QString::number(h.address),
                               h.bench, h.operatorName, verdictText(h.verdict),
                               h.id.toString(QUuid::WithoutBraces)));
        }
    }
    emit finished(kExitSuccess);
}
