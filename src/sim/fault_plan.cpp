/*
 * Maps fault kinds to and from their command-line names through one fixed table, and lists the
 * kinds in the table's order. FaultKind::None has no entry, so it is named "none" but is never
 * parsed back or listed.
 */
#include "sim/fault_plan.h"

#include <array>
#include <utility>

namespace sim {

namespace {

constexpr std::array<std::pair<FaultKind, const char*>, 7> kNames = {{
    {FaultKind::Silence, "silence"},
    {FaultKind::Short, "short"},
    {FaultKind::Long, "long"},
    {FaultKind::BadCrc, "badcrc"},
    {FaultKind::WrongAddress, "wrongaddress"},
    {FaultKind::Exception, "exception"},
    {FaultKind::Late, "late"},
}};

} // namespace

QString faultKindName(FaultKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("none");
}

std::optional<FaultKind> faultKindFromName(const QString& name) {
    // Matching ignores surrounding blanks and case, so " BadCRC " gives BadCrc; an unknown name
    // gives nullopt.
    const QString wanted = name.trimmed().toLower();
    for (const auto& [k, n] : kNames) {
        if (wanted == QLatin1String(n)) {
            return k;
        }
    }
    return std::nullopt;
}

const std::vector<FaultKind>& allFaultKinds() {
    // Built once on first use, so the returned reference stays valid for the rest of the program.
    static const std::vector<FaultKind> kinds = [] {
        std::vector<FaultKind> list;
        for (const auto& entry : kNames) {
            list.push_back(entry.first);
        }
        return list;
    }();
    return kinds;
}

} // namespace sim
