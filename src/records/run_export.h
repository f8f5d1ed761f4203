#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "records/run_record.h"

// Runs as a spreadsheet or a script reads them: the history's CSV export and qxctl records.
namespace records {

// A header line and one line per run, RFC 4180 quoting. A text cell that a spreadsheet would
// take for a formula (=, +, -, @ first) starts with an apostrophe instead.
QString runsCsv(const std::vector<RunHeader>& runs);
QJsonObject runJson(const RunHeader& run);
QJsonArray runsJson(const std::vector<RunHeader>& runs);
// The whole run with its events.
QJsonObject runJson(const RunRecord& run);
QString shownTime(const QDateTime& time); // "2026-12-07 08:00:00", "" when invalid

} // namespace records
