#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

#include "records/run_record.h"

// Which runs a history or an export asks for. Empty texts and unset values take every run.
namespace records {

struct RunFilter {
    QString model;  // exact
    QString serial; // the label starts with this
    std::optional<int> address;
    QString bench;        // exact
    QString operatorName; // exact
    std::optional<RunVerdict> verdict;
    QDateTime from; // runs started at or after, invalid: no bound
    QDateTime to;   // runs started before, invalid: no bound

    // " WHERE ..." over the runs table (empty for no condition), every value as a "?" placeholder
    // appended to *values in order.
    QString whereClause(QVariantList* values) const;
};

} // namespace records
