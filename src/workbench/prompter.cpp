/*
 * Translates the program's icon, button and answer enums to QMessageBox values and back, and picks
 * each prompt's Enter and Escape buttons from the offered set. question() fills a Prompt and
 * passes it to the virtual ask(), so an installed test prompter sees the same defaults a real box
 * gets. inform() is question() with Ok alone. Without an installed prompter, instance() returns a
 * function-local DialogPrompter.
 */
#include "workbench/prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Not owned here; null means the built-in dialogs are used.
Prompter* g_installedPrompter = nullptr;

QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Critical:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    // None, like any value outside the enum, falls through to NoIcon.
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return QMessageBox::Ok;
    case Prompter::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Prompter::Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toButton(Prompter::Answer answer) {
    switch (answer) {
    case Prompter::Answer::Ok:
        return QMessageBox::Ok;
    case Prompter::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompter::Answer::Yes:
        return QMessageBox::Yes;
    case Prompter::Answer::No:
        return QMessageBox::No;
    case Prompter::Answer::Abort:
        return QMessageBox::Abort;
    case Prompter::Answer::Retry:
        return QMessageBox::Retry;
    case Prompter::Answer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Takes the int exec() returns; Cancel and any value not listed read as Cancel.
Prompter::Answer fromButton(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Prompter::Answer::Ok;
    case QMessageBox::Yes:
        return Prompter::Answer::Yes;
    case QMessageBox::No:
        return Prompter::Answer::No;
    case QMessageBox::Abort:
        return Prompter::Answer::Abort;
    case QMessageBox::Retry:
        return Prompter::Answer::Retry;
    case QMessageBox::Ignore:
        return Prompter::Answer::Ignore;
    default:
        return Prompter::Answer::Cancel;
    }
}

// The first button named in each set, e.g. Yes for YesNoCancel, used for Enter when question() is
// given no default.
Prompter::Answer firstButton(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
    case Prompter::Buttons::OkCancel:
        return Prompter::Answer::Ok;
    case Prompter::Buttons::YesNo:
    case Prompter::Buttons::YesNoCancel:
        return Prompter::Answer::Yes;
    case Prompter::Buttons::AbortRetryIgnore:
        return Prompter::Answer::Abort;
    case Prompter::Buttons::RetryCancel:
        return Prompter::Answer::Retry;
    }
    return Prompter::Answer::Ok;
}

// With AbortRetryIgnore, Escape gives Abort, so closing that box never retries or ignores.
Prompter::Answer escapeButtonOf(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return Prompter::Answer::Ok;
    case Prompter::Buttons::OkCancel:
    case Prompter::Buttons::YesNoCancel:
    case Prompter::Buttons::RetryCancel:
        return Prompter::Answer::Cancel;
    case Prompter::Buttons::YesNo:
        return Prompter::Answer::No;
    case Prompter::Buttons::AbortRetryIgnore:
        return Prompter::Answer::Abort;
    }
    return Prompter::Answer::Cancel;
}

} // namespace

void Prompter::inform(const QString& text, const QString& title, Icon icon) {
    question(text, title, Buttons::Ok, icon);
}

Prompter::Answer Prompter::question(const QString& text, const QString& title, Buttons buttons,
                                    Icon icon, std::optional<Answer> defaultButton) {
    Prompt prompt;
    prompt.text = text;
    prompt.title = title;
    prompt.icon = icon;
    prompt.buttons = buttons;
    // A given default is used as is: OkCancel with Cancel passed makes Enter cancel, as a risky
    // broadcast question does.
    prompt.defaultButton = defaultButton.value_or(firstButton(buttons));
    prompt.escapeButton = escapeButtonOf(buttons);
    return ask(prompt);
}

Prompter& Prompter::instance() {
    // Made on first call and kept until the program exits.
    static DialogPrompter dialogs;
    return g_installedPrompter ? *g_installedPrompter : dialogs;
}

void Prompter::install(Prompter* prompter) {
    g_installedPrompter = prompter;
}

Prompter::Answer DialogPrompter::ask(const Prompt& prompt) {
    // Parented to the active window so it is modal over that window; with no active window it has
    // no parent.
    QMessageBox box(boxIcon(prompt.icon), prompt.title, prompt.text, boxButtons(prompt.buttons),
                    QApplication::activeWindow());
    box.setDefaultButton(toButton(prompt.defaultButton));
    box.setEscapeButton(toButton(prompt.escapeButton));
    // exec() blocks in a local event loop until the box is closed.
    return fromButton(box.exec());
}

bool DialogPrompter::input(const Prompt& prompt, QString* text) {
    bool ok = false;
    // A secret prompt uses password echo; the text reaches *text only when accepted and the
    // pointer is not null.
    const QString value = QInputDialog::getText(
        QApplication::activeWindow(), prompt.title, prompt.text,
        prompt.secret ? QLineEdit::Password : QLineEdit::Normal, prompt.defaultInput, &ok);
    if (ok && text) {
        *text = value;
    }
    return ok;
}
