#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Opens every panel of the catalog that `isKind` accepts on a still generic module, shown as a
// child of a main window as the workstation shows it, and runs `check` on it and its catalog
// name, under that name.
void forEachCatalogPanel(const std::function<bool(QWidget*)>& isKind,
                         const std::function<void(const QString& name, QWidget*)>& check);

template <typename Kind> void forEachCatalogPanel(const std::function<void(QWidget*)>& check) {
    forEachCatalogPanel([](QWidget* panel) { return qobject_cast<Kind*>(panel) != nullptr; },
                        [&check](const QString&, QWidget* panel) { check(panel); });
}

inline bool anyPanel(QWidget*) {
    return true;
}
