#include "ctl/console_prompter.h"

#include "ctl/ctl_output.h"

namespace {

void tell(const Prompter::Prompt& prompt) {
    printError(prompt.title.isEmpty() ? prompt.text
                                      : prompt.title + QStringLiteral(": ") + prompt.text);
}

} // namespace

Prompter::Answer ConsolePrompter::ask(const Prompt& prompt) {
    tell(prompt);
    // Declined as closing the box declines it.
    return prompt.escapeButton;
}

bool ConsolePrompter::input(const Prompt& prompt, QString* text) {
    Q_UNUSED(text);
    tell(prompt);
    return false;
}
