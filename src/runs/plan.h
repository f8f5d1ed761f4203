#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A production test plan: the steps a technician repeats for every module of one model family,
// as data. A plan is one JSON document:
//
//   {"schema": 1, "name": "...", "version": "...", "models": ["753798"],
//    "steps": [{"kind": "prompt", "name": "...", "text": "..."}, ...]}
//
// Step kinds: prompt, poll, check, command, write, repeat-until-pass; every step may carry
// "name" and "onFail" ("stop", the default, or "continue"). parsePlan() takes the document
// apart and refuses anything it does not know; checkPlanOnPanels() (plan_check.h) then resolves
// the control names against the panels the model codes open.
namespace runs {

inline constexpr int kPlanSchema = 1;

// A reading judged against its nominal value: it passes within tolerance either side.
struct Limit {
    QString reading; // the box, "Text3(1)"
    double nominal = 0;
    double tolerance = 0;
};

enum class StepKind { Prompt, Poll, Check, Command, Write, RepeatUntilPass };

struct Step {
    int id = 0;   // place in the plan's depth-first order, from 0
    QString path; // "3" or "5.2" (repeat-until-pass body), for messages
    StepKind kind = StepKind::Prompt;
    QString name;
    bool continueOnFail = false;

    // prompt
    QString text;
    // poll: `ticks` whole ticks, or with a band, until `steadyTicks` ticks of `readings` lie
    // within it (at most `ticks`)
    int ticks = 1;
    std::optional<double> steadyBand;
    int steadyTicks = 3;
    // poll (steady), check (auto): the readings looked at; check: its limits
    QStringList readings;
    std::vector<Limit> limits;
    bool autoCheck = false; // check: the panel's own automatic check judges
    // command: the panel's control; whether the plan answers the panel's question with yes
    QString control;
    bool confirm = false;
    // write: function 6 for one value, 16 for more, the module's echo checked
    int reg = 0;
    std::vector<int> values;
    int timeoutMs = 1000;
    // repeat-until-pass
    int tries = 1;
    std::vector<Step> body;

    QString title() const; // the name, or the kind where there is none
};

struct Plan {
    int schema = kPlanSchema;
    QString name;
    QString version;
    QStringList models;
    std::vector<Step> steps;
    int stepCount = 0; // steps at every depth

    // "AC24 出厂测试 v3"
    QString label() const;
    bool covers(const QString& model) const { return models.contains(model); }
    // Every step at every depth, in id order.
    std::vector<const Step*> flat() const;
};

struct PlanParse {
    std::optional<Plan> plan;
    QString error; // names the step and the field
};

PlanParse parsePlan(const QByteArray& json);
PlanParse loadPlan(const QString& path);

QString stepKindKey(StepKind kind);

} // namespace runs
