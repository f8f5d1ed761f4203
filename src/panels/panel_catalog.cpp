#include "panels/panel_catalog.h"

const std::vector<PanelEntry>& panelCatalog() {
    // One line per built panel.
    static const std::vector<PanelEntry> entries = {
    };
    return entries;
}

const PanelEntry* findPanel(const QString& name) {
    for (const PanelEntry& entry : panelCatalog()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}
