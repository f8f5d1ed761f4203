// A plan is refused whole, before the line is touched, with a message that names the step and
// the field at fault.
#include <gtest/gtest.h>

#include "runs/plan.h"
#include "runs/plan_check.h"
#include "shell/model_table.h"
#include "support/sim_bench.h"

namespace {

// Builds a schema-1 plan named "p", version "1", for model 755678 around the given step text.
// `head` is spliced in front of "steps" and must end in ", " to keep the JSON whole, as in
// "\"operator\": \"x\", ". Callers join several steps with commas themselves.
QByteArray planWith(const QByteArray& steps, const QByteArray& head = {}) {
    return "{\"schema\": 1, \"name\": \"p\", \"version\": \"1\", \"models\": [\"755678\"], " +
           head + "\"steps\": [" + steps + "]}";
}

// A one-tick poll. Cases put it first when a later check has limits, because limits judge the last
// poll and a check with no poll before it is refused on its own.
const QByteArray kPoll = R"J({"kind": "poll", "ticks": 1})J";

// One refused plan: `what` labels the case in failure output, `json` is the text handed to the
// parser, and `message` is what the refusal must begin with.
struct BadPlan {
    const char* what;
    QByteArray json;
    // Compared as a prefix, so "plan: not JSON at byte" passes whatever byte offset the parser
    // reports after it.
    const char* message;
};

// The whole message is checked: it must say where, and what is wrong there.
const BadPlan kBadPlans[] = {
    {"not JSON", "{\"schema\": 1,", "plan: not JSON at byte"},
    {"a newer schema", R"J({"schema": 2, "name": "p", "version": "1", "models": ["755678"],
       "steps": [{"kind": "poll", "ticks": 1}]})J",
     "plan: \"schema\" 2 is newer than this program reads (1)"},
    {"no models", R"J({"schema": 1, "name": "p", "version": "1", "steps": []})J",
     "plan: \"models\" is missing"},
    {"an unknown plan field", planWith(kPoll, "\"operator\": \"x\", "),
     "plan: unknown field \"operator\""},
    {"an unknown step kind", planWith(kPoll + R"J(, {"kind": "wait", "name": "等"})J"),
     "step 2 \"等\": unknown step kind \"wait\""},
    {"an unknown step field", planWith(R"J({"kind": "poll", "ticks": 2, "tick": 3})J"),
     "step 1: unknown field \"tick\""},
    {"no ticks", planWith(R"J({"kind": "poll"})J"), "step 1: \"ticks\" is missing"},
    {"ticks out of range", planWith(R"J({"kind": "poll", "ticks": 0})J"),
     "step 1: \"ticks\" wants a whole number from 1 to 10000"},
    {"a steady poll without readings",
     planWith(R"J({"kind": "poll", "ticks": 5, "steadyWithin": 1})J"),
     "step 1: \"readings\" is missing"},
    {"a limit's nominal as text",
     planWith(kPoll + R"J(, {"kind": "check", "name": "电压", "limits": [
       {"reading": "Text3(1)", "nominal": "250 V", "tolerance": 1}]})J"),
     "step 2 \"电压\", limit 1: \"nominal\" wants a number"},
    {"a limit without tolerance", planWith(kPoll + R"J(, {"kind": "check", "limits": [
       {"reading": "Text3(1)", "nominal": 250}, {"reading": "Text3(2)", "nominal": 250}]})J"),
     "step 2, limit 1: \"tolerance\" is missing"},
    {"an unknown limit field", planWith(kPoll + R"J(, {"kind": "check", "limits": [
       {"reading": "Text3(1)", "nominal": 250, "tolerance": 1, "unit": "V"}]})J"),
     "step 2, limit 1: unknown field \"unit\""},
    {"a check before any poll", planWith(R"J({"kind": "check", "name": "电压", "limits": [
       {"reading": "Text3(1)", "nominal": 250, "tolerance": 1}]})J"),
     "step 1 \"电压\": \"limits\" judge the last poll, and no poll comes before"},
    {"a check with neither limits nor auto", planWith(kPoll + R"J(, {"kind": "check"})J"),
     "step 2: a check wants either \"limits\" or \"auto\": true"},
    {"a bad onFail", planWith(R"J({"kind": "poll", "ticks": 1, "onFail": "ignore"})J"),
     "step 1: \"onFail\" wants \"stop\" or \"continue\""},
    {"a command without control", planWith(R"J({"kind": "command", "confirm": true})J"),
     "step 1: \"control\" is missing"},
    {"a write value out of range",
     planWith(R"J({"kind": "write", "register": 83, "values": [70000]})J"),
     "step 1: \"values\" wants whole numbers from 0 to 65535"},
    {"a nested repeat", planWith(R"J({"kind": "repeat-until-pass", "tries": 2, "steps": [
       {"kind": "repeat-until-pass", "name": "内", "tries": 2, "steps": [{"kind": "poll", "ticks": 1}]}]})J"),
     "step 1.1 \"内\": a repeat-until-pass cannot hold another"},
    {"a repeat without steps", planWith(R"J({"kind": "repeat-until-pass", "tries": 2})J"),
     "step 1: \"steps\" wants a list of steps"},
    // Resolved against the panel model 755678 opens.
    {"a command the panel does not have",
     planWith(R"J({"kind": "command", "name": "校正", "control": "comzbzz"})J"),
     "step 1 \"校正\": \"control\" comzbzz is no command of the panel of model 755678 "
     "(Power7Panel)"},
    {"a box that is no button", planWith(R"J({"kind": "command", "control": "Text3(1)"})J"),
     "step 1: \"control\" Text3(1) is no command of the panel of model 755678 (Power7Panel)"},
    {"a reading the panel does not show",
     planWith(R"J({"kind": "repeat-until-pass", "tries": 2, "steps": [)J" + kPoll +
              R"J(, {"kind": "check", "limits": [
       {"reading": "Text3(99)", "nominal": 1, "tolerance": 1}]}]})J"),
     "step 1.2, limit 1: \"reading\" Text3(99) is no box of the panel of model 755678 "
     "(Power7Panel)"},
    {"an automatic check the panel does not have",
     planWith(kPoll + R"J(, {"kind": "check", "auto": true})J"),
     "step 2: \"auto\" asks for the automatic check, which the panel of model 755678 "
     "(Power7Panel) does not have"},
};

