/*
 * Stands in for the technician's answers while a plan presses a panel command: on construction it
 * takes over the shared prompter and restores the one it found when destroyed. Plain messages are
 * accepted with Ok, questions get the go-ahead button only when built with confirm and their
 * escape button otherwise, and text input is always cancelled. Each message and answer is appended
 * to said().
 */
#include "runs/plan_answers.h"

namespace runs {

namespace {

// The button that lets the command go ahead.
Prompter::Answer goAhead(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::Buttons::Ok:
    case Prompter::Buttons::OkCancel:
        return Prompter::Answer::Ok;
    case Prompter::Buttons::YesNo:
    case Prompter::Buttons::YesNoCancel:
        return Prompter::Answer::Yes;
    case Prompter::Buttons::AbortRetryIgnore:
    case Prompter::Buttons::RetryCancel:
        return Prompter::Answer::Retry;
    }
    return Prompter::Answer::Ok;
}

// Any button set other than a lone Ok counts as a question, so only those are answered and marked
// with a yes or no.
bool isQuestion(Prompter::Buttons buttons) {
    return buttons != Prompter::Buttons::Ok;
}

} // namespace

// Remembers the prompter in place before installing itself. Because the destructor reinstalls
// exactly that one, anything installed over this object in the meantime is replaced when it goes.
PlanAnswers::PlanAnswers(bool confirm) : m_confirm(confirm), m_previous(&Prompter::instance()) {
    Prompter::install(this);
}

PlanAnswers::~PlanAnswers() {
    Prompter::install(m_previous);
}

Prompter::Answer PlanAnswers::ask(const Prompt& prompt) {
    if (!isQuestion(prompt.buttons)) {
        m_said << prompt.text;
        return Answer::Ok;
    }
    // A question is marked yes only when the answer equals the go-ahead button, so declining
    // through the escape button is recorded as no.
    const Answer answer = m_confirm ? goAhead(prompt.buttons) : prompt.escapeButton;
    m_said << QStringLiteral("%1 → %2").arg(prompt.text, answer == goAhead(prompt.buttons)
                                                             ? QStringLiteral("是")
                                                             : QStringLiteral("否"));
    return answer;
}

// Input is never supplied: the text is left untouched, the prompt is recorded as cancelled and
// false is returned.
bool PlanAnswers::input(const Prompt& prompt, QString* text) {
    Q_UNUSED(text);
    m_said << prompt.text + QStringLiteral(" → 取消");
    return false;
}

} // namespace runs
