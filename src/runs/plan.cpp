/*
 * Turns a JSON test plan into a Plan. parsePlan checks the top-level fields through Reader.
 * PlanReader then reads the steps recursively, numbering every step in document order, and
 * requirePollBeforeCheck rejects limit checks that have no earlier poll. Reader keeps only the
 * first error. Later reads still run, but their messages are dropped, and a plan is returned only
 * when no error was kept. Paths such as "2.1" name nested steps in messages, and flat() lists
 * steps in the same depth-first order as their ids.
 */
#include "runs/plan.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace runs {

namespace {

// Each row gives one step kind, its JSON key, and the extra fields that kind allows.
struct KindInfo {
    StepKind kind;
    const char* key;
    QStringList fields; // besides kind, name and onFail
};

// The table is built on first call and shared by parsing and stepKindKey.
const std::vector<KindInfo>& kinds() {
    static const std::vector<KindInfo> table = {
        {StepKind::Prompt, "prompt", {"text"}},
        {StepKind::Poll, "poll", {"ticks", "steadyWithin", "steadyTicks", "readings"}},
        {StepKind::Check, "check", {"limits", "auto", "readings"}},
        {StepKind::Command, "command", {"control", "confirm"}},
        {StepKind::Write, "write", {"register", "values", "timeout"}},
        {StepKind::RepeatUntilPass, "repeat-until-pass", {"tries", "steps"}},
    };
    return table;
}

// These are the keys allowed on a plan, on any step and on a limit. onlyKnown rejects every other
// key.
const QStringList kPlanFields = {"schema", "name", "version", "description", "models", "steps"};
const QStringList kStepFields = {"kind", "name", "onFail"};
const QStringList kLimitFields = {"reading", "nominal", "tolerance"};

// These are upper bounds on ticks, repeat tries, the number of values written and the write
// timeout in milliseconds.
constexpr int kMostTicks = 10'000;
constexpr int kMostTries = 100;
constexpr int kMostWriteValues = 123; // Modbus: one function 16 request
constexpr int kLongestTimeoutMs = 60'000;

// Thrown nowhere: the first error found is kept and every later one ignored.
class Reader {
public:
    // failed becomes true with the first message and stays true.
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // Only the first message is kept. A plan missing "name" with a bad "models" reports only the
    // name.
    void fail(const QString& where, const QString& what) {
        if (m_error.isEmpty()) {
            m_error = where + QStringLiteral(": ") + what;
        }
    }

    // An absent field gives an empty text and is an error only when required. A present field that
    // is not a string, or is only whitespace, is an error even when optional. The text comes back
    // untrimmed.
    QString text(const QJsonObject& object, const QString& where, const QString& field,
                 bool required) {
        const QJsonValue value = object.value(field);
        if (value.isUndefined()) {
            if (required) {
                fail(where, QStringLiteral("\"%1\" is missing").arg(field));
            }
            return {};
        }
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            fail(where, QStringLiteral("\"%1\" wants a text").arg(field));
            return {};
        }
        return value.toString();
    }

    // A non-number, or a non-finite number, fails. An absent optional field gives nullopt without
    // an error.
    std::optional<double> number(const QJsonObject& object, const QString& where,
                                 const QString& field, bool required) {
        const QJsonValue value = object.value(field);
        if (value.isUndefined()) {
            if (required) {
                fail(where, QStringLiteral("\"%1\" is missing").arg(field));
            }
            return std::nullopt;
        }
        if (!value.isDouble() || !std::isfinite(value.toDouble())) {
            fail(where, QStringLiteral("\"%1\" wants a number").arg(field));
            return std::nullopt;
        }
        return value.toDouble();
    }

