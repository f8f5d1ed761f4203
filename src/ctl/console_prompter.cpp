#include "ctl/console_prompter.h"

#include "ctl/ctl_output.h"

namespace {

Prompter::Answer declined(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return Prompter::Answer::Ok;
    case Prompter::Buttons::YesNo:
        return Prompter::Answer::No;
    case Prompter::Buttons::AbortRetryIgnore:
        return Prompter::Answer::Abort;
    case Prompter::Buttons::OkCancel:
    case Prompter::Buttons::YesNoCancel:
    case Prompter::Buttons::RetryCancel:
        return Prompter::Answer::Cancel;
    }
    return Prompter::Answer::Cancel;
}

void tell(const Prompter::Prompt& prompt) {
    printError(prompt.title.isEmpty() ? prompt.text
                                      : prompt.title + QStringLiteral(": ") + prompt.text);
}

} // namespace

Prompter::Answer ConsolePrompter::ask(const Prompt& prompt) {
    tell(prompt);
    return declined(prompt.buttons);
}

bool ConsolePrompter::input(const Prompt& prompt, QString* text) {
    Q_UNUSED(text);
    tell(prompt);
    return false;
}
