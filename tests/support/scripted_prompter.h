#pragma once

#include <QList>
#include <QStringList>
#include <deque>

#include "workbench/prompter.h"

// Records every prompt and answers from a script; with the script empty, message boxes get
// Ok (or Yes / Retry where those are the first button) and input boxes are cancelled.
// Installs itself for its lifetime.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;

    void answerNext(Answer answer) { m_answers.push_back(answer); }
    void inputNext(const QString& text) { m_inputs.push_back(text); }

    const QList<Prompt>& prompts() const { return m_prompts; }
    QStringList texts() const;
    void clear() { m_prompts.clear(); }

private:
    std::deque<Answer> m_answers;
    std::deque<QString> m_inputs;
    QList<Prompt> m_prompts;
};