    // Both bounds are inclusive. For ticks (1 to 10000), 10000 passes while 2.5, 0 and 10001 fail.
    std::optional<int> whole(const QJsonObject& object, const QString& where, const QString& field,
                             int min, int max, bool required) {
        const auto value = number(object, where, field, required);
        if (!value) {
            return std::nullopt;
        }
        if (*value != std::floor(*value) || *value < min || *value > max) {
            fail(where, QStringLiteral("\"%1\" wants a whole number from %2 to %3")
                            .arg(field)
                            .arg(min)
                            .arg(max));
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // An absent flag reads as false, and there is no required form.
    bool flag(const QJsonObject& object, const QString& where, const QString& field) {
        const QJsonValue value = object.value(field);
        if (value.isUndefined()) {
            return false;
        }
        if (!value.isBool()) {
            fail(where, QStringLiteral("\"%1\" wants true or false").arg(field));
            return false;
        }
        return value.toBool();
    }

    // Every item must be a non-empty string. One bad item clears the list, so a non-array, an
    // empty array or any bad item all give the same message. Items are not trimmed.
    QStringList texts(const QJsonObject& object, const QString& where, const QString& field,
                      bool required) {
        const QJsonValue value = object.value(field);
        if (value.isUndefined()) {
            if (required) {
                fail(where, QStringLiteral("\"%1\" is missing").arg(field));
            }
            return {};
        }
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString() || item.toString().isEmpty()) {
                list.clear();
                break;
            }
            list << item.toString();
        }
        if (!value.isArray() || list.isEmpty()) {
            fail(where, QStringLiteral("\"%1\" wants a list of names").arg(field));
        }
        return list;
    }

    // Only the first unknown key is reported. QJsonObject keeps its keys sorted, so that key is
    // the alphabetically first unknown one.
    void onlyKnown(const QJsonObject& object, const QString& where, const QStringList& known) {
        for (const QString& key : object.keys()) {
            if (!known.contains(key)) {
                fail(where, QStringLiteral("unknown field \"%1\"").arg(key));
                return;
            }
        }
    }

private:
    QString m_error;
};

// The step's name is used when it is a string. Otherwise the label is just "step 3".
QString stepWhere(const QString& path, const QJsonObject& object) {
    const QString name = object.value(QStringLiteral("name")).toString();
    return name.isEmpty() ? QStringLiteral("step %1").arg(path)
                          : QStringLiteral("step %1 \"%2\"").arg(path, name);
}

// All steps, nested or not, share one Reader and one id counter.
class PlanReader {
public:
    explicit PlanReader(Reader& reader) : m_r(reader) {}

    // A non-array or empty list fails. Paths are the prefix plus a 1-based index, so prefix "2."
    // gives "2.1", "2.2". Reading stops at the first error, so later steps are not visited.
    std::vector<Step> steps(const QJsonValue& value, const QString& where, const QString& prefix,
                            bool inRepeat) {
        std::vector<Step> list;
        if (!value.isArray() || value.toArray().isEmpty()) {
            m_r.fail(where, QStringLiteral("\"steps\" wants a list of steps"));
            return list;
        }
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size() && !m_r.failed(); ++i) {
            const QString path = prefix + QString::number(i + 1);
            if (!array.at(i).isObject()) {
                m_r.fail(QStringLiteral("step %1").arg(path),
                         QStringLiteral("a step is an object"));
                break;
            }
            list.push_back(step(array.at(i).toObject(), path, inRepeat));
        }
        return list;
    }

    // The count includes nested steps, because every call to step() takes an id.
    int count() const { return m_next; }

