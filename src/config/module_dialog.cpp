#include "config/module_dialog.h"

#include "link/exchange.h"
#include "link/link.h"
#include "workbench/workbench.h"

ModuleDialog::ModuleDialog(Workbench& bench, QWidget* parent) : QDialog(parent), m_bench(bench) {}

void ModuleDialog::done(int result) {
    leave();
    QDialog::done(result);
}

void ModuleDialog::closeEvent(QCloseEvent* event) {
    leave();
    QDialog::closeEvent(event);
}

void ModuleDialog::leave() {
    m_bench.link->exchange()->dropRequestsOf(this);
    leaving();
}
