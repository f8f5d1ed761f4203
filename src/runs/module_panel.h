#pragma once

#include <QString>

#include "discovery/identification.h"
#include "records/run_record.h"
#include "runs/plan_check.h"

class PanelWindow;
struct Workbench;

// The module a production run tests, and the panel and record it is tested with.
namespace runs {

struct ModuleUnderTest {
    FoundModule found;
    bool battery = false;
    bool upperBank = false;
    QString serial; // the label the operator typed or scanned
};

// Opens the panel of the module's model code on `bench` as the main window's Test does: the
// shared state names the module first (address, model, ranges, bank), the panel reads it as it
// opens. nullptr, with *error, when this build has no panel for the code.
PanelWindow* openModulePanel(Workbench& bench, const ModuleUnderTest& module,
                             const PanelForModel& panelFor, QString* error);

// The header of the module's run; its panel column names the plan and its version.
records::RunHeader runHeader(const Plan& plan, const ModuleUnderTest& module, const QString& bench,
                             const QString& operatorName);

} // namespace runs