private:
    // The id is taken before any check, so the ids run in document order, parent before body.
    // Without a valid kind the allowed fields are unknown, so the step returns early.
    Step step(const QJsonObject& object, const QString& path, bool inRepeat) {
        Step s;
        s.id = m_next++;
        s.path = path;
        const QString where = stepWhere(path, object);
        const QString kindKey = m_r.text(object, where, QStringLiteral("kind"), true);
        if (m_r.failed()) {
            return s;
        }
        const KindInfo* info = nullptr;
        for (const KindInfo& k : kinds()) {
            if (kindKey == QLatin1String(k.key)) {
                info = &k;
            }
        }
        if (!info) {
            m_r.fail(where, QStringLiteral("unknown step kind \"%1\"").arg(kindKey));
            return s;
        }
        s.kind = info->kind;
        // The allowed keys are the common step keys plus those of this kind.
        m_r.onlyKnown(object, where, kStepFields + info->fields);
        // The name is read only when present, but if present it must be a non-blank text.
        if (object.contains(QStringLiteral("name"))) {
            s.name = m_r.text(object, where, QStringLiteral("name"), true);
        }
        if (object.contains(QStringLiteral("onFail"))) {
            // A non-string onFail reads as empty and fails. An absent onFail leaves continueOnFail
            // at its default.
            const QString onFail = object.value(QStringLiteral("onFail")).toString();
            if (onFail != QLatin1String("stop") && onFail != QLatin1String("continue")) {
                m_r.fail(where, QStringLiteral("\"onFail\" wants \"stop\" or \"continue\""));
            }
            s.continueOnFail = onFail == QLatin1String("continue");
        }
        switch (s.kind) {
        case StepKind::Prompt:
            s.text = m_r.text(object, where, QStringLiteral("text"), true);
            break;
        case StepKind::Poll:
            poll(object, where, s);
            break;
        case StepKind::Check:
            check(object, where, s);
            break;
        case StepKind::Command:
            s.control = m_r.text(object, where, QStringLiteral("control"), true);
            s.confirm = m_r.flag(object, where, QStringLiteral("confirm"));
            break;
        case StepKind::Write:
            write(object, where, s);
            break;
        case StepKind::RepeatUntilPass:
            // Nesting goes one level deep only: a body is read with inRepeat true, so a repeat
            // inside it fails.
            if (inRepeat) {
                m_r.fail(where, QStringLiteral("a repeat-until-pass cannot hold another"));
                break;
            }
            // The value_or fallbacks only matter after an error, when the plan is discarded
            // anyway. Path "3" gives body paths "3.1", "3.2".
            s.tries =
                m_r.whole(object, where, QStringLiteral("tries"), 1, kMostTries, true).value_or(1);
            s.body = steps(object.value(QStringLiteral("steps")), where, path + u'.', true);
            break;
        }
        return s;
    }

    // ticks is required. steadyWithin is optional and must be 0 or more. steadyTicks defaults to 3
    // and requires steadyWithin. readings is required only with steadyWithin. For example, ticks 2
    // with steadyWithin and no steadyTicks fails, because the default 3 exceeds 2.
    void poll(const QJsonObject& object, const QString& where, Step& s) {
        s.ticks =
            m_r.whole(object, where, QStringLiteral("ticks"), 1, kMostTicks, true).value_or(1);
        s.steadyBand = m_r.number(object, where, QStringLiteral("steadyWithin"), false);
        if (s.steadyBand && *s.steadyBand < 0) {
            m_r.fail(where, QStringLiteral("\"steadyWithin\" wants a number of 0 or more"));
        }
        s.steadyTicks =
            m_r.whole(object, where, QStringLiteral("steadyTicks"), 2, kMostTicks, false)
                .value_or(3);
        s.readings = m_r.texts(object, where, QStringLiteral("readings"), s.steadyBand.has_value());
        if (!s.steadyBand && object.contains(QStringLiteral("steadyTicks"))) {
            m_r.fail(where, QStringLiteral("\"steadyTicks\" goes with \"steadyWithin\""));
        }
        if (s.steadyBand && s.steadyTicks > s.ticks) {
            m_r.fail(where, QStringLiteral("\"steadyTicks\" is more than \"ticks\""));
        }
    }

    // A check needs exactly one of a limits list or "auto": true. "auto": false beside limits is
    // accepted, while neither or both fail. An auto check may name readings. A limits check may
    // not, since each limit names its own.
    void check(const QJsonObject& object, const QString& where, Step& s) {
        s.autoCheck = m_r.flag(object, where, QStringLiteral("auto"));
        const bool hasLimits = object.contains(QStringLiteral("limits"));
        if (s.autoCheck == hasLimits) {
            m_r.fail(where, QStringLiteral("a check wants either \"limits\" or \"auto\": true"));
            return;
        }
        if (s.autoCheck) {
            if (object.contains(QStringLiteral("readings"))) {
                s.readings = m_r.texts(object, where, QStringLiteral("readings"), true);
            }
            return;
        }
        if (object.contains(QStringLiteral("readings"))) {
            m_r.fail(where,
                     QStringLiteral("\"readings\" goes with \"auto\"; limits name their own"));
            return;
        }
        const QJsonValue limits = object.value(QStringLiteral("limits"));
        if (!limits.isArray() || limits.toArray().isEmpty()) {
            m_r.fail(where, QStringLiteral("\"limits\" wants a list of limits"));
            return;
        }
        const QJsonArray array = limits.toArray();
        for (int i = 0; i < array.size() && !m_r.failed(); ++i) {
            const QString at = where + QStringLiteral(", limit %1").arg(i + 1);
            const QJsonObject limit = array.at(i).toObject();
            // Reading stops at the first limit that is not an object.
            if (!array.at(i).isObject()) {
                m_r.fail(at, QStringLiteral("a limit is an object"));
                break;
            }
            m_r.onlyKnown(limit, at, kLimitFields);
            Limit l;
            l.reading = m_r.text(limit, at, QStringLiteral("reading"), true);
            l.nominal = m_r.number(limit, at, QStringLiteral("nominal"), true).value_or(0);
            l.tolerance = m_r.number(limit, at, QStringLiteral("tolerance"), true).value_or(0);
            if (!m_r.failed() && l.tolerance < 0) {
                m_r.fail(at, QStringLiteral("\"tolerance\" wants a number of 0 or more"));
            }
            s.limits.push_back(l);
        }
    }

    // register is required, from 0 to 65535. timeout defaults to 1000 ms and may be 1 to 60000.
    // values must hold 1 to 123 whole numbers from 0 to 65535.
    void write(const QJsonObject& object, const QString& where, Step& s) {
        s.reg = m_r.whole(object, where, QStringLiteral("register"), 0, 0xFFFF, true).value_or(0);
        s.timeoutMs =
            m_r.whole(object, where, QStringLiteral("timeout"), 1, kLongestTimeoutMs, false)
                .value_or(1000);
        const QJsonValue values = object.value(QStringLiteral("values"));
        const QJsonArray array = values.toArray();
        if (!values.isArray() || array.isEmpty() || array.size() > kMostWriteValues) {
            m_r.fail(where, QStringLiteral("\"values\" wants a list of 1 to %1 register values")
                                .arg(kMostWriteValues));
            return;
        }
        for (const QJsonValue& v : array) {
            // The -1 fallback makes any non-number fail the range test.
            const double d = v.toDouble(-1);
            if (!v.isDouble() || d != std::floor(d) || d < 0 || d > 0xFFFF) {
                m_r.fail(where, QStringLiteral("\"values\" wants whole numbers from 0 to 65535"));
                return;
            }
            s.values.push_back(static_cast<int>(d));
        }
        // The written block must end at or before 65535. Register 65530 with 6 values ends at
        // 65535 and passes, while 7 values would reach 65536 and fail.
        if (s.reg + static_cast<int>(s.values.size()) - 1 > 0xFFFF) {
            m_r.fail(where, QStringLiteral("\"values\" run past register 65535"));
        }
    }

    Reader& m_r;
    int m_next = 0;
};

