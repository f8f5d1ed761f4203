/*
 * Builds each catalog panel on a fresh bench with a still generic module at address 5. Panels that
 * isKind rejects are deleted unshown; the rest are shown under a main window, checked and closed.
 */
#include "support/catalog_panels.h"

#include <gtest/gtest.h>

#include "panels/panel_catalog.h"
#include "shell/child_windows.h"
#include "support/panel_bench.h"

void forEachCatalogPanel(const std::function<bool(QWidget*)>& isKind,
                         const std::function<void(const QString& name, QWidget*)>& check) {
    for (const PanelEntry& entry : panelCatalog()) {
        PanelBench bench;
        bench.addStillModule(5, QStringLiteral("generic"));
        QWidget main;
        ChildWindows windows(&main);
        QWidget* panel = entry.make(bench.bench);
        if (!isKind(panel)) {
            delete panel;
            continue;
        }
        SCOPED_TRACE(entry.name.toStdString());
        windows.open(panel, ChildWindows::Blocking::No);
        check(entry.name, panel);
        PanelBench::closePanel(panel);
    }
}
