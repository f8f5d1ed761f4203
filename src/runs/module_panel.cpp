/*
 * Prepares a production run of one module. openModulePanel writes the module's identity into the
 * bench's shared AppState, then builds the panel that panelFor names for its model code. runHeader
 * fills the run record's header from the module, the bench, the operator and the plan.
 */
#include "runs/module_panel.h"

#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "runs/run_texts.h"
#include "workbench/app_info.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

namespace runs {

PanelWindow* openModulePanel(Workbench& bench, const ModuleUnderTest& module,
                             const PanelForModel& panelFor, QString* error) {
    // The state is written before `make` is called, because the new panel reads it.
    AppState& state = *bench.state;
    state.CurrentAddress = QString::number(module.found.address);
    state.CurrentModel = module.found.model;
    state.VoltageRange = module.found.voltageRange;
    state.CurrentRange = module.found.currentRange;
    state.BatteryFlag = module.battery;
    state.UpperBank = module.upperBank;
    // panelFor maps a model code to a panel name. findPanel returns null when the catalog has no
    // panel of that name.
    const QString name = panelFor(module.found.model);
    const PanelEntry* entry = findPanel(name);
    if (!entry) {
        *error = QStringLiteral("Model code %1 opens %2, which this build does not have.")
                     .arg(module.found.model, name);
        return nullptr;
    }
    auto* panel = qobject_cast<PanelWindow*>(entry->make(bench));
    // `error` must point at a string, since it is written without a check. When the made object is
    // no PanelWindow, nullptr comes back with this message.
    if (!panel) {
        *error = QStringLiteral("%1 is no test panel.").arg(name);
    }
    return panel;
}

records::RunHeader runHeader(const Plan& plan, const ModuleUnderTest& module, const QString& bench,
                             const QString& operatorName) {
    records::RunHeader header;
    header.bench = bench;
    header.programVersion = QString::fromLatin1(kAppVersion);
    header.operatorName = operatorName;
    header.address = module.found.address;
    header.model = module.found.model;
    // The bank is recorded as text chosen by upperBank.
    header.bank = module.upperBank ? QStringLiteral("0x00F0") : QStringLiteral("0x0050");
    header.ranges = QStringLiteral("电压量程=%1; 电流量程=%2")
                        .arg(module.found.voltageRange)
                        .arg(module.found.currentRange);
    header.serial = module.serial;
    // The panel column holds the plan's label, for example "Meter v3" for name "Meter" and version
    // "3".
    header.panel = run_text::kRunBy.arg(plan.label());
    return header;
}

} // namespace runs
