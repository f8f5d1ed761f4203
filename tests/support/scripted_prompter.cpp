/*
 * Replaces the installed prompter while alive, recording every prompt and answering it from its
 * own queues. Input prompts are recorded with isInput set.
 */
#include "support/scripted_prompter.h"

ScriptedPrompter::ScriptedPrompter() {
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter() {
    Prompter::install(nullptr);
}

Prompter::Answer ScriptedPrompter::ask(const Prompt& prompt) {
    m_prompts.append(prompt);
    if (!m_answers.empty()) {
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // With no scripted answer, yes/no boxes get Yes, abort/retry/ignore and retry/cancel boxes get
    // Retry, and every other box gets Ok.
    switch (prompt.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::AbortRetryIgnore:
    case Buttons::RetryCancel:
        return Answer::Retry;
    default:
        return Answer::Ok;
    }
}

bool ScriptedPrompter::input(const Prompt& prompt, QString* text) {
    Prompt recorded = prompt;
    recorded.isInput = true;
    m_prompts.append(recorded);
    // An empty input queue cancels the box; otherwise the head is consumed even when text is null.
    if (m_inputs.empty()) {
        return false;
    }
    if (text) {
        *text = m_inputs.front();
    }
    m_inputs.pop_front();
    return true;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Prompt& p : m_prompts) {
        out << p.text;
    }
    return out;
}