// Returns the parser's error when no plan comes out. Otherwise it returns the panel check's
// message, which is empty when every step fits the panel that panelForModel names for each listed
// model. A plan is never checked against panels until it parses.
QString problemOf(const QByteArray& json) {
    const runs::PlanParse parse = runs::parsePlan(json);
    if (!parse.plan) {
        return parse.error;
    }
    return runs::checkPlanOnPanels(*parse.plan, &panelForModel);
}

} // namespace

// A power7 module sits at address 7, but nothing here starts a run. Every plan is only parsed and
// checked, and afterwards the bench must have received no frame at all.
TEST(PlanValidation, EachBadPlanIsRefusedNamingTheStepAndTheFieldAndNothingIsSent) {
    SimBench bench;
    bench.addModule(7, QStringLiteral("power7"));
    for (const BadPlan& bad : kBadPlans) {
        // Tags any failure inside this iteration with the case's `what`, so one loop reports each
        // bad plan separately.
        SCOPED_TRACE(bad.what);
        const QString problem = problemOf(bad.json);
        // On a mismatch the actual refusal is printed, which shows where the parser or checker put
        // the step number and field.
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(bad.message))) << problem.toStdString();
    }
    // The bench runs for a while so that any traffic the parsing or checking had caused would
    // reach the bus before the frame list is read.
    bench.run(1000);
    EXPECT_TRUE(bench.framesReceived().isEmpty());
}

// Each shipped plan in QX_PLANS_DIR must load and fit its panels, and an empty string from
// checkPlanOnPanels means it fits.
TEST(PlanValidation, TheShippedPlansFitTheirPanels) {
    for (const char* name :
         {"ac24.json", "power7.json", "thermocouple.json", "power7_fails.json"}) {
        SCOPED_TRACE(name);
        const runs::PlanParse parse =
            runs::loadPlan(QStringLiteral(QX_PLANS_DIR "/") + QLatin1String(name));
        // ASSERT returns from the whole test, so the first plan that fails to load also leaves the
        // files after it unchecked.
        ASSERT_TRUE(parse.plan) << parse.error.toStdString();
        EXPECT_EQ(runs::checkPlanOnPanels(*parse.plan, &panelForModel), QString());
    }
}

// The plan is poll, a repeat "r" holding two polls, then poll. flat() must list the repeat before
// its children and the children before the next top-level step.
TEST(PlanValidation, StepsAreNumberedInTheOrderTheyRunNestedOnesIncluded) {
    const runs::PlanParse parse = runs::parsePlan(planWith(
        kPoll + R"J(, {"kind": "repeat-until-pass", "name": "r", "tries": 2, "steps": [)J" + kPoll +
        "," + kPoll + "]}, " + kPoll));
    ASSERT_TRUE(parse.plan) << parse.error.toStdString();
    QStringList paths;
    int id = 0;
    for (const runs::Step* step : parse.plan->flat()) {
        // Ids count from 0 in flat order while paths count from 1 and nest with dots, so id 2 is
        // path "2.1" and id 4 is path "3".
        EXPECT_EQ(step->id, id++);
        paths << step->path;
    }
    EXPECT_EQ(paths, (QStringList{"1", "2", "2.1", "2.2", "3"}));
    // stepCount counts the repeat and both steps inside it: 3 top-level steps plus 2 nested give
    // 5.
    EXPECT_EQ(parse.plan->stepCount, 5);
    // The label joins the name and "v" plus the version, so name "p" and version "1" give "p v1".
    EXPECT_EQ(parse.plan->label(), QStringLiteral("p v1"));
}
