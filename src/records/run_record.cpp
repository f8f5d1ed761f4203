#include "records/run_record.h"

#include <array>
#include <utility>

namespace records {

namespace {

struct VerdictName {
    RunVerdict verdict;
    const char* key;
    QString text;
};

// An aborted run (the operator stopped it, or its panel closed) is neither passed nor failed: a
// module that was not tested to the end is tested again, not counted as a reject.
const std::array<VerdictName, 5>& verdictNames() {
    static const std::array<VerdictName, 5> names = {{
        {RunVerdict::Open, "open", QStringLiteral("进行中")},
        {RunVerdict::Pass, "pass", QStringLiteral("合格")},
        {RunVerdict::Fail, "fail", QStringLiteral("不合格")},
        {RunVerdict::None, "none", QStringLiteral("—")},
        {RunVerdict::Aborted, "aborted", QStringLiteral("中止")},
    }};
    return names;
}

} // namespace

QString verdictKey(RunVerdict verdict) {
    for (const VerdictName& name : verdictNames()) {
        if (name.verdict == verdict) {
            return QLatin1String(name.key);
        }
    }
    return {};
}

std::optional<RunVerdict> verdictFromKey(const QString& key) {
    for (const VerdictName& name : verdictNames()) {
        if (key == QLatin1String(name.key)) {
            return name.verdict;
        }
    }
    return std::nullopt;
}

QString verdictText(RunVerdict verdict) {
    for (const VerdictName& name : verdictNames()) {
        if (name.verdict == verdict) {
            return name.text;
        }
    }
    return {};
}

} // namespace records
