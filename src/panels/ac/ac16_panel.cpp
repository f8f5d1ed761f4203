/*
 * Opens the shared AC power panel set up for the Ac16 model.
 */
#include "panels/ac/ac16_panel.h"

const QString Ac16Panel::kTitle = AcPowerPanel::title(AcPowerModel::Ac16);

Ac16Panel::Ac16Panel(Workbench& bench) : AcPowerPanel(bench, AcPowerModel::Ac16) {
    open();
}