// A check judges the readings of the last poll before it: one must come first.
void requirePollBeforeCheck(const std::vector<Step>& steps, bool polled, Reader& reader) {
    // `polled` is taken by value, so a repeat's body sees the polls before the repeat. After the
    // repeat, a poll anywhere in its body counts for later steps. Auto checks are exempt. [check]
    // fails, while [poll, repeat[check]] and [repeat[poll], check] both pass.
    for (const Step& s : steps) {
        if (s.kind == StepKind::Poll) {
            polled = true;
        } else if (s.kind == StepKind::Check && !s.autoCheck && !polled) {
            reader.fail(QStringLiteral("step %1%2")
                            .arg(s.path, s.name.isEmpty() ? QString()
                                                          : QStringLiteral(" \"%1\"").arg(s.name)),
                        QStringLiteral("\"limits\" judge the last poll, and no poll comes before"));
            return;
        } else if (s.kind == StepKind::RepeatUntilPass) {
            requirePollBeforeCheck(s.body, polled, reader);
            for (const Step& inner : s.body) {
                polled = polled || inner.kind == StepKind::Poll;
            }
        }
    }
}

// Each parent comes before its body, matching the order in which ids were assigned.
void flatten(const std::vector<Step>& steps, std::vector<const Step*>& out) {
    for (const Step& s : steps) {
        out.push_back(&s);
        flatten(s.body, out);
    }
}

} // namespace

