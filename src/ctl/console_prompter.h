#pragma once

#include "workbench/prompter.h"

// No one is there to answer: every message goes to standard error as one line, every question
// is declined and every input box cancelled, so nothing a panel would ask first is ever sent.
class ConsolePrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;
};
