#pragma once

#include <QStringList>

#include "workbench/prompter.h"

// Stands in for the technician while the plan presses a panel's command: the panel's question
// is answered yes only where the plan says so and declined otherwise, every message is kept for
// the run's record instead of waiting on a box. Installed for its lifetime; the prompter that
// was in place before comes back after.
namespace runs {

class PlanAnswers : public Prompter {
public:
    explicit PlanAnswers(bool confirm);
    ~PlanAnswers() override;
    PlanAnswers(const PlanAnswers&) = delete;
    PlanAnswers& operator=(const PlanAnswers&) = delete;

    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;

    // What the panel said or asked, with the answer given.
    const QStringList& said() const { return m_said; }

private:
    bool m_confirm;
    Prompter* m_previous;
    QStringList m_said;
};

} // namespace runs
