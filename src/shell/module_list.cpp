/*
 * Keeps one FoundModule per top-level row in m_modules, in the same order, so a row's index is
 * also its module's index; addModule appends to both and clearModules empties both. Each change
 * method finds the row by module address with rowOf, edits the stored module and redraws only that
 * row through showRow. Clicks, keyboard moves, double-clicks and Enter all go through
 * onItemSelected, which reports the module and its 1-based row. Column widths follow the viewport:
 * every resize sets each column to its share of the width.
 */
#include "shell/module_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Address, model, voltage range, current range, version, alarm, remark.
struct ListColumn {
    QString header;
    double share; // of the list's width
};
// The shares add up to 3/22 + 6/7, just under one, so the seven columns nearly fill the width
// without a scroll bar; a 770-pixel viewport gives 105 pixels for the address and 110 for each
// other column, 765 in all.
const ListColumn kColumns[] = {
    {QStringLiteral("地址"), 3.0 / 22},    {QStringLiteral("模块型号"), 1.0 / 7},
    {QStringLiteral("电压量程"), 1.0 / 7}, {QStringLiteral("电流量程"), 1.0 / 7},
    {QStringLiteral("版本"), 1.0 / 7},     {QStringLiteral("Alarm"), 1.0 / 7},
    {QStringLiteral("Remark"), 1.0 / 7},
};
constexpr int kModelColumn = 1;
constexpr int kRemarkColumn = 6;

} // namespace

ModuleList::ModuleList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(std::size(kColumns));
    QStringList headers;
    for (const ListColumn& column : kColumns) {
        headers << column.header;
    }
    setHeaderLabels(headers);
    // With stretching off, the last column keeps the width fitColumns gives it instead of taking
    // up the rest.
    header()->setStretchLastSection(false);

    // A click on the row already highlighted selects it again (after a command forgot it);
    // a move by the keyboard selects the row it lands on.
    connect(this, &QTreeWidget::itemClicked, this, &ModuleList::onItemSelected);
    // This fires for keyboard moves as well as clicks; it emits only while exactly one row is
    // selected, so the empty selection left by forgetSelection reports nothing.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        if (selected.size() == 1) {
            onItemSelected(selected.front());
        }
    });
    // The module is reported before moduleActivated, so a receiver already knows which module the
    // activation is for.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        onItemSelected(item);
        emit moduleActivated();
    });
}

// The module is stored before its item exists, so showRow finds the module at the new item's
// index.
void ModuleList::addModule(const FoundModule& module) {
    m_modules.push_back(module);
    auto* item = new QTreeWidgetItem(this);
    showRow(indexOfTopLevelItem(item));
    scrollToItem(item);
}

void ModuleList::clearModules() {
    m_modules.clear();
    clear();
}

void ModuleList::forgetSelection() {
    clearSelection();
}

// An item that is not a top-level row of this list gives -1 and is ignored, as is a row with no
// stored module.
void ModuleList::onItemSelected(QTreeWidgetItem* item) {
    const int index = indexOfTopLevelItem(item);
    if (index < 0 || index >= static_cast<int>(m_modules.size())) {
        return;
    }
    emit moduleSelected(index + 1, m_modules[static_cast<std::size_t>(index)]);
}

// A linear search; with two modules at one address the first row wins.
int ModuleList::rowOf(int address) const {
    for (std::size_t i = 0; i < m_modules.size(); ++i) {
        if (m_modules[i].address == address) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index must be valid for both the items and m_modules. The row texts fill columns from the
// first; the remark column is then set from moduleRemark.
void ModuleList::showRow(int index) {
    QTreeWidgetItem* item = topLevelItem(index);
    const FoundModule& module = m_modules[static_cast<std::size_t>(index)];
    const QStringList texts = moduleRowTexts(module);
    for (int column = 0; column < texts.size(); ++column) {
        item->setText(column, texts.at(column));
    }
    const QString remark = moduleRemark(module);
    item->setText(kRemarkColumn, remark);
    // The remark column is narrow: the whole of it on hovering the row.
    for (int column = 0; column < columnCount(); ++column) {
        item->setToolTip(column, remark);
    }
    // A module not identified shows its model code in red; an identified one uses the palette's
    // normal text colour.
    item->setForeground(kModelColumn, module.identified() ? palette().text() : QBrush(Qt::red));
}

void ModuleList::changeAddress(int oldAddress, int newAddress) {
    const int index = rowOf(oldAddress);
    // An address with no row leaves the list unchanged; changeModel and changeRanges do the same.
    if (index < 0) {
        return;
    }
    m_modules[static_cast<std::size_t>(index)].address = newAddress;
    showRow(index);
}

void ModuleList::changeModel(int address, const QString& model) {
    const int index = rowOf(address);
    if (index < 0) {
        return;
    }
    FoundModule& module = m_modules[static_cast<std::size_t>(index)];
    module.model = model;
    // A code written through the options dialog identifies the module.
    module.identity = Identity::Identified;
    showRow(index);
}

void ModuleList::changeRanges(int address, std::int16_t voltage, std::int16_t current) {
    const int index = rowOf(address);
    if (index < 0) {
        return;
    }
    FoundModule& module = m_modules[static_cast<std::size_t>(index)];
    module.voltageRange = voltage;
    module.currentRange = current;
    showRow(index);
}

void ModuleList::keyPressEvent(QKeyEvent* event) {
    // Enter on a row does what a double-click does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without a current item, Enter goes on to the default handling.
    if (enter && currentItem() != nullptr) {
        onItemSelected(currentItem());
        emit moduleActivated();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool ModuleList::viewportEvent(QEvent* event) {
    // The viewport's own size is final only once the list has laid it out.
    if (event->type() == QEvent::Resize) {
        fitColumns();
    }
    return QTreeWidget::viewportEvent(event);
}

void ModuleList::fitColumns() {
    const int width = viewport()->width();
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        // Widths are truncated to whole pixels, so the columns can fall a few pixels short of the
        // viewport.
        setColumnWidth(i, static_cast<int>(width * kColumns[i].share));
    }
}
