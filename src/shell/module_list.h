#pragma once

#include <QTreeWidget>
#include <vector>

#include "discovery/identification.h"

// The main window's module list `LV`: one row per module the scan found, with the module's own
// ranges kept beside its row. A row is selected by a click or by the keyboard alike; a module's
// confirmed new address, model code or ranges update its row.
class ModuleList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ModuleList(QWidget* parent = nullptr);

    void addModule(const FoundModule& module);
    void clearModules();
    // The highlight goes; the rows stay.
    void forgetSelection();

    void changeAddress(int oldAddress, int newAddress);
    void changeModel(int address, const QString& model);
    void changeRanges(int address, std::int16_t voltage, std::int16_t current);

signals:
    // `row` counts from 1.
    void moduleSelected(int row, const FoundModule& module);
    // A double-click on a row, or Enter on it.
    void moduleActivated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void onItemSelected(QTreeWidgetItem* item);
    void showRow(int index);
    void fitColumns();
    // Index of the row of the module at `address`, -1 for none.
    int rowOf(int address) const;

    std::vector<FoundModule> m_modules; // parallel to the rows
};
