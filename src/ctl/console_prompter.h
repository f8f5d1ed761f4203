#pragma once

#include <cstdio>

#include "workbench/prompter.h"

// Messages go to standard error as one line each. Where no one is there to answer (every command
// but run), every question is declined and every input box cancelled, so nothing a panel would
// ask first is ever sent. A production run has an operator at the terminal: its questions are
// asked there and answered from standard input (Enter takes the default button, the end of the
// input the button Escape would press).
class ConsolePrompter : public Prompter {
public:
    enum class Mode { Decline, Ask };
    explicit ConsolePrompter(Mode mode = Mode::Decline, std::FILE* input = stdin)
        : m_mode(mode), m_input(input) {}

    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;

private:
    Mode m_mode;
    std::FILE* m_input;
};
