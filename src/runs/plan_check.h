#pragma once

#include <QString>
#include <functional>

#include "runs/plan.h"

// Resolves a parsed plan against the panels its model codes open, before the line is touched:
// every command's control must be a button of the panel, every named reading a box of it, and an
// automatic check needs the panel's automatic check. Each panel is built once on a line of its
// own that reaches no port, looked at and thrown away.
namespace runs {

// The panel a model code opens (the main window's model table).
using PanelForModel = std::function<QString(const QString& model)>;

// "" when the plan fits the panel of every model it covers; else the first misfit, naming the
// step and the field.
QString checkPlanOnPanels(const Plan& plan, const PanelForModel& panelFor);

} // namespace runs
