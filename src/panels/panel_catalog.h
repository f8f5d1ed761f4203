#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;
struct Workbench;

// The test panels that exist, by the names the model-code table uses. A panel is a top-level
// window with Qt::WA_DeleteOnClose; whoever opens it re-enables the main window when it is
// destroyed.
struct PanelEntry {
    QString name;  // e.g. "Ac24Panel"
    QString title; // window caption, also shown in the "open panel" menu
    std::function<QWidget*(Workbench& bench)> make;
};

const std::vector<PanelEntry>& panelCatalog();
const PanelEntry* findPanel(const QString& name);
