#include "ctl/scan_run.h"

#include <QJsonObject>

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "discovery/address_scan.h"
#include "link/link.h"
#include "shell/model_table.h"

namespace {

// The caption of the window that opens for `model`, or the panel's name where it has none.
QString panelFor(const QString& model) {
    const QString panel = panelForModel(model);
    const QString title = panelTitle(panel);
    return title.isEmpty() ? panel : title;
}

} // namespace

ScanRun::ScanRun(const CtlOptions& options, Link& link, QObject* parent)
    : CtlRun(options, link, parent), m_scan(new AddressScan(link.exchange(), this)) {
    connect(m_scan, &AddressScan::moduleFound, this, &ScanRun::onModuleFound);
    connect(m_scan, &AddressScan::finished, this, &ScanRun::onFinished);
    connect(m_scan, &AddressScan::lineFailed, this, [this] { emit finished(kExitModuleFailure); });
}

void ScanRun::start() {
    m_scan->start(options().scan);
}

void ScanRun::onModuleFound(const FoundModule& module) {
    // A module that gave no model code has no panel and no ranges; only why is told. Nothing
    // a module sends is printed as text, so no control character reaches the terminal.
    if (options().json) {
        QJsonObject entry{
            {QStringLiteral("address"), module.address},
            {QStringLiteral("identified"), module.identified()},
        };
        if (module.identified()) {
            entry.insert(QStringLiteral("model"), module.model);
            entry.insert(QStringLiteral("voltage_range"), module.voltageRange);
            entry.insert(QStringLiteral("current_range"), module.currentRange);
            entry.insert(QStringLiteral("panel"), panelFor(module.model));
        } else {
            entry.insert(QStringLiteral("remark"), moduleRemark(module));
        }
        m_modules.append(entry);
        return;
    }
    // Printed as found: a whole range takes more than a minute.
    QStringList columns = moduleRowTexts(module);
    columns << (module.identified() ? panelFor(module.model) : moduleRemark(module));
    printLine(columns.join(QLatin1Char('\t')));
}

void ScanRun::onFinished() {
    if (options().json) {
        printJson({{QStringLiteral("modules"), m_modules}});
    }
    if (!m_scan->anyFound()) {
        printError(kNoModuleFound);
        emit finished(kExitModuleFailure);
        return;
    }
    emit finished(kExitSuccess);
}
