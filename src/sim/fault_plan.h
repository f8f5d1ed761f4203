#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Ways a reply can go wrong on the line.
enum class FaultKind {
    None,
    Silence,      // no reply at all
    Short,        // the last byte missing
    Long,         // one byte too many
    BadCrc,       // a wrong CRC: the last byte flipped, or a data byte changed under it
    WrongAddress, // a well-formed reply from the next address
    Exception,    // an exception reply (slave device failure) instead of the answer
    Late,         // the right reply, but after FaultPlan::lateMs
};

// Faults to apply to replies: one-shot faults queued on demand are used first, then each reply
// suffers a random fault from `randomKinds` (every kind when empty) with probability `rate`.
struct FaultPlan {
    double rate = 0.0;
    std::vector<FaultKind> randomKinds;
    int lateMs = 2000; // delay of a Late reply
    std::uint32_t seed = 1;
};

// The names used on qxsim's command line: silence, short, long, badcrc, wrongaddress,
// exception, late.
QString faultKindName(FaultKind kind);
std::optional<FaultKind> faultKindFromName(const QString& name);
const std::vector<FaultKind>& allFaultKinds();

} // namespace sim