// A kind not in the table gives an empty key.
QString stepKindKey(StepKind kind) {
    for (const KindInfo& k : kinds()) {
        if (k.kind == kind) {
            return QString::fromLatin1(k.key);
        }
    }
    return {};
}

// An unnamed step is titled by its kind key, for example "poll".
QString Step::title() const {
    return name.isEmpty() ? stepKindKey(kind) : name;
}

QString Plan::label() const {
    return QStringLiteral("%1 v%2").arg(name, version);
}

std::vector<const Step*> Plan::flat() const {
    std::vector<const Step*> out;
    flatten(steps, out);
    return out;
}

// A syntax error reports its byte offset. schema must be a whole number from 1 up to kPlanSchema,
// since newer ones are refused.
PlanParse parsePlan(const QByteArray& json) {
    PlanParse result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("plan: not JSON at byte %1: %2")
                           .arg(parseError.offset)
                           .arg(parseError.errorString());
        return result;
    }
    if (!document.isObject()) {
        result.error = QStringLiteral("plan: the document is not a JSON object");
        return result;
    }
    const QJsonObject object = document.object();
    Reader r;
    const QString where = QStringLiteral("plan");
    Plan plan;
    plan.schema = r.whole(object, where, QStringLiteral("schema"), 1, 1'000'000, true).value_or(0);
    if (!r.failed() && plan.schema > kPlanSchema) {
        r.fail(where, QStringLiteral("\"schema\" %1 is newer than this program reads (%2)")
                          .arg(plan.schema)
                          .arg(kPlanSchema));
    }
    r.onlyKnown(object, where, kPlanFields);
    plan.name = r.text(object, where, QStringLiteral("name"), true);
    const QJsonValue version = object.value(QStringLiteral("version"));
    // A numeric version is printed in the default 6-digit format, so 2 gives "2" and 1.10 gives
    // "1.1". Any other value must be a non-blank text.
    if (version.isDouble()) {
        plan.version = QString::number(version.toDouble());
    } else {
        plan.version = r.text(object, where, QStringLiteral("version"), true);
    }
    // The description is validated but not kept.
    if (object.contains(QStringLiteral("description"))) {
        r.text(object, where, QStringLiteral("description"), true);
    }
    plan.models = r.texts(object, where, QStringLiteral("models"), true);
    // Steps are read only after the top-level fields pass. stepCount then counts nested steps too.
    if (!r.failed()) {
        PlanReader steps(r);
        plan.steps = steps.steps(object.value(QStringLiteral("steps")), where, QString(), false);
        plan.stepCount = steps.count();
    }
    // The order check runs only on a fully read step list.
    if (!r.failed()) {
        requirePollBeforeCheck(plan.steps, false, r);
    }
    if (r.failed()) {
        result.error = r.error();
        return result;
    }
    // A plan is set only when no error was kept, so result.plan and result.error are never both
    // filled.
    result.plan = std::move(plan);
    return result;
}

// An unreadable file gives an error that names its path. Any other failure comes from parsePlan.
PlanParse loadPlan(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PlanParse result;
        result.error = QStringLiteral("plan: cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    return parsePlan(file.readAll());
}

} // namespace runs
