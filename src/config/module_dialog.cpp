/*
 * Forwards a dialog's commands to the bench's exchange with the caption as their source, and
 * reports each outcome on the status line before the caller's callback runs. leave() drops this
 * dialog's queued requests and then calls leaving(), whether the dialog ends through done() or
 * closeEvent().
 */
#include "config/module_dialog.h"

#include "link/link.h"
#include "panels/framework/commands/command_outcome.h"
#include "workbench/status_line.h"
#include "workbench/workbench.h"

ModuleDialog::ModuleDialog(Workbench& bench, QWidget* parent)
    : QDialog(parent), m_bench(bench), m_status(new StatusLine(this)) {}

void ModuleDialog::submit(const QString& caption, const ExchangeRequest& command,
                          Exchange::Callback done) {
    // The copy carries the caption as its source, so the outcome line and the exchange both name
    // this dialog's command.
    ExchangeRequest request = command;
    request.source = caption;
    m_bench.link->exchange()->submit(
        request, this, [this, caption, request, done = std::move(done)](const ExchangeResult& r) {
            const CommandOutcome outcome = CommandOutcome::of(caption, request, r);
            m_status->say(outcome.line(),
                          outcome.succeeded() ? StatusLine::Tone::Good : StatusLine::Tone::Bad);
            done(r);
        });
}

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
